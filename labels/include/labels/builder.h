// The label builder: the working copy of the chosen log and the label records
// made from its unsent QSOs, one record per callsign and group of four QSOs.
// The "Reporter" command and korvel-labels both run it.
#pragma once

#include "engine/database.h"

#include <QString>

#include <QList>
#include <QPair>

#include <functional>
#include <stdexcept>

namespace bureau {
class TCountryFile;
}
namespace engine {
class TQuery;
class TTable;
}

namespace labels {

class TLabelInfoWriter;

// The width of the label's Call: a longer callsign is stored cut.
inline constexpr int kLabelCallWidth = 12;

// Copies the table `source` of database `db` with its whole family (.DB, .MB
// and the rest) to `destination`, replacing the table there; the engine's
// error when it refuses. The replacement never leaves half a table.
void CopyLogTable(engine::DatabaseHandle db, const QString& source, const QString& destination);

// Where the working copy goes: lb.DB in the directory that the query's
// database (the alias) points at, which is where the query reads it.
QString WorkingCopyPath(const engine::TQuery& query);

// The texts of a label slot.
QString BandText(qint64 band);           // "20m", "160m", "1296" (cut to 4)
QString QslNote(bool cardReceived);      // "QSL Rcvd THX" or "-Please QSL-"
QString RouteLine(const QString& route); // "Via: " and the route

struct TLabelCounts {
    qint64 QsosSelected = 0;       // rows of the label query
    qint64 BlankCallsSkipped = 0;  // of those, skipped for a blank callsign
    qint64 LabelsWritten = 0;      // label records posted
};

// What a build tells as it goes: the step it is at and, while it fills the
// label table, the label records written so far of those it will write
// (0 when not known, as in FillLabels alone).
// The answer false stops the build at once with EBuildCancelled; the label
// records written until then stay, as after an error.
enum class TBuildStep { Copying, Selecting, Filling };
using TBuildProgress = std::function<bool(TBuildStep step, qint64 done, qint64 total)>;

class EBuildCancelled : public std::runtime_error {
public:
    explicit EBuildCancelled(qint64 labelsWritten)
        : std::runtime_error("the label build was cancelled"), LabelsWritten(labelsWritten)
    {
    }
    qint64 LabelsWritten;
};

// Steps 9 to 11 over an open label query and an open, empty label table:
// walks the query from its current row to its end, grouping the QSOs of one
// callsign four to a record, and posts the last record. A QSO with a blank
// callsign is skipped. With `info`, the companion row of each label is
// written beside it. `progress`, when given, is told every few thousand QSOs.
TLabelCounts FillLabels(engine::TQuery& query, engine::TTable& labels, TLabelInfoWriter* info = nullptr,
                        const TBuildProgress& progress = {});

// The label records the fill makes of the label query's QSOs given as runs
// of one callsign: (callsign, number of its QSOs), a callsign once.
qint64 ExpectedLabels(const QList<QPair<QString, qint64>>& callRuns);

struct TWorkingCopyCounts {
    qint64 Qsos = 0;        // every QSO of the working copy
    qint64 BlankQSent = 0;  // those whose QSent is blank, which the label query leaves out
};

// Counts the working copy lb.DB of the database `databaseName` (an alias or
// a directory), with one pass of local SQL.
TWorkingCopyCounts CountWorkingCopy(const QString& databaseName);

// Steps 1 to 11: closes the query, copies the log of `log` to the working
// copy through the engine, opens the query on it, empties the label table
// and fills it, with its companion QSLLabelInfo.DB and the build state
// beside it (buildstate.h, companion.h). `log` is closed again on every path out, errors included.
// Errors of the data layer and of the engine leave as exceptions.
// `countryFile` places the routing calls of the companion's bureau columns;
// null keys them by the log's Prefix field. `progress`, when given, is told
// the steps and the label records written of those expected.
TLabelCounts BuildLabels(engine::TTable& log, engine::TQuery& query, engine::TTable& labels,
                         const bureau::TCountryFile* countryFile = nullptr, const TBuildProgress& progress = {});

}  // namespace labels
