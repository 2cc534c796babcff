// Peak memory of local SQL statements that try to make huge values, and of a
// 100 MB memo read through SQL and through a table (as one string, and as
// the field holds it for a report to draw a piece at a time). Every run is a child
// process of its own, so the peak resident memory it gives is its own; the
// cases take turns, round after round, and each prints the median of its
// rounds with the least and the most.
//
//   sql-memory-bench [ROUNDS]   (default: 5)
#include "engine/engine.h"

#include <paradox/table.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "measure.h"

namespace {

struct Figures {
    double peakMb = 0;
    double seconds = 0;
    double length = -1;   // the answer's length; -1 when the statement failed
};

enum class Read { Sql, TableString, TableHeld };

struct Case {
    const char* name;
    const char* sql;   // for Read::Sql
    Read read = Read::Sql;
};

const Case cases[] = {
    {"nothing (select 1)", "select 1"},
    {"printf('%*d', 999999999, 1)", "select length(printf('%*d', 999999999, 1))"},
    {"printf('%.*c', 2000000000, 'x')", "select length(printf('%.*c', 2000000000, 'x'))"},
    {"replace amplified to 1e9", "select length(replace(replace(replace(printf('%.*c', 1000, 'x'), 'x', "
                                 "printf('%.*c', 1000, 'y')), 'y', printf('%.*c', 1000, 'z')), 'z', 'zz'))"},
    {"length of a 100 MB memo", "select length(Notes) from memo.db"},
    {"100 MB memo through a table", "", Read::TableString},
    {"100 MB memo held by a table field", "", Read::TableHeld},
};

constexpr std::size_t kMemoBytes = 100u * 1024 * 1024;

void makeMemoTable(const QString& directory)
{
    std::string text;
    text.reserve(kMemoBytes);
    while (text.size() < kMemoBytes)
        text += "contact band QSL via bureau signal report 59 antenna dipole thanks 73\n";
    text.resize(kMemoBytes);
    paradox::Table table = paradox::Table::create(QDir(directory).filePath(QStringLiteral("memo.db")).toStdString(),
                                                  {{"Call", paradox::FieldType::Alpha, 10}, {"Notes", paradox::FieldType::Memo, 11}});
    table.append({std::string("K1ABC"), std::move(text)});
}

Figures runCase(const Case& c, const QString& directory)
{
    Figures f;
    const auto start = bench::Clock::now();
    try {
        if (c.read == Read::Sql) {
            engine::TQuery query;
            query.setObjectName(QStringLiteral("bench"));
            query.SetDatabaseName(directory);
            query.SQL() << QString::fromLatin1(c.sql);
            query.Open();
            f.length = query.Fields().front()->AsFloat();
        } else {
            engine::TTable table;
            table.SetDatabaseName(directory);
            table.SetTableName(QStringLiteral("memo.db"));
            table.Open();
            const engine::TField* notes = table.FieldByName(QStringLiteral("Notes"));
            f.length = double(c.read == Read::TableString ? notes->AsString().size() : notes->AsMemoText().size());
        }
    } catch (const engine::EDatabaseError& e) {
        std::fprintf(stderr, "  (%s: %s)\n", c.name, e.what());
    }
    f.seconds = bench::since(start);
    f.peakMb = bench::peakMb();
    return f;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir scratch;
    makeMemoTable(scratch.path());
    constexpr std::size_t n = std::size(cases);
    std::vector<std::vector<double>> peaks(n), seconds(n);
    std::vector<double> lengths(n, -1);
    for (int round = 0; round < rounds; ++round)
        for (std::size_t i = 0; i < n; ++i) {
            Figures f;
            if (!bench::inChild(f, [&] { return runCase(cases[i], scratch.path()); }, "sql-memory-bench"))
                return 1;
            peaks[i].push_back(f.peakMb);
            seconds[i].push_back(f.seconds);
            lengths[i] = f.length;
        }
    std::printf("peak resident memory of one statement, %d rounds taking turns (median, least, most)\n", rounds);
    for (std::size_t i = 0; i < n; ++i)
        std::printf("  %-34s %7.1f MB (%7.1f .. %7.1f)  %6.2f s  %s\n", cases[i].name, median(peaks[i]),
                    *std::min_element(peaks[i].begin(), peaks[i].end()), *std::max_element(peaks[i].begin(), peaks[i].end()),
                    median(seconds[i]), lengths[i] < 0 ? "refused" : ("answered " + std::to_string(qint64(lengths[i]))).c_str());
    return 0;
}
