// The companion of the label table: QSLLabelInfo.DB beside QSLLabels.DB,
// one row per label record in the same order (row n describes label n).
// It tells which QSOs of the log each label holds, by the QSO's record
// position in the log and its key fields to verify it, and carries the
// whole callsign (the label's Call is cut to 12 characters) and the build
// that wrote it. The label table itself stays as it is.
#pragma once

#include "bureau/countryfile.h"
#include "bureau/route.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace engine {
class TDataSet;
class TTable;
}

namespace labels {

// QSLLabelInfo.DB and QSLLabels.DB in `dataDir`, as the engine resolves
// the names there.
QString LabelInfoPath(const QString& dataDir);
QString LabelTablePath(const QString& dataDir);

// Creates the companion table in `dataDir` when it is missing; the table is
// ours, so the builder lays it itself. A table of an earlier layout (its
// header lacks a field of LabelInfoRecord) is laid again in the current one,
// keeping its rows, the new fields blank. Errors leave as EDBEngineError.
void EnsureLabelInfoTable(const QString& dataDir);

// One QSO of a label: its 0-based record position in the log (-1 when the
// query could not tell it) and its key fields as the log holds them (a
// blank stays a null QVariant).
struct TLabelQso {
    qint64 LogRec = -1;
    QVariant Date;    // QDate
    QVariant Time;    // QTime
    QVariant Band;    // qint64
    QVariant Mode;    // QString
};

struct TLabelInfo {
    qint64 LabelNo = 0;     // 1-based record number in QSLLabels.DB
    QString BuildId;
    QString Call;           // whole
    QList<TLabelQso> Qsos;  // 1 to 4
    bureau::TBureauInfo Bureau;  // where the card goes and its place in bureau order
    QString Route;          // of the label's Via line, whole; empty when it has none
};

// Writes the companion rows of one build, batched like the labels, into an
// emptied table. Rows posted before an error stay in the table. The rows
// are written on a thread of their own while the builder goes on; an error
// of theirs comes out of a later StartLabel, or of Finish.
template <typename T>
class TBackgroundQueue;

class TLabelInfoWriter {
public:
    // `countryFile` places the routing calls; null keys them by the log's
    // Prefix field.
    TLabelInfoWriter(const QString& dataDir, const QString& buildId,
                     const bureau::TCountryFile* countryFile = nullptr);
    ~TLabelInfoWriter();

    // Starts the row of the next label (completing the one in progress).
    void StartLabel(QStringView call);
    // Adds a QSO to the row in progress (slots 1 to 4): its record position
    // in the log (-1 when unknown), its key fields (a blank date or time is
    // invalid, a blank band empty), its route, and the log's Prefix of it.
    struct TQsoKey {
        qint64 LogRec = -1;
        QDate Date;
        QTime Time;
        std::optional<qint64> Band;
    };
    void AddQso(const TQsoKey& key, QStringView mode, QStringView route, QStringView prefix);
    // Posts the row in progress and writes what the batch still holds.
    void Finish();
    // After an error of the labels: writes what the batch holds, leaving out
    // the row in progress, and swallows an error of that write.
    void Abandon();
    // The rows posted (handed over to be written).
    qint64 Written() const { return written_; }

private:
    struct Fields;
    struct Batch;
    struct Row;
    struct Writing;
    void post();
    void handOver();
    // The builder's side and the writing thread's side are kept apart, each
    // on cache lines of its own.
    std::unique_ptr<Writing> writing_;   // the table and what only the writing thread uses
    std::unique_ptr<Batch> batch_;       // the rows not yet handed over; the last is the one in progress
    bool inProgress_ = false;
    qint64 written_ = 0;
    std::unique_ptr<TBackgroundQueue<Batch>> queue_;   // last: it is stopped first
};

// Every row of the companion table of `dataDir`, in order. Errors leave as
// EDBEngineError.
std::vector<TLabelInfo> ReadLabelInfo(const QString& dataDir);

// Why the labels of `dataDir` cannot say which QSOs they hold, or empty when
// they can: the last build did not finish, the companion is of another build
// than the state says, or holds another number of rows than QSLLabels.DB.
QString LabelInfoRefusal(const QString& dataDir);

}  // namespace labels
