// The designer's data settings (database, session and database type, SQL
// dialect, whether the query tools name tables and fields through a data
// dictionary, and which one), changed for the rest of the run. Offered when
// the designer allows it.
#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class TppDataDictionary;
class TppDesigner;

namespace designer {

class TppDataSettings;

class TppDataSettingsDialog : public QDialog {
    Q_OBJECT

public:
    // Offers the session's aliases and open databases as the database, and
    // `dictionaries` (the settings' own always among them) by user name.
    TppDataSettingsDialog(const TppDataSettings& settings, const QList<TppDataDictionary*>& dictionaries,
                          QWidget* parent = nullptr);
    TppDataSettingsDialog(const TppDataSettings& settings, QWidget* parent = nullptr);
    void Apply(TppDataSettings& settings) const;

    // The dictionaries a designer's settings may name: its configured one
    // and those that share its owner.
    static QList<TppDataDictionary*> DictionariesFor(const TppDesigner& designer);

    QComboBox* Database() const { return m_database; }
    QComboBox* SessionType() const { return m_sessionType; }
    QComboBox* DatabaseType() const { return m_databaseType; }
    QComboBox* SQLType() const { return m_sqlType; }
    QCheckBox* UseDataDictionary() const { return m_useDictionary; }
    QComboBox* Dictionary() const { return m_dictionary; }

private:
    TppDataDictionary* ChosenDictionary() const;

    QComboBox* m_database;
    QComboBox* m_sessionType;
    QComboBox* m_databaseType;
    QComboBox* m_sqlType;
    QCheckBox* m_useDictionary;
    QComboBox* m_dictionary;
    QCheckBox* m_allowEditSQL;
    QList<TppDataDictionary*> m_dictionaries;
};

}  // namespace designer
