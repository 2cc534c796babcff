#include "labels/companion.h"

#include "labels/buildstate.h"
#include "labels/records.h"

#include "engine/errors.h"
#include "engine/field.h"
#include "engine/table.h"

#include <paradox/table.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const char kInfoTable[] = "QSLLabelInfo.DB";

QString resolved(const QString& dataDir, const QString& tableName)
{
    TTable probe;
    probe.SetDatabaseName(dataDir);
    probe.SetTableName(tableName);
    return QFileInfo(probe.FilePath()).absoluteFilePath();
}

[[noreturn]] void rethrow(const paradox::Error& e)
{
    throw EDBEngineError(TEngineErrorKind::Io, QString::fromStdString(e.what()));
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

void writeBureau(TTable& t, const bureau::TBureauInfo& b)
{
    t.FieldByName(QStringLiteral("RouteKind"))->SetAsInteger(int(b.Kind));
    t.FieldByName(QStringLiteral("RoutingCall"))->SetAsString(b.RoutingCall);
    t.FieldByName(QStringLiteral("Entity"))->SetAsString(b.Entity);
    t.FieldByName(QStringLiteral("MainPrefix"))->SetAsString(b.MainPrefix);
    t.FieldByName(QStringLiteral("CallArea"))->SetAsString(b.CallArea);
    t.FieldByName(QStringLiteral("Placed"))->SetAsBoolean(b.Placed);
    t.FieldByName(QStringLiteral("BureauKey"))->SetAsString(b.BureauKey);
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

// Laid under a working name and renamed into place, so that a crash while it
// is made never leaves half a table under its own name.
void EnsureLabelInfoTable(const QString& dataDir)
{
    const QString path = LabelInfoPath(dataDir);
    if (QFileInfo::exists(path))
        return;
    const QString staged = QDir(dataDir).filePath(QStringLiteral("QSLLabelInfo-new.DB"));
    try {
        paradox::Table::create(staged.toStdString(), ParadoxFields(LabelInfoRecord()));
    } catch (const paradox::Error& e) {
        QFile::remove(staged);
        rethrow(e);
    }
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(staged);
        throw EDBEngineError(TEngineErrorKind::Io, QStringLiteral("%1: cannot create the table").arg(QDir::toNativeSeparators(path)));
    }
}

TLabelInfoWriter::TLabelInfoWriter(const QString& dataDir, const QString& buildId,
                                   const bureau::TCountryFile* countryFile)
    : table_(std::make_unique<TTable>()), buildId_(buildId), countryFile_(countryFile)
{
    EnsureLabelInfoTable(dataDir);
    table_->setObjectName(QStringLiteral("tbQSLLabelInfo"));
    table_->SetDatabaseName(dataDir);
    table_->SetTableName(QString::fromLatin1(kInfoTable));
    DeclareRecordFields(table_.get(), LabelInfoRecord());
    table_->EmptyTable();
    table_->Open();
    table_->BeginBatch();
}

TLabelInfoWriter::~TLabelInfoWriter() = default;

void TLabelInfoWriter::StartLabel(const QString& call)
{
    post();
    row_ = TLabelInfo{written_ + 1, buildId_, call, {}, {}};
    routes_.clear();
    prefix_.clear();
    inProgress_ = true;
}

void TLabelInfoWriter::AddQso(const TDataSet& query)
{
    if (!inProgress_ || row_.Qsos.size() >= 4)
        return;
    const auto value = [&](const char* name) -> TField* { return query.FieldByName(QString::fromLatin1(name)); };
    TLabelQso qso;
    qso.LogRec = query.SourceRecordPosition();
    if (TField* f = value("Date"); !f->IsNull())
        qso.Date = f->AsDateTime().date();
    if (TField* f = value("Time"); !f->IsNull())
        qso.Time = f->AsDateTime().time();
    if (TField* f = value("Band"); !f->IsNull())
        qso.Band = f->AsInteger();
    if (TField* f = value("Mode"); !f->IsNull())
        qso.Mode = f->AsString();
    if (row_.Qsos.isEmpty())
        prefix_ = value("Prefix")->AsString();
    routes_.append(value("Route")->AsString());
    row_.Qsos.append(qso);
}

void TLabelInfoWriter::post()
{
    if (!inProgress_)
        return;
    inProgress_ = false;
    TTable& t = *table_;
    t.Append();
    t.FieldByName(QStringLiteral("LabelNo"))->SetAsInteger(row_.LabelNo);
    t.FieldByName(QStringLiteral("BuildId"))->SetAsString(row_.BuildId);
    t.FieldByName(QStringLiteral("Call"))->SetAsString(row_.Call);
    t.FieldByName(QStringLiteral("Qsos"))->SetAsInteger(row_.Qsos.size());
    for (qsizetype i = 0; i < row_.Qsos.size(); ++i) {
        const TLabelQso& q = row_.Qsos[i];
        const QString n = QString::number(i + 1);
        if (q.LogRec >= 0)
            t.FieldByName("LogRec" + n)->SetAsInteger(q.LogRec);
        t.FieldByName("QDate" + n)->SetValue(q.Date);
        t.FieldByName("QTime" + n)->SetValue(q.Time);
        t.FieldByName("QBand" + n)->SetValue(q.Band);
        t.FieldByName("QMode" + n)->SetValue(q.Mode);
    }
    writeBureau(t, bureau::BureauInfoOf(row_.Call, bureau::LabelRoute(routes_), prefix_, countryFile_));
    t.Post();
    ++written_;
}

void TLabelInfoWriter::Finish()
{
    post();
    table_->EndBatch();
    table_->Close();
}

void TLabelInfoWriter::Abandon()
{
    inProgress_ = false;
    try {
        table_->EndBatch();
        table_->Close();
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
            throw EDBEngineError(TEngineErrorKind::NotParadox,
                                 QStringLiteral("%1: not the label companion table").arg(LabelInfoPath(dataDir)));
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
            info.Bureau = readBureau([&](const char* name) {
                const int k = column(QLatin1String(name));
                return k < 0 ? QVariant() : variantOf(r[std::size_t(k)]);
            });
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
        return QStringLiteral("no label build has been recorded in %1: press Reporter again").arg(QDir::toNativeSeparators(dataDir));
    if (!state->Complete)
        return UnfinishedBuildWarning(dataDir);
    if (!QFileInfo::exists(LabelInfoPath(dataDir)))
        return QStringLiteral("%1 is missing: press Reporter again").arg(QDir::toNativeSeparators(LabelInfoPath(dataDir)));
    const qint64 labels = recordCount(LabelTablePath(dataDir));
    const std::vector<TLabelInfo> rows = ReadLabelInfo(dataDir);
    if (qint64(rows.size()) != labels)
        return QStringLiteral("QSLLabelInfo.DB holds %1 rows for %2 label records: press Reporter again").arg(rows.size()).arg(labels);
    for (const TLabelInfo& row : rows)
        if (row.BuildId != state->BuildId)
            return QStringLiteral("QSLLabelInfo.DB is not of the last label build: press Reporter again");
    return {};
}
