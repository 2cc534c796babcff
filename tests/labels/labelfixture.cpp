/*
 * Gives the label tests a scratch data directory with a label table, an alias that points at it,
 * and the three components of the builder. A test describes its QSOs as TQso values; writeLog()
 * turns them into full records, writes them as a table and chooses it for Table1. After a build,
 * labelLines() returns the labels as text that can be compared with LabelLine(), and
 * expectCompanionOf() works out from the log and the labels what the companion rows must hold.
 * runTool() starts the command-line program as a separate process, which inherits the environment
 * that SetUp() prepares.
 */
#include "labelfixture.h"

#include <QProcess>

#include "datadir.h"
#include "tsv.h"

#include "engine/database.h"
#include "engine/field.h"
#include "engine/query.h"
#include "engine/table.h"
#include "labels/alias.h"
#include "labels/builder.h"
#include "labels/buildstate.h"
#include "labels/companion.h"
#include "labels/labeltables.h"
#include "labels/records.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {


template <class T>
paradox::Value valueOf(const std::optional<T>& v)
{
    return v ? paradox::Value(*v) : paradox::Value();
}

// An empty text is stored as a blank field, so a TQso with an empty Call gives a record with a
// blank callsign.
paradox::Value textOf(const std::string& s)
{
    return s.empty() ? paradox::Value() : paradox::Value(s);
}

// A log value as the companion gives it back.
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
    if (const auto* s = std::get_if<std::string>(&v))
        return QString::fromStdString(*s);
    // Blanks end up here, and so do booleans. toString() of this invalid variant is empty, which
    // expectCompanionOf() relies on for blank calls and routes.
    return {};
}

}  // namespace

// Counts from 0, so "Date" gives 0 and "Call" gives 2. An unknown name throws, so a misspelt field
// stops the test and does not read another column.
std::size_t QsoColumn(const char* name)
{
    const QList<labels::TRecordField>& record = labels::QsoRecord();
    for (qsizetype i = 0; i < record.size(); ++i)
        if (record[i].Name == QLatin1String(name))
            return std::size_t(i);
    throw std::logic_error(name);
}

