#include "readyreports.h"

#include "reporting/labelreport.h"

#include "report/repository/repository.h"

#include <QDir>

#include <memory>
#include <optional>

namespace korvelsetup {

namespace {

// The FolderId of the top-level "QSL Labels" folder of a folder table that
// is there already; nothing when there is none or it cannot be read.
std::optional<int> keptFolder(const QString& directory)
{
    try {
        const paradox::Table folders =
            paradox::Table::open(QDir(directory).filePath(QStringLiteral("rbFolder.db")).toStdString());
        const int id = folders.fieldIndex("FolderId");
        const int name = folders.fieldIndex("Name");
        const int parent = folders.fieldIndex("ParentId");
        if (id < 0 || name < 0 || parent < 0)
            return std::nullopt;
        for (paradox::Table::Cursor c = folders.cursor(); c.next();) {
            const paradox::Value nameValue = c.value(name);
            const paradox::Value parentValue = c.value(parent);
            const paradox::Value idValue = c.value(id);
            const auto* text = std::get_if<std::string>(&nameValue);
            const auto* up = std::get_if<std::int64_t>(&parentValue);
            const auto* folderId = std::get_if<std::int64_t>(&idValue);
            // get_if gives null for a blank or differently typed value, so such a row is passed
            // over; the first match wins.
            if (text && up && folderId && *up == repository::kRootFolderId
                && QString::fromStdString(*text).compare(reporting::kQslLabelsFolder, Qt::CaseInsensitive) == 0)
                return int(*folderId);
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

TTableSeed ReadyReportsSeed(const QString& directory)
{
    // Copying a std::function copies its target, so the flag is shared by pointer and stays one
    // flag for all copies.
    auto folderLaid = std::make_shared<bool>(false);
    return [folderLaid, directory](const TDataTable& table) -> std::vector<paradox::Record> {
        if (table.FileName == QLatin1String("rbFolder.db")) {
            *folderLaid = true;
            return reporting::ReadyLabelFolderRecords(table.Fields);
        }
        if (table.FileName != QLatin1String("rbItem.DB"))
            return {};
        // Id 1 has to stay the id that ReadyLabelFolderRecords gives the folder.
        const std::optional<int> folder = *folderLaid ? std::optional<int>(1) : keptFolder(directory);
        return folder ? reporting::ReadyLabelItemRecords(table.Fields, *folder) : std::vector<paradox::Record>{};
    };
}

QStringList RenewReadyReports(const QString& directory) { return reporting::RenewReadyLabelReports(directory); }

}  // namespace korvelsetup
