#include "labels/builder.h"

#include "labels/buildstate.h"
#include "labels/companion.h"

#include "engine/direct.h"
#include "engine/field.h"
#include "engine/query.h"
#include "engine/table.h"

#include <QFileInfo>

#include <array>

namespace {

// The QSO's fields that reach a label, found once per run.
struct TQsoFields {
    explicit TQsoFields(const TQuery& q)
        : Call(q.FieldByName(QStringLiteral("Call"))), Country(q.FieldByName(QStringLiteral("Country"))),
          Prefix(q.FieldByName(QStringLiteral("Prefix"))), Route(q.FieldByName(QStringLiteral("Route"))),
          Date(q.FieldByName(QStringLiteral("Date"))), Time(q.FieldByName(QStringLiteral("Time"))),
          Band(q.FieldByName(QStringLiteral("Band"))), Sent(q.FieldByName(QStringLiteral("Sent"))),
          Mode(q.FieldByName(QStringLiteral("Mode"))), QRcvd(q.FieldByName(QStringLiteral("QRcvd")))
    {
    }
    TField *Call, *Country, *Prefix, *Route, *Date, *Time, *Band, *Sent, *Mode, *QRcvd;
};

struct TSlotFields {
    TField *Date, *Utc, *Band, *Rst, *Mode, *Qsl;
};

struct TLabelFields {
    explicit TLabelFields(const TTable& t)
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
    TField *Call, *Country, *Prefix, *Viacall;
    std::array<TSlotFields, 4> Slots{};
};

void fillSlot(const TSlotFields& slot, const TQsoFields& qso)
{
    slot.Date->SetAsDateTime(qso.Date->AsDateTime());
    slot.Utc->SetAsDateTime(qso.Time->AsDateTime());
    slot.Band->SetAsString(BandText(qso.Band->AsInteger()));
    slot.Rst->SetAsString(qso.Sent->AsString());
    slot.Mode->SetAsString(qso.Mode->AsString());
    slot.Qsl->SetAsString(QslNote(qso.QRcvd->AsBoolean()));
}

}  // namespace

void CopyLogTable(engine::DatabaseHandle db, const QString& source, const QString& destination)
{
    engine::copyTable(db, true, source, QString(), destination);
}

QString WorkingCopyPath(const TQuery& query)
{
    // Resolved as the query resolves "lb.db", so an existing copy keeps the
    // letter case of its name.
    TTable probe;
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

TLabelCounts fillLabels(TQuery& query, TTable& labels, TLabelInfoWriter* info)
{
    const TQsoFields qso(query);
    const TLabelFields label(labels);
    TLabelCounts counts;
    bool inProgress = false;
    int slot = 1;
    for (; !query.Eof(); query.Next()) {
        ++counts.QsosSelected;
        const QString call = qso.Call->AsString();
        if (call.trimmed().isEmpty()) {
            ++counts.BlankCallsSkipped;
            continue;
        }
        // The stored callsign is cut to the label's width, so a longer one
        // never matches and each of its QSOs starts a record of its own.
        if (!inProgress || label.Call->AsString() != call || slot == 5) {
            labels.Append();
            label.Call->SetAsString(call);
            label.Country->SetAsString(qso.Country->AsString());
            label.Prefix->SetAsString(qso.Prefix->AsString());
            inProgress = true;
            ++counts.LabelsWritten;
            slot = 1;
            if (info)
                info->StartLabel(call);
        }
        const QString route = qso.Route->AsString();
        if (!route.isEmpty())
            label.Viacall->SetAsString(RouteLine(route));
        if (slot <= 4) {
            fillSlot(label.Slots[std::size_t(slot - 1)], qso);
            if (info)
                info->AddQso(query);
        }
        ++slot;
    }
    if (inProgress)
        labels.Post();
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

// How many label records the fill of `query` makes, by one grouping pass of
// local SQL over the query's own text.
qint64 expectedLabels(const TQuery& query)
{
    TQuery runs;
    runs.setObjectName(QStringLiteral("RunQuery"));
    runs.SetDatabaseName(query.DatabaseName());
    runs.SetSQL({QStringLiteral("select call, count(*) as qsos from ("), query.SQL().join(u'\n'),
                 QStringLiteral(") group by call")});
    runs.Open();
    QList<QPair<QString, qint64>> callRuns;
    for (; !runs.Eof(); runs.Next())
        callRuns.append({runs.Fields()[0]->AsString(), runs.Fields()[1]->AsInteger()});
    return ExpectedLabels(callRuns);
}

// The log as the state remembers it: the file the user opened, with its
// size and time at the copy.
TBuildState stateOfLog(const TTable& log)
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

TLabelCounts FillLabels(TQuery& query, TTable& labels, TLabelInfoWriter* info)
{
    labels.BeginBatch();
    try {
        const TLabelCounts counts = fillLabels(query, labels, info);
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
    TQuery count;
    count.setObjectName(QStringLiteral("CountQuery"));
    count.SetDatabaseName(databaseName);
    count.SetSQL({QStringLiteral("select count(*) as Qsos,"),
                  QStringLiteral(" sum(case when qsent is null then 1 else 0 end) as BlankQSent"),
                  QStringLiteral("from lb.db")});
    count.Open();
    return {count.FieldByName(QStringLiteral("Qsos"))->AsInteger(),
            count.FieldByName(QStringLiteral("BlankQSent"))->AsInteger()};
}

TLabelCounts BuildLabels(TTable& log, TQuery& query, TTable& labels, const bureau::TCountryFile* countryFile)
{
    query.Close();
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
    query.Open();
    // The state says "unfinished" before anything of the tables changes,
    // and "complete" only once both are written and flushed.
    const QString dataDir = QFileInfo(labels.FilePath()).absolutePath();
    state.BuildId = NewBuildId();
    state.Expected = expectedLabels(query);
    WriteBuildState(dataDir, state);
    labels.Close();
    labels.EmptyTable();
    labels.Open();
    TLabelInfoWriter info(dataDir, state.BuildId, countryFile);
    const TLabelCounts counts = FillLabels(query, labels, &info);
    state.Expected = counts.LabelsWritten;
    state.Complete = true;
    WriteBuildState(dataDir, state);
    return counts;
}
