#include "labels/builder.h"

#include "labels/buildstate.h"
#include "labels/companion.h"

#include "engine/direct.h"
#include "engine/errors.h"
#include "engine/field.h"
#include "engine/query.h"
#include "engine/table.h"
#include "engine/tablerecord.h"

#include <paradox/table.h>

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <future>
#include <string>
#include <system_error>
#include <unordered_map>

namespace labels {

namespace {

// A date or time field's stored value as the field reads it as a date-time:
// a blank is the zero point of the scale.
QDateTime dateTimeOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), value.toTime(), Qt::UTC);
    case QMetaType::QDateTime: return value.toDateTime();
    default: return engine::TField::ZeroDateTime();
    }
}

// The QSO's fields that reach a label, found once per run.
struct TQsoFields {
    explicit TQsoFields(const engine::TQuery& q)
        : Call(q.FieldByName(QStringLiteral("Call"))), Country(q.FieldByName(QStringLiteral("Country"))),
          Prefix(q.FieldByName(QStringLiteral("Prefix"))), Route(q.FieldByName(QStringLiteral("Route"))),
          Date(q.FieldByName(QStringLiteral("Date"))), Time(q.FieldByName(QStringLiteral("Time"))),
          Band(q.FieldByName(QStringLiteral("Band"))), Sent(q.FieldByName(QStringLiteral("Sent"))),
          Mode(q.FieldByName(QStringLiteral("Mode"))), QRcvd(q.FieldByName(QStringLiteral("QRcvd")))
    {
    }
    engine::TField *Call, *Country, *Prefix, *Route, *Date, *Time, *Band, *Sent, *Mode, *QRcvd;
};

struct TSlotFields {
    engine::TField *Date, *Utc, *Band, *Rst, *Mode, *Qsl;
};

struct TLabelFields {
    explicit TLabelFields(const engine::TTable& t)
        : Call(t.FieldByName(QStringLiteral("Call"))), Country(t.FieldByName(QStringLiteral("Country"))),
          Prefix(t.FieldByName(QStringLiteral("Prefix"))), Viacall(t.FieldByName(QStringLiteral("Viacall")))
    {
        for (int n = 1; n <= 4; ++n) {
            const QString s = QString::number(n);
            Slots[std::size_t(n - 1)] = {t.FieldByName("Date" + s), t.FieldByName("Utc" + s),
                                         t.FieldByName("Band" + s), t.FieldByName("Rst" + s),
                                         t.FieldByName("2x" + s),   t.FieldByName("QSL" + s)};
        }
    }
    engine::TField *Call, *Country, *Prefix, *Viacall;
    std::array<TSlotFields, 4> Slots{};
};

// The band texts met so far: a log holds a handful of bands.
class TBandTexts {
public:
    const QString& of(qint64 band)
    {
        auto it = texts_.find(band);
        if (it == texts_.end())
            it = texts_.insert(band, BandText(band));
        return *it;
    }

private:
    QHash<qint64, QString> texts_;
};

// Fills the slot from the QSO. `key` and `mode` are given the QSO's key
// fields as read, for the companion row.
void fillSlot(engine::TTableRecord& label, const TSlotFields& slot, const TQsoFields& qso, TBandTexts& bands,
              TLabelInfoWriter::TQsoKey& key, QString& mode)
{
    const QVariant date = qso.Date->Value(), time = qso.Time->Value(), band = qso.Band->Value();
    mode = qso.Mode->Value().toString();
    key.Date = date.toDate();
    key.Time = time.toTime();
    key.Band = band.isValid() ? std::optional<qint64>(band.toLongLong()) : std::nullopt;
    if (date.typeId() == QMetaType::QDate)
        label.SetDate(slot.Date, key.Date);
    else
        label.SetDateTime(slot.Date, dateTimeOf(date));
    if (time.typeId() == QMetaType::QTime)
        label.SetTime(slot.Utc, key.Time);
    else
        label.SetDateTime(slot.Utc, dateTimeOf(time));
    label.SetText(slot.Band, bands.of(band.toLongLong()));
    label.SetText(slot.Rst, qso.Sent->AsString());
    label.SetText(slot.Mode, mode);
    label.SetText(slot.Qsl, QslNote(qso.QRcvd->AsBoolean()));
}

// Whether a callsign is blank: nothing but white space.
bool isBlankCall(const QString& call)
{
    return std::all_of(call.cbegin(), call.cend(), [](QChar c) { return c.isSpace(); });
}

}  // namespace

void CopyLogTable(engine::DatabaseHandle db, const QString& source, const QString& destination)
{
    engine::copyTable(db, true, source, QString(), destination);
}

