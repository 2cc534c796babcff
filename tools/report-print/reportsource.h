// Where report-print takes a report's layout from: a template file in either
// stored form, or the item table of a database alias's directory.
#pragma once

#include <QString>

class TppReport;

namespace reportprint {

// Replaces the layout of `report` by the template in `fileName`.
// EReportError when the file cannot be read or holds no readable template.
void loadTemplateFile(TppReport& report, const QString& fileName);

// Replaces the layout of `report` by the stored report named `name` (letter
// case ignored) in "rbItem.DB" of the alias's directory: the first record of
// a report item (ItemType 1, where the table has that field) outside the
// Recycle Bin (FolderId -2). EReportError when there is no such alias, table
// or report, or the template cannot be read.
void loadStoredItem(TppReport& report, const QString& alias, const QString& name);

}  // namespace reportprint
