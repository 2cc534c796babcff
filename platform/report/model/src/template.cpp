// Storing the report's layout where its template settings say: a file, or a
// record of a table reached through a data pipeline.
#include "report/model/errors.h"
#include "report/model/report.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

namespace {
// The context of this file's texts for the translators.
struct ModelTemplateText {
    Q_DECLARE_TR_FUNCTIONS(ModelTemplateText)
};
}  // namespace

TppTemplate::TppTemplate(TppReport* report)
    : QObject(report), m_report(report), m_databaseSettings(new TppTemplateDatabaseSettings(this))
{
}

void TppTemplate::Save()
{
    if (m_saveTo == model::stDatabase)
        SaveToDatabase();
    else
        SaveToFile();
}

void TppTemplate::Load()
{
    if (m_saveTo == model::stDatabase)
        LoadFromDatabase();
    else
        LoadFromFile();
}

void TppTemplate::SaveToFile()
{
    if (m_fileName.isEmpty())
        throw EReportError(ModelTemplateText::tr("No template file name is set"));
    const QByteArray data = m_format == model::ftASCII ? m_report->SaveToText() : m_report->SaveToBinary();
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        //: %1 is a file name, %2 the system's reason.
        throw EReportError(
            ModelTemplateText::tr("Cannot write template file '%1': %2").arg(m_fileName, file.errorString()));
}

void TppTemplate::LoadFromFile()
{
    if (m_fileName.isEmpty())
        throw EReportError(ModelTemplateText::tr("No template file name is set"));
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EReportError(
            ModelTemplateText::tr("Cannot read template file '%1': %2").arg(m_fileName, file.errorString()));
    m_report->LoadFromBytes(file.readAll());
}

namespace {

struct DatabaseTarget {
    TppDataPipeline* pipeline;
    QString name;
    QString nameField;
    QString templateField;
    // True for a memo field, which gets the text form; a blob field gets the binary one. The
    // field's type decides this, not the format setting used for files.
    bool textForm;
};

DatabaseTarget databaseTarget(const TppTemplateDatabaseSettings& settings)
{
    TppDataPipeline* pipeline = settings.DataPipeline();
    if (!pipeline)
        //: Template.DatabaseSettings.DataPipeline, NameField and TemplateField are names of properties
        //: and stay as written.
        throw EDataError(ModelTemplateText::tr("Template.DatabaseSettings.DataPipeline is not assigned"));
    if (settings.NameField().isEmpty() || settings.TemplateField().isEmpty())
        throw EDataError(ModelTemplateText::tr("Template.DatabaseSettings: NameField and TemplateField must be set"));
    if (!pipeline->Active())
        pipeline->Open();
    if (!pipeline->Active())
        //: %1 is the name of the data pipeline the templates are kept in.
        throw EDataError(ModelTemplateText::tr("%1 could not be opened").arg(pipeline->Name()));
    const auto names = pipeline->FieldNames();
    for (const QString& field : {settings.NameField(), settings.TemplateField()})
        if (!names.contains(field, Qt::CaseInsensitive))
            //: %1 is the name of a data pipeline, %2 the name of one of its fields.
            throw EDataError(ModelTemplateText::tr("%1 field: '%2' could not be found").arg(pipeline->Name(), field));
    const model::TppDataType type = pipeline->GetFieldDataType(settings.TemplateField());
    if (type != model::dtMemo && type != model::dtBLOB)
        throw EDataError(ModelTemplateText::tr("%1 Template field: '%2' is not a memo or blob field")
                             .arg(pipeline->Name(), settings.TemplateField()));
    return {pipeline, settings.Name(), settings.NameField(), settings.TemplateField(), type == model::dtMemo};
}

// The first record from the start whose name field equals the name, letter
// case ignored; the pipeline stays on it.
bool locate(const DatabaseTarget& t)
{
    for (t.pipeline->First(); !t.pipeline->Eof(); t.pipeline->Next())
        if (t.pipeline->GetFieldAsString(t.nameField).compare(t.name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

void TppTemplate::SaveToDatabase()
{
    // An installed saver replaces the whole procedure, so the database settings are not even
    // checked.
    if (m_databaseSaver) {
        m_databaseSaver(*m_report);
        return;
    }
    const DatabaseTarget t = databaseTarget(*m_databaseSettings);
    // Streamed before the record is changed, so an error here leaves no edit pending.
    const QByteArray data = t.textForm ? m_report->SaveToText() : m_report->SaveToBinary();
    // locate leaves the pipeline on the matching record, which is then edited and keeps its name
    // as spelled there. Without a match a record is appended, and it needs the name as well to be
    // found later.
    if (locate(t)) {
        t.pipeline->Edit();
    } else {
        t.pipeline->Append();
        t.pipeline->SetFieldValue(t.nameField, t.name);
    }
    // A failure to set the template field or to post withdraws the pending change before the error
    // is passed on.
    try {
        t.pipeline->SetFieldValue(t.templateField,
                                  t.textForm ? QVariant(QString::fromUtf8(data)) : QVariant(data));
        t.pipeline->Post();
    } catch (...) {
        t.pipeline->Cancel();
        throw;
    }
}

void TppTemplate::LoadFromDatabase()
{
    const DatabaseTarget t = databaseTarget(*m_databaseSettings);
    if (!locate(t))
        throw EDataError(ModelTemplateText::tr("%1: no template named '%2'").arg(t.pipeline->Name(), t.name));
    const QVariant value = t.pipeline->GetFieldValue(t.templateField);
    const QByteArray data = value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
    m_report->LoadFromBytes(data);
}
