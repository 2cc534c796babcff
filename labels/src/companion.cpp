#include "labels/companion.h"

#include "labels/buildstate.h"
#include "labels/records.h"

#include "background.h"

#include "engine/errors.h"
#include "engine/field.h"
#include "engine/table.h"
#include "engine/tablerecord.h"

#include <paradox/table.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace labels {

namespace {
// The context of this file's texts for the translators.
struct LabelCompanionText {
    Q_DECLARE_TR_FUNCTIONS(LabelCompanionText)
};
}  // namespace

namespace {

const char kInfoTable[] = "QSLLabelInfo.DB";

QString resolved(const QString& dataDir, const QString& tableName)
{
    engine::TTable probe;
    probe.SetDatabaseName(dataDir);
    probe.SetTableName(tableName);
    return QFileInfo(probe.FilePath()).absoluteFilePath();
}

[[noreturn]] void rethrow(const paradox::Error& e)
{
    throw engine::EDBEngineError(engine::TEngineErrorKind::Io, QString::fromStdString(e.what()));
}

qint64 recordCount(const QString& path)
{
    try {
        return paradox::Table::open(path.toStdString()).info().recordCount;
    } catch (const paradox::Error& e) {
        rethrow(e);
    }
}

QVariant variantOf(const paradox::Value& v)
{
    if (const auto* d = std::get_if<paradox::Date>(&v)) {
        int y = 0, m = 0, day = 0;
        d->toYmd(y, m, day);
        return QDate(y, m, day);
    }
    if (const auto* t = std::get_if<paradox::Time>(&v))
        return QTime::fromMSecsSinceStartOfDay(t->ms);
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return qlonglong(*i);
    if (const auto* b = std::get_if<bool>(&v))
        return *b;
    if (const auto* s = std::get_if<std::string>(&v))
        return QString::fromStdString(*s);
    return {};
}

// The bureau columns of a companion row; `at` answers a column's value.
bureau::TBureauInfo readBureau(const std::function<QVariant(const char*)>& at)
{
    bureau::TBureauInfo b;
    b.Kind = bureau::TRouteKind(std::clamp(at("RouteKind").toInt(), 0, 2));
    b.RoutingCall = at("RoutingCall").toString();
    b.Entity = at("Entity").toString();
    b.MainPrefix = at("MainPrefix").toString();
    b.CallArea = at("CallArea").toString();
    b.Placed = at("Placed").toBool();
    b.BureauKey = at("BureauKey").toString();
    return b;
}

}  // namespace

QString LabelInfoPath(const QString& dataDir)
{
    return resolved(dataDir, QString::fromLatin1(kInfoTable));
}

QString LabelTablePath(const QString& dataDir)
{
    return resolved(dataDir, QStringLiteral("QSLLabels.DB"));
}

