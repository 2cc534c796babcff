// QSL label reports: a page set up from a label stock for one label per
// detail band, and the ready layout that prints the label table's records
// (the callsign, the route, up to four contacts and the country) on it.
#pragma once

#include "report/labelstock/labelstock.h"

#include "paradox/table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class TppReport;

namespace reporting {

// The repository folder the ready label reports are stored in.
inline const QString kQslLabelsFolder = QStringLiteral("QSL Labels");

struct ReadyLabelReport {
    QString Name;   // "QSL Labels 3x10"
    QString Brand;  // the stock it is laid out for
    QString Part;
    bool BureauOrder = false;  // "QSL Labels 3x10 (bureau order)"
};
// "QSL Labels 3x10" (US Letter, 30 labels of 2 5/8 x 1 inch) and
// "QSL Labels 3x7" (A4, 21 labels of 63.5 x 38.1 mm).
QList<ReadyLabelReport> ReadyLabelReports();
// The same two stocks in QSL-bureau order: "QSL Labels 3x10 (bureau order)"
// and "QSL Labels 3x7 (bureau order)".
QList<ReadyLabelReport> BureauLabelReports();
// Builds a ready report's layout (either list).
void BuildReadyLabelLayout(TppReport& report, const ReadyLabelReport& ready);
// The stock of a ready report from the built-in list (always known).
labelstock::TppLabelStock StockOf(const ReadyLabelReport& ready);

// Replaces the layout by the full QSL label layout for the stock (see
// labellayout.h), ordered by Call.
void BuildQslLabelLayout(TppReport& report, const labelstock::TppLabelStock& stock);

// The records a new repository starts with: the folder "QSL Labels" as the
// first record of a new folder table (so its FolderId is 1), and the ready
// reports in that folder, in the form the Template field takes (a memo holds
// the text form, a blob the binary form). Fields are found by name.
std::vector<paradox::Record> ReadyLabelFolderRecords(const std::vector<paradox::FieldDef>& fields);
std::vector<paradox::Record> ReadyLabelItemRecords(const std::vector<paradox::FieldDef>& fields, int folderId);

// Where the repository of `directory` (its "QSL Labels" folder) still holds
// a ready report exactly as a set-up of this program stored it, byte for
// byte (one of the layouts of the program's history), the current layout
// takes its place; a report changed in any way, and
// one that is not there, are left alone. The label table's companion, which
// the layouts print from, is laid in its current layout first
// (EnsureLabelInfoTable). Answers the names renewed. Throws
// what the engine throws when the tables cannot be read or written.
QStringList RenewReadyLabelReports(const QString& directory);

// SHA-256 (hex) of each form set-up has stored the ready report `name` in.
QStringList StoredReadyLayoutHashes(const QString& name);


}  // namespace reporting