paradox::Record QsoRecordOf(const TQso& qso)
{
    // The fields that are not assigned below stay blank.
    paradox::Record r(std::size_t(labels::QsoRecord().size()));
    if (qso.Day > 0)
        r[QsoColumn("Date")] = paradox::Date::fromYmd(2024, 5, qso.Day);
    // Minute 0 is midnight and a real time, so only negative values mean blank. The default of 720
    // gives 43,200,000 ms, which is noon.
    if (qso.Minute >= 0)
        r[QsoColumn("Time")] = paradox::Time{qso.Minute * 60'000};
    r[QsoColumn("Call")] = textOf(qso.Call);
    r[QsoColumn("Band")] = valueOf(qso.Band);
    r[QsoColumn("QSent")] = valueOf(qso.QSent);
    r[QsoColumn("QRcvd")] = valueOf(qso.QRcvd);
    r[QsoColumn("Route")] = textOf(qso.Route);
    r[QsoColumn("Country")] = textOf(qso.Country);
    r[QsoColumn("Prefix")] = textOf(qso.Prefix);
    r[QsoColumn("Sent")] = textOf(qso.Sent);
    r[QsoColumn("Mode")] = textOf(qso.Mode);
    r[QsoColumn("Notes")] = std::string("worked on a quiet band");
    return r;
}

// Builds the 28 fields in the order of a label record: via, call, four fields for each of four
// slots, four bands, country, four QSL texts, prefix. At most four slot texts may be given; slots
// without one are blank throughout.
std::string LabelLine(const std::string& via, const std::string& call, const std::string& country,
                      const std::string& prefix, const std::vector<std::string>& slotTexts)
{
    // The dump form writes a blank field as \N.
    const auto blank = [](const std::string& s) { return s.empty() ? std::string("\\N") : s; };
    // Per slot: date, time, band, rst, mode, qsl.
    std::vector<std::vector<std::string>> parts(4, std::vector<std::string>(6, "\\N"));
    for (std::size_t n = 0; n < slotTexts.size(); ++n) {
        std::size_t from = 0;
        for (std::size_t k = 0; k < 6; ++k) {
            // Each text needs its five bars. In "a|b|c|d|e|" the first five parts end at a bar;
            // for the sixth, find() gives npos and substr() takes the rest, here nothing, which
            // becomes \N.
            const std::size_t bar = slotTexts[n].find('|', from);
            parts[n][k] = blank(slotTexts[n].substr(from, bar - from));
            from = bar + 1;
        }
    }
    std::vector<std::string> fields{blank(via), blank(call)};
    // Picks date, time, rst and mode. Band (2) and qsl (5) are skipped because the record keeps
    // them in groups of their own further on.
    for (std::size_t n = 0; n < 4; ++n)
        for (std::size_t k : {0, 1, 3, 4})
            fields.push_back(parts[n][k]);
    for (std::size_t n = 0; n < 4; ++n)
        fields.push_back(parts[n][2]);
    fields.push_back(blank(country));
    for (std::size_t n = 0; n < 4; ++n)
        fields.push_back(parts[n][5]);
    fields.push_back(blank(prefix));
    std::string line;
    // An empty line means the first field, since a blank field is never an empty string here. So
    // no tab is left out later on.
    for (const std::string& f : fields)
        line += (line.empty() ? "" : "\t") + f;
    return line;
}

void LabelTest::SetUp()
{
    ASSERT_TRUE(config_.isValid() && data_.isValid() && logs_.isValid());
    // Must come before the alias is added, so that the test's settings stay in its own directory,
    // and so that programs started by runTool() inherit the same place.
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    engine::Session().AddStandardAlias(QString::fromLatin1(labels::kAliasName), dataDir(), QStringLiteral("PARADOX"));
    korvelsetup::WriteTable(dataDir(), korvelsetup::LabelTable());
    Table1 = labels::MakeLogTable(&owner);
    wwQuery1 = labels::MakeLabelQuery(&owner);
    tbQSLLabels = labels::MakeLabelTable(&owner);
}

void LabelTest::TearDown()
{
    // The element type is spelled out because the three pointers have different types. SmallDisk
    // counts on this closing before it unmounts the directory.
    for (engine::TDataSet* d : std::initializer_list<engine::TDataSet*>{Table1, wwQuery1, tbQSLLabels})
        d->Close();
}

// Replaces a log of the same name: for "log1.db" both log1.db and log1.mb are removed first.
// Table1 must be closed, because its table name changes at the end.
QString LabelTest::writeLog(const QString& name, const std::vector<TQso>& qsos)
{
    std::vector<paradox::Record> records;
    for (const TQso& q : qsos)
        records.push_back(QsoRecordOf(q));
    // In one batch: a log of thousands of QSOs is written in moments.
    for (const char* ext : {".db", ".mb"})
        QFile::remove(logPath(QFileInfo(name).completeBaseName() + QLatin1String(ext)));
    paradox::Table::create(logPath(name).toStdString(), labels::ParadoxFields(labels::QsoRecord())).appendAll(records);
    Table1->SetTableName(logPath(name));
    return logPath(name);
}

std::vector<std::string> LabelTest::labelLines() const
{
    return labelLines(dataDir());
}

std::vector<std::string> LabelTest::labelLines(const QString& directory) const
{
    const paradox::Table table = paradox::Table::open((directory + QStringLiteral("/QSLLabels.DB")).toStdString());
    std::vector<std::string> lines;
    for (auto cursor = table.cursor(); cursor.next();) {
        std::string line = paradoxdump::tsv::recordLine(cursor.record());
        // LabelLine() ends without a line break, so the one from the dump form has to go before
        // the two can be compared.
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void LabelTest::expectCompanionOf(const QString& log) const
{
    const std::optional<labels::TBuildState> state = labels::ReadBuildState(dataDir());
    ASSERT_TRUE(state.has_value());
    EXPECT_TRUE(state->Complete);
    EXPECT_EQ(state->LogPath.toStdString(), QFileInfo(log).absoluteFilePath().toStdString());
    EXPECT_EQ(state->LogSize, QFileInfo(log).size());
    EXPECT_EQ(labels::LabelInfoRefusal(dataDir()).toStdString(), "");
    EXPECT_EQ(labels::UnfinishedBuildWarning(dataDir()).toStdString(), "");

    std::vector<paradox::Record> qsos;
    const paradox::Table logTable = paradox::Table::open(log.toStdString());
    for (auto c = logTable.cursor(); c.next();)
        qsos.push_back(c.record());
    std::vector<qint64> queried;
    for (std::size_t i = 0; i < qsos.size(); ++i) {
        const paradox::Value& sent = qsos[i][QsoColumn("QSent")];
        const QString call = variantOf(qsos[i][QsoColumn("Call")]).toString();
        // Repeats the choice of the label query: QSent must be false, not blank, and the callsign
        // must hold more than spaces. Positions count from 0 and are collected in ascending order.
        if (std::holds_alternative<bool>(sent) && !std::get<bool>(sent) && !call.trimmed().isEmpty())
            queried.push_back(qint64(i));
    }

    const paradox::Table labels = paradox::Table::open((dataDir() + QStringLiteral("/QSLLabels.DB")).toStdString());
    std::vector<paradox::Record> labelRecords;
    for (auto c = labels.cursor(); c.next();)
        labelRecords.push_back(c.record());
    const std::vector<labels::TLabelInfo> rows = labels::ReadLabelInfo(dataDir());
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(rows.size(), labelRecords.size());
    EXPECT_EQ(state->Expected, qint64(rows.size()));

    std::vector<qint64> onLabels;
    const int labelCall = labels.fieldIndex("Call");
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const labels::TLabelInfo& row = rows[n];
        const paradox::Record& label = labelRecords[n];
        EXPECT_EQ(row.LabelNo, qint64(n + 1));
        EXPECT_EQ(row.BuildId, state->BuildId);
        // A label holds the first 12 characters of the callsign while the row keeps it whole:
        // "VP2E/DL1ABC/QRP" becomes "VP2E/DL1ABC/".
        EXPECT_EQ(variantOf(label[std::size_t(labelCall)]).toString(), row.Call.left(12)) << "label " << n + 1;
        // The route whole: the last one its QSOs give, which the label's
        // Via line holds cut.
        QString route;
        // A later route replaces an earlier one, but a blank route does not. A negative LogRec is
        // read as 0 here, so that it gets as far as the ASSERT_GE below.
        for (const labels::TLabelQso& q : row.Qsos)
            if (const QString r = variantOf(qsos[std::size_t(std::max<qint64>(q.LogRec, 0))][QsoColumn("Route")]).toString();
                !r.isEmpty())
                route = r;
        EXPECT_EQ(row.Route, route) << "label " << n + 1;
        EXPECT_EQ(variantOf(label[std::size_t(labels.fieldIndex("Viacall"))]).toString(),
                  route.isEmpty() ? QString() : labels::RouteLine(route).left(12))
            << "label " << n + 1;
        // Counts a slot as used when its Band field is filled, so the logs checked here need a
        // band on each QSO that goes on a label.
        int filled = 0;
        for (int slot = 1; slot <= 4; ++slot)
            filled += !paradox::isBlank(label[std::size_t(labels.fieldIndex("Band" + std::to_string(slot)))]);
        EXPECT_EQ(row.Qsos.size(), filled) << "label " << n + 1;
        for (const labels::TLabelQso& q : row.Qsos) {
            ASSERT_GE(q.LogRec, 0);
            ASSERT_LT(q.LogRec, qint64(qsos.size()));
            const paradox::Record& qso = qsos[std::size_t(q.LogRec)];
            EXPECT_EQ(variantOf(qso[QsoColumn("Call")]).toString(), row.Call) << "label " << n + 1;
            EXPECT_EQ(variantOf(qso[QsoColumn("Date")]), q.Date) << "label " << n + 1;
            EXPECT_EQ(variantOf(qso[QsoColumn("Time")]), q.Time) << "label " << n + 1;
            EXPECT_EQ(variantOf(qso[QsoColumn("Band")]), q.Band) << "label " << n + 1;
            EXPECT_EQ(variantOf(qso[QsoColumn("Mode")]), q.Mode) << "label " << n + 1;
            onLabels.push_back(q.LogRec);
        }
    }
    // Labels do not follow the log's order, hence the sort. Equality then proves both directions:
    // a QSO on two labels would appear twice, and one on no label would be missing.
    std::sort(onLabels.begin(), onLabels.end());
    EXPECT_EQ(onLabels, queried);
}

TRun runTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(KORVEL_LABELS_PROGRAM), arguments);
    TRun run;
    // Also false when the program could not be started, so the default exit code of -1 covers both
    // cases. A process still running is killed by the QProcess destructor.
    if (!tool.waitForFinished(60'000))
        return run;
    // A crash is reported as -1 too, which keeps it apart from the exit code 1 that the program
    // gives for its own errors.
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}
