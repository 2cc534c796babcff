#include "readyreports.h"

#include "reporting/labelreport.h"

#include <memory>

TTableSeed ReadyReportsSeed()
{
    auto folderLaid = std::make_shared<bool>(false);
    return [folderLaid](const TDataTable& table) -> std::vector<paradox::Record> {
        if (table.FileName == QLatin1String("rbFolder.db")) {
            *folderLaid = true;
            return reporting::ReadyLabelFolderRecords(table.Fields);
        }
        if (table.FileName == QLatin1String("rbItem.DB") && *folderLaid)
            return reporting::ReadyLabelItemRecords(table.Fields, 1);
        return {};
    };
}