QString WorkingCopyPath(const engine::TQuery& query)
{
    // Resolved as the query resolves "lb.db", so an existing copy keeps the
    // letter case of its name.
    engine::TTable probe;
    probe.SetDatabaseName(query.DatabaseName());
    probe.SetTableName(QStringLiteral("lb.DB"));
    return QFileInfo(probe.FilePath()).absoluteFilePath();
}

QString BandText(qint64 band)
{
    return (QString::number(band) + QLatin1Char('m')).left(4);
}

QString QslNote(bool cardReceived)
{
    return cardReceived ? QStringLiteral("QSL Rcvd THX") : QStringLiteral("-Please QSL-");
}

QString RouteLine(const QString& route)
{
    return QStringLiteral("Via: ") + route;
}

namespace {

// QSOs walked between two reports of the progress.
constexpr qint64 kProgressEvery = 4096;

// The label record in progress is kept in `record` and appended whole when
// the next one starts, with the value rules of the label table's fields
// (texts cut to their width): the same records as appending, writing the
// fields and posting, without their per-value work.
TLabelCounts fillLabels(engine::TQuery& query, engine::TTable& labels, TLabelInfoWriter* info, const TBuildProgress& progress)
{
    const TQsoFields qso(query);
    const TLabelFields label(labels);
    engine::TTableRecord record(labels);
    TBandTexts bands;
    TLabelInfoWriter::TQsoKey key;
    QString mode;
    QString labelCall;   // the label's Call as stored
    QString prefix;      // of the label's first QSO
    TLabelCounts counts;
    bool inProgress = false;
    int slot = 1;
    for (; !query.Eof(); query.Next()) {
        if (progress && counts.QsosSelected % kProgressEvery == 0
            && !progress(TBuildStep::Filling, counts.LabelsWritten, 0)) {
            // The labels finished so far stay; the one in progress is dropped.
            throw EBuildCancelled(counts.LabelsWritten - (inProgress ? 1 : 0));
        }
        ++counts.QsosSelected;
        const QString call = qso.Call->AsString();
        if (isBlankCall(call)) {
            ++counts.BlankCallsSkipped;
            continue;
        }
        // The stored callsign is cut to the label's width, so a longer one
        // never matches and each of its QSOs starts a record of its own.
        if (!inProgress || labelCall != call || slot == 5) {
            if (inProgress)
                record.Append();
            record.Clear();
            record.SetText(label.Call, call);
            labelCall = record.Text(label.Call);
            record.SetText(label.Country, qso.Country->AsString());
            prefix = qso.Prefix->AsString();
            record.SetText(label.Prefix, prefix);
            inProgress = true;
            ++counts.LabelsWritten;
            slot = 1;
            if (info)
                info->StartLabel(call);
        }
        const QString route = qso.Route->AsString();
        if (!route.isEmpty())
            record.SetText(label.Viacall, RouteLine(route));
        if (slot <= 4) {
            fillSlot(record, label.Slots[std::size_t(slot - 1)], qso, bands, key, mode);
            if (info) {
                key.LogRec = query.SourceRecordPosition();
                info->AddQso(key, mode, route, prefix);
            }
        }
        ++slot;
    }
    if (inProgress)
        record.Append();
    if (info)
        info->Finish();
    return counts;
}

// The label records of a run of `qsos` QSOs of one callsign, as the fill
// groups them.
qint64 labelsOfRun(const QString& call, qint64 qsos)
{
    if (call.trimmed().isEmpty())
        return 0;
    return call.size() > kLabelCallWidth ? qsos : (qsos + 3) / 4;
}

// How many label records the fill makes of the working copy `path`, by one
// pass over it that reads two fields of each record: the QSOs the label
// query selects (QSent false: a blank one is left out, as "<> True" leaves
// it), counted per callsign. The query sorts on the callsign by its bytes,
// so each callsign's QSOs reach the fill as one run.
qint64 expectedLabels(const QString& path)
{
    try {
        const paradox::Table table = paradox::Table::open(path.toStdString());
        const int call = table.fieldIndex("Call"), qsent = table.fieldIndex("QSent");
        if (call < 0 || qsent < 0)
            return 0;   // the query's open has refused such a log already
        std::unordered_map<std::string, qint64> runs;
        for (auto c = table.cursor(); c.next();) {
            const paradox::Value sent = c.value(qsent);
            const bool* selected = std::get_if<bool>(&sent);
            if (!selected || *selected)
                continue;
            const paradox::Value v = c.value(call);
            const auto* text = std::get_if<std::string>(&v);
            ++runs[text ? *text : std::string()];
        }
        QList<QPair<QString, qint64>> callRuns;
        callRuns.reserve(qsizetype(runs.size()));
        for (const auto& [text, qsos] : runs)
            callRuns.append({QString::fromStdString(text), qsos});
        return ExpectedLabels(callRuns);
    } catch (const paradox::Error& e) {
        throw engine::EDBEngineError(engine::TEngineErrorKind::Io, QString::fromStdString(e.what()));
    }
}

// expectedLabels on a thread of its own; where none can be started, here.
std::future<qint64> countLabelsAside(const QString& path)
{
    try {
        return std::async(std::launch::async, expectedLabels, path);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, expectedLabels, path);
    }
}

