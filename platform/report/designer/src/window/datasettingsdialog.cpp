/*
 * Lets the user edit a copy of the data settings held in the dialog's controls. The constructor
 * fills the controls from the settings and keeps no reference to them; nothing is written back
 * until the caller passes a settings object to Apply. The dictionary box and the list of
 * dictionaries run in parallel, with the box one entry ahead for "(none)", and ChosenDictionary
 * turns the one into the other. DictionariesFor collects a list that can be handed to the
 * constructor.
 */
#include "window/datasettingsdialog.h"

#include "report/designer/designer.h"
#include "report/dictionary/dictionary.h"

#include "engine/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMetaEnum>

namespace designer {

namespace {

// The enum must be known to Qt's meta-object system. Each entry shows the key's name and carries
// its value as item data, so reading the choice back does not depend on the order of the keys. A
// value without a key leaves the box with nothing chosen.
template <class Enum> QComboBox* enumBox(Enum current, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    const QMetaEnum keys = QMetaEnum::fromType<Enum>();
    for (int i = 0; i < keys.keyCount(); ++i)
        box->addItem(QString::fromLatin1(keys.key(i)), keys.value(i));
    box->setCurrentIndex(box->findData(int(current)));
    return box;
}

// The aliases first, then the databases open in the session (the main
// window's own connection among them), each name once.
QStringList databaseNames()
{
    QStringList names;
    // Names differing only in case count as one, and the first spelling is kept: an alias "Sales"
    // hides an open database "SALES".
    for (const QString& name : engine::Session().GetAliasNames() + engine::Session().GetDatabaseNames())
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    return names;
}

QString shownName(const TppDataDictionary& dictionary)
{
    return dictionary.UserName().isEmpty() ? dictionary.Name() : dictionary.UserName();
}

}  // namespace

// Even with an empty list, the settings' own dictionary is offered, since the other constructor
// adds it.
TppDataSettingsDialog::TppDataSettingsDialog(const TppDataSettings& settings, QWidget* parent)
    : TppDataSettingsDialog(settings, {}, parent)
{
}

TppDataSettingsDialog::TppDataSettingsDialog(const TppDataSettings& settings,
                                             const QList<TppDataDictionary*>& dictionaries, QWidget* parent)
    : QDialog(parent), m_dictionaries(dictionaries)
{
    setWindowTitle(tr("Data Settings"));
    // The configured dictionary has to be in the list, or the lookup below would miss it and show
    // "(none)", and Apply would then drop it.
    if (TppDataDictionary* own = settings.DataDictionary(); own && !m_dictionaries.contains(own))
        m_dictionaries.prepend(own);

    m_database = new QComboBox(this);
    m_database->setObjectName(QStringLiteral("databaseName"));
    // Editable, so a name that is not in the list can be shown and typed as well.
    m_database->setEditable(true);
    m_database->addItems(databaseNames());
    m_database->setCurrentText(settings.DatabaseName());
    m_sessionType = new QComboBox(this);
    m_sessionType->setObjectName(QStringLiteral("sessionType"));
    m_sessionType->setEditable(true);
    m_sessionType->addItem(QStringLiteral("BDESession"));
    m_sessionType->setCurrentText(settings.SessionType());
    m_databaseType = enumBox(settings.DatabaseType(), this);
    m_databaseType->setObjectName(QStringLiteral("databaseType"));
    m_sqlType = enumBox(settings.SQLType(), this);
    m_sqlType->setObjectName(QStringLiteral("sqlType"));

    m_dictionary = new QComboBox(this);
    m_dictionary->setObjectName(QStringLiteral("dataDictionary"));
    m_dictionary->addItem(QStringLiteral("(none)"));
    for (const TppDataDictionary* d : m_dictionaries)
        m_dictionary->addItem(shownName(*d));
    // indexOf gives -1 for no dictionary, which becomes entry 0, "(none)"; the second dictionary
    // in the list, index 1, becomes entry 2.
    m_dictionary->setCurrentIndex(int(m_dictionaries.indexOf(settings.DataDictionary())) + 1);
    m_useDictionary = new QCheckBox(tr("Use data dictionary"), this);
    m_useDictionary->setObjectName(QStringLiteral("useDataDictionary"));
    m_useDictionary->setChecked(settings.UseDataDictionary() && settings.DataDictionary());
    // Without a dictionary there is nothing to use.
    const auto followDictionary = [this] {
        m_useDictionary->setEnabled(ChosenDictionary() != nullptr);
        if (!ChosenDictionary())
            m_useDictionary->setChecked(false);
    };
    connect(m_dictionary, &QComboBox::currentIndexChanged, this, followDictionary);
    // The index was set before the connection was made, so the first state has to be brought about
    // by hand.
    followDictionary();

    m_allowEditSQL = new QCheckBox(tr("Allow editing SQL"), this);
    m_allowEditSQL->setObjectName(QStringLiteral("allowEditSQL"));
    m_allowEditSQL->setChecked(settings.AllowEditSQL());

    auto* form = new QFormLayout(this);
    form->addRow(tr("Database"), m_database);
    form->addRow(tr("Session type"), m_sessionType);
    form->addRow(tr("Database type"), m_databaseType);
    form->addRow(tr("SQL type"), m_sqlType);
    form->addRow(tr("Data dictionary"), m_dictionary);
    form->addRow(m_useDictionary);
    form->addRow(m_allowEditSQL);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Takes off the "(none)" entry: box entry 0 gives -1 and so nullptr, entry 1 gives the first
// dictionary. An empty choice, -1, also ends as nullptr.
TppDataDictionary* TppDataSettingsDialog::ChosenDictionary() const
{
    const int index = m_dictionary->currentIndex() - 1;
    return index >= 0 && index < m_dictionaries.size() ? m_dictionaries[index] : nullptr;
}

// Does not look at whether the dialog was accepted; that is for the caller to check first. The
// typed names lose surrounding spaces, and the enum values come from the item data put there by
// enumBox.
void TppDataSettingsDialog::Apply(TppDataSettings& settings) const
{
    settings.setDatabaseName(m_database->currentText().trimmed());
    settings.setSessionType(m_sessionType->currentText().trimmed());
    settings.setDatabaseType(model::TdaDatabaseType(m_databaseType->currentData().toInt()));
    settings.setSQLType(model::TdaSQLType(m_sqlType->currentData().toInt()));
    settings.setDataDictionary(ChosenDictionary());
    // Keeps the rule that the flag is set only together with a dictionary.
    settings.setUseDataDictionary(m_useDictionary->isChecked() && ChosenDictionary());
    settings.setAllowEditSQL(m_allowEditSQL->isChecked());
}

// The configured dictionary comes first and is not repeated when it is also a child of the
// designer's owner. Only direct children are searched, so dictionaries nested deeper are left out;
// a designer without an owner offers at most its own.
QList<TppDataDictionary*> TppDataSettingsDialog::DictionariesFor(const TppDesigner& designer)
{
    QList<TppDataDictionary*> found;
    if (TppDataDictionary* own = designer.DataSettings()->DataDictionary())
        found.append(own);
    if (const QObject* owner = designer.parent())
        for (TppDataDictionary* d : owner->findChildren<TppDataDictionary*>(Qt::FindDirectChildrenOnly))
            if (!found.contains(d))
                found.append(d);
    return found;
}

}  // namespace designer