namespace {

// Whether the table's header holds the fields of the current layout, as
// they are declared (reads the header only).
bool hasCurrentLayout(const paradox::Table& table)
{
    const std::vector<paradox::FieldDef> wanted = ParadoxFields(LabelInfoRecord());
    const std::vector<paradox::FieldDef>& fields = table.fields();
    return fields.size() == wanted.size()
           && std::equal(fields.begin(), fields.end(), wanted.begin(), [](const auto& a, const auto& b) {
                  return QString::fromStdString(a.name).compare(QString::fromStdString(b.name), Qt::CaseInsensitive) == 0
                         && a.type == b.type && (a.type != paradox::FieldType::Alpha || a.size == b.size);
              });
}

// The rows of a table of an earlier layout in the current one: each field
// taken by its name, the others blank.
std::vector<paradox::Record> rowsInCurrentLayout(const paradox::Table& old)
{
    const std::vector<paradox::FieldDef> wanted = ParadoxFields(LabelInfoRecord());
    std::vector<int> from;
    for (const paradox::FieldDef& f : wanted) {
        const int k = old.fieldIndex(f.name);
        from.push_back(k >= 0 && old.fields()[std::size_t(k)].type == f.type ? k : -1);
    }
    std::vector<paradox::Record> rows;
    for (auto c = old.cursor(); c.next();) {
        paradox::Record r(wanted.size());
        for (std::size_t i = 0; i < wanted.size(); ++i)
            if (from[i] >= 0)
                r[i] = c.value(from[i]);
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace

// Laid under a working name and renamed into place, so that a crash while it
// is made never leaves half a table under its own name.
void EnsureLabelInfoTable(const QString& dataDir)
{
    const QString path = LabelInfoPath(dataDir);
    std::vector<paradox::Record> kept;
    if (QFileInfo::exists(path)) {
        try {
            const paradox::Table old = paradox::Table::open(path.toStdString());
            if (hasCurrentLayout(old))
                return;
            kept = rowsInCurrentLayout(old);
        } catch (const paradox::Error& e) {
            rethrow(e);
        }
    }
    const QString staged = QDir(dataDir).filePath(QStringLiteral("QSLLabelInfo-new.DB"));
    try {
        paradox::Table table = paradox::Table::create(staged.toStdString(), ParadoxFields(LabelInfoRecord()));
        if (!kept.empty())
            table.appendAll(kept);
    } catch (const paradox::Error& e) {
        QFile::remove(staged);
        rethrow(e);
    }
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(staged);
        throw engine::EDBEngineError(engine::TEngineErrorKind::Io, LabelCompanionText::tr("%1: cannot create the table").arg(QDir::toNativeSeparators(path)));
    }
}

// The companion's fields, found once, and the record appended from them.
struct TLabelInfoWriter::Fields {
    explicit Fields(engine::TTable& t)
        : LabelNo(field(t, "LabelNo")), BuildId(field(t, "BuildId")), Call(field(t, "Call")), Qsos(field(t, "Qsos")),
          RouteKind(field(t, "RouteKind")), RoutingCall(field(t, "RoutingCall")), Entity(field(t, "Entity")),
          MainPrefix(field(t, "MainPrefix")), CallArea(field(t, "CallArea")), Placed(field(t, "Placed")),
          BureauKey(field(t, "BureauKey")), Route(field(t, "Route")), Record(t)
    {
        for (int n = 1; n <= 4; ++n) {
            const QString s = QString::number(n);
            Slots[std::size_t(n - 1)] = {t.FieldByName("LogRec" + s), t.FieldByName("QDate" + s),
                                         t.FieldByName("QTime" + s), t.FieldByName("QBand" + s),
                                         t.FieldByName("QMode" + s)};
        }
    }
    static engine::TField* field(engine::TTable& t, const char* name) { return t.FieldByName(QString::fromLatin1(name)); }
    struct Slot {
        engine::TField *LogRec, *Date, *Time, *Band, *Mode;
    };
    engine::TField *LabelNo, *BuildId, *Call, *Qsos;
    engine::TField *RouteKind, *RoutingCall, *Entity, *MainPrefix, *CallArea, *Placed, *BureauKey, *Route;
    std::array<Slot, 4> Slots{};
    engine::TTableRecord Record;
};

// The companion rows handed to the writing thread at once. A row's texts
// are kept in one buffer of its batch, so that a row holds no storage of
// its own; the thread gives the emptied batch back to be filled again. The
// builder's side so allocates nothing once the first batches are made, and
// never frees what the other thread made.
struct alignas(64) TLabelInfoWriter::Batch {
    static constexpr std::size_t kRows = 256;
    struct Text {
        std::uint32_t At = 0, Size = 0;
    };
    Text keep(QStringView text)
    {
        const Text t{std::uint32_t(Texts.size()), std::uint32_t(text.size())};
        Texts.append(reinterpret_cast<const char16_t*>(text.data()), std::size_t(text.size()));
        return t;
    }
    // A copy of its own: nothing made of it may reach into the batch.
    QString text(Text t) const { return QString(reinterpret_cast<const QChar*>(Texts.data() + t.At), qsizetype(t.Size)); }
    void clear()
    {
        Rows.clear();
        Texts.clear();
    }
    std::vector<Row> Rows;
    std::u16string Texts;
};

// A slot's values are kept typed (a blank is invalid or empty).
struct TLabelInfoWriter::Row {
    struct Slot {
        qint64 LogRec = -1;
        QDate Date;
        QTime Time;
        std::optional<qint64> Band;
        Batch::Text Mode, Route;
    };
    qint64 LabelNo = 0;
    Batch::Text Call;
    int Qsos = 0;
    std::array<Slot, 4> Slots;
    Batch::Text Prefix;   // the log's Prefix of its first QSO
};

// The companion table and the bureau columns of the last row written, with
// what they were worked out of.
struct alignas(64) TLabelInfoWriter::Writing {
    void write(const Batch& batch, const Row& row);
    std::unique_ptr<engine::TTable> Table = std::make_unique<engine::TTable>();
    std::unique_ptr<Fields> TableFields;
    QString BuildId;
    const bureau::TCountryFile* CountryFile = nullptr;
    std::optional<bureau::TBureauInfo> LastBureau;
    QString LastCall, LastRoute, LastPrefix;
};

TLabelInfoWriter::TLabelInfoWriter(const QString& dataDir, const QString& buildId,
                                   const bureau::TCountryFile* countryFile)
    : writing_(std::make_unique<Writing>()), batch_(std::make_unique<Batch>())
{
    EnsureLabelInfoTable(dataDir);
    Writing& w = *writing_;
    w.BuildId = buildId;
    w.CountryFile = countryFile;
    engine::TTable& table = *w.Table;
    table.setObjectName(QStringLiteral("tbQSLLabelInfo"));
    table.SetDatabaseName(dataDir);
    table.SetTableName(QString::fromLatin1(kInfoTable));
    DeclareRecordFields(&table, LabelInfoRecord());
    table.EmptyTable();
    table.Open();
    table.BeginBatch();
    w.TableFields = std::make_unique<Fields>(table);
    batch_->Rows.reserve(Batch::kRows);
    // From here on the table is written only by the queue's thread, until
    // Finish or Abandon has drained it.
    queue_ = std::make_unique<TBackgroundQueue<Batch>>(
        [&w](Batch& batch) {
            for (const Row& row : batch.Rows)
                w.write(batch, row);
            batch.clear();
        },
        1, 16);
}

TLabelInfoWriter::~TLabelInfoWriter()
{
    queue_.reset();
}

void TLabelInfoWriter::StartLabel(QStringView call)
{
    post();
    Batch& batch = *batch_;
    Row& row = batch.Rows.emplace_back();
    row.LabelNo = written_ + 1;
    row.Call = batch.keep(call);
    inProgress_ = true;
}

void TLabelInfoWriter::AddQso(const TQsoKey& key, QStringView mode, QStringView route, QStringView prefix)
{
    if (!inProgress_)
        return;
    Batch& batch = *batch_;
    Row& row = batch.Rows.back();
    if (row.Qsos >= 4)
        return;
    Row::Slot& slot = row.Slots[std::size_t(row.Qsos)];
    slot.LogRec = key.LogRec;
    slot.Date = key.Date;
    slot.Time = key.Time;
    slot.Band = key.Band;
    slot.Mode = batch.keep(mode);
    slot.Route = batch.keep(route);
    if (row.Qsos == 0)
        row.Prefix = batch.keep(prefix);
    ++row.Qsos;
}

// Completes the row in progress; a full batch goes to the thread.
void TLabelInfoWriter::post()
{
    if (!inProgress_)
        return;
    inProgress_ = false;
    ++written_;
    if (batch_->Rows.size() >= Batch::kRows)
        handOver();
}

// The batch's rows go to the thread, and an emptied batch takes its place.
void TLabelInfoWriter::handOver()
{
    if (batch_->Rows.empty())
        return;
    queue_->Push(std::move(*batch_));
    Batch& next = *batch_;
    if (queue_->TakeSpare(next)) {
        next.clear();
    } else {
        next = Batch();
        next.Rows.reserve(Batch::kRows);
    }
}

// Every column of the row is written for each label; the slots only as far
// as QSOs fill them, so the others are blanked. The texts keep their storage
// from row to row.
void TLabelInfoWriter::Writing::write(const Batch& batch, const Row& row)
{
    Fields& f = *TableFields;
    engine::TTableRecord& r = f.Record;
    const QString call = batch.text(row.Call);
    const QString prefix = batch.text(row.Prefix);
    r.SetInteger(f.LabelNo, row.LabelNo);
    r.SetText(f.BuildId, BuildId);
    r.SetText(f.Call, call);
    r.SetInteger(f.Qsos, row.Qsos);
    QStringList routes;
    for (int n = 0; n < 4; ++n) {
        const Fields::Slot& slot = f.Slots[std::size_t(n)];
        const Row::Slot empty;
        const Row::Slot& qso = n < row.Qsos ? row.Slots[std::size_t(n)] : empty;
        if (qso.LogRec >= 0)
            r.SetInteger(slot.LogRec, qso.LogRec);
        else
            r.SetBlank(slot.LogRec);
        r.SetDate(slot.Date, qso.Date);
        r.SetTime(slot.Time, qso.Time);
        if (qso.Band)
            r.SetInteger(slot.Band, *qso.Band);
        else
            r.SetBlank(slot.Band);
        r.SetText(slot.Mode, batch.text(qso.Mode));
        if (n < row.Qsos)
            routes.append(batch.text(qso.Route));
    }
    // The labels of one call with many QSOs follow one another, mostly
    // with the same route: their bureau columns are worked out once.
    const QString route = bureau::LabelRoute(routes);
    if (!LastBureau || LastCall != call || LastRoute != route || LastPrefix != prefix) {
        LastBureau = bureau::BureauInfoOf(call, route, prefix, CountryFile);
        LastCall = call;
        LastRoute = route;
        LastPrefix = prefix;
    }
    const bureau::TBureauInfo& b = *LastBureau;
    r.SetInteger(f.RouteKind, int(b.Kind));
    r.SetText(f.RoutingCall, b.RoutingCall);
    r.SetText(f.Entity, b.Entity);
    r.SetText(f.MainPrefix, b.MainPrefix);
    r.SetText(f.CallArea, b.CallArea);
    r.SetBoolean(f.Placed, b.Placed);
    r.SetText(f.BureauKey, b.BureauKey);
    // The Via line's route, taken as the label's Viacall takes it: the last
    // route given, whole.
    const auto via = std::find_if(routes.crbegin(), routes.crend(), [](const QString& s) { return !s.isEmpty(); });
    r.SetText(f.Route, via == routes.crend() ? QString() : *via);
    r.Append();
}

void TLabelInfoWriter::Finish()
{
    post();
    handOver();
    queue_->Drain();
    writing_->Table->EndBatch();
    writing_->Table->Close();
}

void TLabelInfoWriter::Abandon()
{
    if (inProgress_)
        batch_->Rows.pop_back();
    inProgress_ = false;
    try {
        handOver();
        queue_->Drain();
    } catch (const std::exception&) {
    }
    try {
        writing_->Table->EndBatch();
        writing_->Table->Close();
    } catch (const std::exception&) {
    }
}

std::vector<TLabelInfo> ReadLabelInfo(const QString& dataDir)
{
    std::vector<TLabelInfo> rows;
    try {
        const paradox::Table table = paradox::Table::open(LabelInfoPath(dataDir).toStdString());
        const auto column = [&](const QString& name) { return table.fieldIndex(name.toStdString()); };
        const int labelNo = column(QStringLiteral("LabelNo")), build = column(QStringLiteral("BuildId")),
                  call = column(QStringLiteral("Call")), qsos = column(QStringLiteral("Qsos"));
        if (labelNo < 0 || build < 0 || call < 0 || qsos < 0)
            throw engine::EDBEngineError(
                engine::TEngineErrorKind::NotParadox,
                LabelCompanionText::tr("%1: not the label companion table").arg(LabelInfoPath(dataDir)));
        paradox::Record r;
        for (auto c = table.cursor(); c.next();) {
            c.record(r);
            TLabelInfo info;
            info.LabelNo = variantOf(r[std::size_t(labelNo)]).toLongLong();
            info.BuildId = variantOf(r[std::size_t(build)]).toString();
            info.Call = variantOf(r[std::size_t(call)]).toString();
            const qint64 count = std::clamp<qint64>(variantOf(r[std::size_t(qsos)]).toLongLong(), 0, 4);
            for (qint64 i = 1; i <= count; ++i) {
                const QString n = QString::number(i);
                const auto at = [&](const QString& stem) {
                    const int k = column(stem + n);
                    return k < 0 ? QVariant() : variantOf(r[std::size_t(k)]);
                };
                const QVariant rec = at(QStringLiteral("LogRec"));
                info.Qsos.append({rec.isNull() ? -1 : rec.toLongLong(), at(QStringLiteral("QDate")),
                                  at(QStringLiteral("QTime")), at(QStringLiteral("QBand")), at(QStringLiteral("QMode"))});
            }
            const auto named = [&](const char* name) {
                const int k = column(QLatin1String(name));
                return k < 0 ? QVariant() : variantOf(r[std::size_t(k)]);
            };
            info.Bureau = readBureau(named);
            info.Route = named("Route").toString();
            rows.push_back(std::move(info));
        }
    } catch (const paradox::Error& e) {
        rethrow(e);
    }
    return rows;
}

QString LabelInfoRefusal(const QString& dataDir)
{
    const std::optional<TBuildState> state = ReadBuildState(dataDir);
    if (!state)
        return LabelCompanionText::tr("no label build has been recorded in %1: press Reporter again").arg(QDir::toNativeSeparators(dataDir));
    if (!state->Complete)
        return UnfinishedBuildWarning(dataDir);
    if (!QFileInfo::exists(LabelInfoPath(dataDir)))
        return LabelCompanionText::tr("%1 is missing: press Reporter again").arg(QDir::toNativeSeparators(LabelInfoPath(dataDir)));
    const qint64 labels = recordCount(LabelTablePath(dataDir));
    const std::vector<TLabelInfo> rows = ReadLabelInfo(dataDir);
    if (qint64(rows.size()) != labels)
        return LabelCompanionText::tr("QSLLabelInfo.DB holds %1 rows for %2 label records: press Reporter again").arg(rows.size()).arg(labels);
    for (const TLabelInfo& row : rows)
        if (row.BuildId != state->BuildId)
            return LabelCompanionText::tr("QSLLabelInfo.DB is not of the last label build: press Reporter again");
    return {};
}

}  // namespace labels
