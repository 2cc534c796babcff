// Time and peak memory of the label query (open, then walk every row) over a
// generated log of 1,000,000 QSOs, beside the time to decode the same table
// once through the Paradox library. The two are measured in turn, round after
// round (decode, query, decode, query ...), each in a child process of its
// own, and their ratio is taken round by round: median, least and largest.
//
//   engine-bench [DIR] [RECORDS] [ROUNDS]   the log is made in DIR (default:
//                                  $TMPDIR/korvel-engine-bench) and reused;
//                                  5 rounds unless given.
#include "engine/engine.h"

#include <loggen.h>

#include <QDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "measure.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using bench::peakMb;
using bench::since;

// One run's result, handed from the child process back to main. decodeOnce fills only seconds,
// rows and checksum, so the other fields stay 0 for a decode.
struct Figures {
    double seconds = 0;
    double copySeconds = 0;
    double openSeconds = 0;
    double rows = 0;
    double peakMb = 0;
    // Takes in something from what each run reads, so the reads feed a result; it is not printed.
    double checksum = 0;
};

// The clock covers opening the table as well as the pass over its rows. Records are decoded whole,
// whatever the query later selects.
Figures decodeOnce(const fs::path& db)
{
    Figures f;
    const auto start = Clock::now();
    const paradox::Table table = paradox::Table::open(db);
    paradox::Record record;
    for (auto cursor = table.cursor(); cursor.next();) {
        cursor.record(record);
        f.checksum += double(record.size());
        ++f.rows;
    }
    f.seconds = since(start);
    return f;
}

// Gives the query one field object per column of the generated log, attached through the
// constructor's first argument. labelQuery calls this before Open and afterwards finds the fields
// by name.
void declareQsoFields(engine::TDataSet* query)
{
    using paradox::FieldType;
    for (const paradox::FieldDef& d : loggen::qsoFields()) {
        const QString name = QString::fromStdString(d.name);
        switch (d.type) {
        case FieldType::Alpha: new engine::TStringField(query, name, d.size); break;
        case FieldType::Short: new engine::TSmallintField(query, name); break;
        case FieldType::Long: new engine::TIntegerField(query, name); break;
        case FieldType::Logical: new engine::TBooleanField(query, name); break;
        case FieldType::Date: new engine::TDateField(query, name); break;
        case FieldType::Time: new engine::TTimeField(query, name); break;
        // Any type without a case of its own becomes a memo field, so a new column type in the
        // generated log lands here without an error.
        default: new engine::TMemoField(query, name, 50); break;
        }
    }
}