// The log as the state remembers it: the file the user opened, with its
// size and time at the copy.
TBuildState stateOfLog(const engine::TTable& log)
{
    const QFileInfo file(log.FilePath());
    TBuildState state;
    state.LogPath = file.absoluteFilePath();
    state.LogSize = file.size();
    state.LogModified = file.lastModified().toUTC();
    return state;
}

}  // namespace

qint64 ExpectedLabels(const QList<QPair<QString, qint64>>& callRuns)
{
    qint64 total = 0;
    for (const auto& [call, qsos] : callRuns)
        total += labelsOfRun(call, qsos);
    return total;
}

TLabelCounts FillLabels(engine::TQuery& query, engine::TTable& labels, TLabelInfoWriter* info, const TBuildProgress& progress)
{
    labels.BeginBatch();
    try {
        const TLabelCounts counts = fillLabels(query, labels, info, progress);
        labels.EndBatch();
        return counts;
    } catch (...) {
        // The records posted before the error stay in the table.
        try {
            labels.EndBatch();
        } catch (...) {
        }
        if (info)
            info->Abandon();
        throw;
    }
}

TWorkingCopyCounts CountWorkingCopy(const QString& databaseName)
{
    engine::TQuery count;
    count.setObjectName(QStringLiteral("CountQuery"));
    count.SetDatabaseName(databaseName);
    count.SetSQL({QStringLiteral("select count(*) as Qsos,"),
                  QStringLiteral(" sum(case when qsent is null then 1 else 0 end) as BlankQSent"),
                  QStringLiteral("from lb.db")});
    count.Open();
    return {count.FieldByName(QStringLiteral("Qsos"))->AsInteger(),
            count.FieldByName(QStringLiteral("BlankQSent"))->AsInteger()};
}

TLabelCounts BuildLabels(engine::TTable& log, engine::TQuery& query, engine::TTable& labels, const bureau::TCountryFile* countryFile,
                         const TBuildProgress& progress)
{
    const auto tell = [&](TBuildStep step) {
        if (progress && !progress(step, 0, 0))
            throw EBuildCancelled(0);
    };
    query.Close();
    // The tables the command writes are asked first: one that another
    // program is writing refuses the command before the copy replaces lb.DB.
    if (labels.Exists())
        labels.CheckWritable();
    tell(TBuildStep::Copying);
    // The log is open only for the copy, and closed again however it ends,
    // so that the next choice of a log can change its name.
    try {
        log.Open();
        engine::initEngine();
        const QString destination = WorkingCopyPath(query);
        CopyLogTable(log.DBHandle(), log.TableName(), destination);
    } catch (...) {
        log.Close();
        throw;
    }
    TBuildState state = stateOfLog(log);
    log.Close();
    tell(TBuildStep::Selecting);
    // The count of the labels to come reads the copy while the query sorts it.
    std::future<qint64> expected = countLabelsAside(WorkingCopyPath(query));
    query.Open();
    // The state says "unfinished" before anything of the tables changes,
    // and "complete" only once both are written and flushed.
    const QString dataDir = QFileInfo(labels.FilePath()).absolutePath();
    state.BuildId = NewBuildId();
    state.Expected = expected.get();
    WriteBuildState(dataDir, state);
    labels.Close();
    labels.EmptyTable();
    labels.Open();
    TLabelInfoWriter info(dataDir, state.BuildId, countryFile);
    TBuildProgress ofExpected;
    if (progress)
        ofExpected = [&](TBuildStep step, qint64 done, qint64) { return progress(step, done, state.Expected); };
    const TLabelCounts counts = FillLabels(query, labels, &info, ofExpected);
    state.Expected = counts.LabelsWritten;
    state.Complete = true;
    WriteBuildState(dataDir, state);
    return counts;
}

}  // namespace labels
