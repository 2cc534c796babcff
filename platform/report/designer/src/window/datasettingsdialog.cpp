#include "window/datasettingsdialog.h"

#include "report/designer/designer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMetaEnum>

TppDataSettingsDialog::TppDataSettingsDialog(const TppDataSettings& settings, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Data Settings"));
    auto* form = new QFormLayout(this);
    m_database = new QLineEdit(settings.DatabaseName(), this);
    m_database->setObjectName(QStringLiteral("databaseName"));
    m_sqlType = new QComboBox(this);
    m_sqlType->setObjectName(QStringLiteral("sqlType"));
    const QMetaEnum types = QMetaEnum::fromType<ppm::TdaSQLType>();
    for (int i = 0; i < types.keyCount(); ++i)
        m_sqlType->addItem(QString::fromLatin1(types.key(i)), types.value(i));
    m_sqlType->setCurrentIndex(m_sqlType->findData(int(settings.SQLType())));
    m_useDictionary = new QCheckBox(QStringLiteral("Use data dictionary"), this);
    m_useDictionary->setObjectName(QStringLiteral("useDataDictionary"));
    m_useDictionary->setChecked(settings.UseDataDictionary());
    m_useDictionary->setEnabled(settings.DataDictionary() != nullptr);
    m_allowEditSQL = new QCheckBox(QStringLiteral("Allow editing SQL"), this);
    m_allowEditSQL->setObjectName(QStringLiteral("allowEditSQL"));
    m_allowEditSQL->setChecked(settings.AllowEditSQL());
    form->addRow(QStringLiteral("Database"), m_database);
    form->addRow(QStringLiteral("SQL type"), m_sqlType);
    form->addRow(m_useDictionary);
    form->addRow(m_allowEditSQL);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TppDataSettingsDialog::Apply(TppDataSettings& settings) const
{
    settings.setDatabaseName(m_database->text().trimmed());
    settings.setSQLType(ppm::TdaSQLType(m_sqlType->currentData().toInt()));
    settings.setUseDataDictionary(m_useDictionary->isChecked() && settings.DataDictionary());
    settings.setAllowEditSQL(m_allowEditSQL->isChecked());
}