// The program's own road: the copy to lb.DB, then the query as it is written.
Figures labelQuery(const fs::path& dir, const fs::path& log, bool readFields)
{
    Figures f;
    const QString dataDir = QString::fromStdString(dir.string());
    // Set before the first use of the session below, so that configuration is looked for under the
    // benchmark's directory. main runs this function in a child, so the change does not reach the
    // parent or later runs.
    qputenv("XDG_CONFIG_HOME", (dataDir + QStringLiteral("/config")).toUtf8());
    if (!engine::Session().IsAlias(QStringLiteral("korvel")))
        engine::Session().AddStandardAlias(QStringLiteral("korvel"), dataDir + u'/', QStringLiteral("PARADOX"));

    engine::TTable table1;
    table1.SetDatabaseName(QStringLiteral("korvel"));
    table1.SetTableName(QString::fromStdString(log.string()));
    table1.Open();
    // The table's open and this call both come before the clock starts, which keeps their cost out
    // of copySeconds.
    engine::initEngine();
    auto start = Clock::now();
    engine::copyTable(table1.DBHandle(), true, table1.TableName(), QString(), dataDir + QStringLiteral("/lb.DB"));
    f.copySeconds = since(start);
    table1.Close();

    engine::TwwQuery query;
    query.setObjectName(QStringLiteral("wwQuery1"));
    query.SetDatabaseName(QStringLiteral("korvel"));
    // Reads the copy made above, so the copy has to be finished first. The order by is what makes
    // the open pay for a sort.
    query.SQL() << QStringLiteral("select * from lb.db ") << QStringLiteral(" where qsent <> True")
                << QStringLiteral("order by call");
    declareQsoFields(&query);
    // The clock restarts here and is not reset after the open, so seconds includes openSeconds: an
    // open of 2 s and a walk of 3 s give 2 and 5.
    start = Clock::now();
    query.Open();
    f.openSeconds = since(start);
    // The fields the label builder reads from every row, read as it reads them.
    QList<engine::TField*> texts;
    // Fields are looked up once, outside the loop, so the walk does not pay for a search by name
    // on each row. These six and the four below are the 10 fields main prints.
    for (const char* name : {"Call", "Country", "Prefix", "Route", "Sent", "Mode"})
        texts.append(query.FieldByName(QString::fromLatin1(name)));
    engine::TField* date = query.FieldByName(QStringLiteral("Date"));
    engine::TField* time = query.FieldByName(QStringLiteral("Time"));
    engine::TField* band = query.FieldByName(QStringLiteral("Band"));
    engine::TField* qrcvd = query.FieldByName(QStringLiteral("QRcvd"));
    for (; !query.Eof(); query.Next()) {
        ++f.rows;
        // Without readFields the loop still steps through and counts the rows, which leaves the
        // cost of the walk itself.
        if (!readFields)
            continue;
        for (engine::TField* field : texts)
            f.checksum += double(field->AsString().size());
        // A QSO on the 14th at 10:37 adds 14 + 37 = 51.
        f.checksum += double(date->AsDateTime().date().day() + time->AsDateTime().time().minute());
        f.checksum += double(band->AsInteger()) + (qrcvd->AsBoolean() ? 1 : 0);
    }
    f.seconds = since(start);
    // The peak belongs to the whole process, so it takes in the table copy as well as the query.
    f.peakMb = peakMb();
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::path(tmp ? tmp : "/tmp") / "korvel-engine-bench";
    const std::uint64_t records = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1'000'000;
    fs::create_directories(dir);
    // The record count is part of the name, so logs of different sizes lie side by side: 1000
    // gives log1000.DB.
    const fs::path log = dir / ("log" + std::to_string(records) + ".DB");
    if (!loggen::isCurrentLog(log, records)) {
        std::printf("generating %s (%llu records)...\n", log.c_str(), (unsigned long long)records);
        std::fflush(stdout);
        const auto start = Clock::now();
        loggen::writeLog(log, 1, records);
        std::printf("  generated in %.1f s\n", since(start));
    }

    // Zero, a negative number or text that is no number gives one round, so the spreads below have
    // at least one value.
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    decodeOnce(log);   // warms the page cache for every measurement
    for (const bool readFields : {false, true}) {
        bench::Paired queryVsDecode;
        std::vector<double> copies, opens, peaks;
        // Declared outside the round loop because the row count printed below comes from the last
        // round.
        Figures query;
        for (int round = 0; round < rounds; ++round) {
            Figures decode;
            if (!bench::inChild(decode, [&] { return decodeOnce(log); }, "engine-bench"))
                return 1;
            if (!bench::inChild(query, [&] { return labelQuery(dir, log, readFields); }, "engine-bench"))
                return 1;
            // The query goes in first and the decode second, so a holds queries and b decodes. The
            // table copy is not part of query.seconds and so stays out of the ratio.
            queryVsDecode.add(query.seconds, decode.seconds);
            copies.push_back(query.copySeconds);
            opens.push_back(query.openSeconds);
            peaks.push_back(query.peakMb);
        }
        // These are the rows the where clause kept, while the decode it is compared with reads the
        // whole log.
        std::printf("label query over %.0f rows%s, %d rounds\n", query.rows,
                    readFields ? ", reading the builder's 10 fields" : "", rounds);
        bench::printSpread("  decode once (korvel_paradox):  ", bench::spread(queryVsDecode.b), "s");
        bench::printSpread("  table copy to lb.DB:           ", bench::spread(copies), "s");
        bench::printSpread("  query open + walk:             ", bench::spread(queryVsDecode.a), "s");
        bench::printSpread("  of which the open (its sort):  ", bench::spread(opens), "s");
        bench::printRatio("  ratio query/decode, round by round:", queryVsDecode);
        // The largest peak of the rounds is shown. The goal is only printed beside it and does not
        // change the exit status.
        std::printf("  peak memory of the query: %.1f MB at most (goal < 300 MB)\n", bench::spread(peaks).max);
        std::fflush(stdout);
    }
    return 0;
}
