/*
 * Fetches the bytes of a report template and hands them to the report's LoadFromBytes. One path
 * reads a regular file through a descriptor; the other opens the item table through a pipeline,
 * checks its fields and scans for the first matching record. Failures found here are thrown as
 * EReportError before the report is touched, so its layout is replaced only once there are bytes
 * to load.
 */
#include "reportsource.h"

#include "report/model/errors.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include "engine/engine.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace reportprint {
namespace {

constexpr int kReportItem = 1;
constexpr int kRecycleBin = -2;

bool hasField(const TppDataPipeline& pipeline, const QString& field)
{
    return pipeline.FieldNames().contains(field, Qt::CaseInsensitive);
}

// Whether the current record is the report looked for.
bool isWanted(const TppDataPipeline& items, const QString& name, bool typed, bool foldered)
{
    if (items.GetFieldAsString(QStringLiteral("Name")).compare(name, Qt::CaseInsensitive) != 0)
        return false;
    // A null ItemType converts to 0 and so does not match.
    if (typed && items.GetFieldValue(QStringLiteral("ItemType")).toInt() != kReportItem)
        return false;
    if (foldered) {
        const QVariant folder = items.GetFieldValue(QStringLiteral("FolderId"));
        // A record without a folder value counts as outside the bin.
        if (folder.isValid() && !folder.isNull() && folder.toInt() == kRecycleBin)
            return false;
    }
    return true;
}

}  // namespace

// Opened without waiting, so that a named pipe cannot hold the print up, and
// read only when it is a regular file.
void loadTemplateFile(TppReport& report, const QString& fileName)
{
    // Always throws, and the code after each call relies on it not returning.
    const auto refuse = [&](const QString& why) {
        throw EReportError(QStringLiteral("cannot read template file '%1': %2").arg(fileName, why));
    };
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        refuse(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    // Checks the open descriptor rather than the path, so the file examined is the very one that
    // is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse(QStringLiteral("not a regular file"));
    }
    QFile file;
    // Once this succeeds, file owns the descriptor and closes it on leaving the function, also
    // when loading throws. Until then each refusal closes it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refuse(file.errorString());
    }
    report.LoadFromBytes(file.readAll());
}

void loadStoredItem(TppReport& report, const QString& alias, const QString& name)
{
    if (!engine::Session().IsAlias(alias) && !engine::Session().GetDatabaseNames().contains(alias, Qt::CaseInsensitive))
        throw EReportError(QStringLiteral("alias '%1' does not exist").arg(alias));

    // The source points to the table and the pipeline to the source, so they are declared in this
    // order and destroyed in reverse.
    engine::TTable table;
    table.SetDatabaseName(alias);
    table.SetTableName(QStringLiteral("rbItem.DB"));
    table.SetReadOnly(true);
    engine::TDataSource source;
    source.SetDataSet(&table);
    TppBDEPipeline items;
    items.setName(QStringLiteral("plItem"));
    items.setDataSource(&source);
    items.Open();

    // Checked before the scan, so that an unsuitable table is reported as such and not as a
    // missing report.
    for (const QString& field : {QStringLiteral("Name"), QStringLiteral("Template")})
        if (!hasField(items, field))
            throw EReportError(QStringLiteral("%1 has no field '%2'").arg(table.FilePath(), field));
    const model::TppDataType type = items.GetFieldDataType(QStringLiteral("Template"));
    if (type != model::dtMemo && type != model::dtBLOB)
        throw EReportError(QStringLiteral("%1: field 'Template' is not a memo or blob field").arg(table.FilePath()));

    // Both fields are optional: where one is absent, its test in isWanted is skipped.
    const bool typed = hasField(items, QStringLiteral("ItemType"));
    const bool foldered = hasField(items, QStringLiteral("FolderId"));
    for (items.First(); !items.Eof(); items.Next()) {
        if (!isWanted(items, name, typed, foldered))
            continue;
        const QVariant value = items.GetFieldValue(QStringLiteral("Template"));
        // A value held as a string is encoded as UTF-8, so the loader gets bytes for memo and blob
        // fields alike.
        const QByteArray data =
            value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
        // The first match decides: an empty template ends the search with an error, even if a
        // later record has the same name.
        if (data.isEmpty())
            throw EReportError(QStringLiteral("report '%1' has an empty template").arg(name));
        report.LoadFromBytes(data);
        return;
    }
    // Also reached when the name exists only in the bin or on records of another item type.
    throw EReportError(QStringLiteral("no report named '%1' in %2").arg(name, table.FilePath()));
}

}  // namespace reportprint
