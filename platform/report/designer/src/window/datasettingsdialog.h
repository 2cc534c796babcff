// The designer's data settings (database, SQL dialect, whether the query
// tools name tables and fields through the data dictionary), changed for the
// rest of the run. Offered when the designer allows it.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TppDataSettings;

class TppDataSettingsDialog : public QDialog {
    Q_OBJECT

public:
    TppDataSettingsDialog(const TppDataSettings& settings, QWidget* parent = nullptr);
    void Apply(TppDataSettings& settings) const;

    QLineEdit* Database() const { return m_database; }
    QComboBox* SQLType() const { return m_sqlType; }
    QCheckBox* UseDataDictionary() const { return m_useDictionary; }

private:
    QLineEdit* m_database;
    QComboBox* m_sqlType;
    QCheckBox* m_useDictionary;
    QCheckBox* m_allowEditSQL;
};
