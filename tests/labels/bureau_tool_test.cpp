// korvel-labels --bureau: the bundles it prints against a second, separate
// reading of the log and the country file written here with the standard
// library alone, on generated logs this suite has no fixed answers for.
#include "bureaucheck.h"
#include "labelfixture.h"

#include "labels/companion.h"
#include "loggen.h"

#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using bureaucheck::TExpected;

// The tool is run as a separate process, and its printed text is parsed back into the form that
// the independent reading produces, so the two can be compared directly. One test does this on
// large generated logs with the packaged country file. The other uses five QSOs and a three-entity
// country file, where the whole output and the companion's bureau columns can be written out by
// hand. That one also covers the electronic cards and a country file that cannot be read.
const char kPackagedDat[] = "/usr/share/hamradio-files/cty.dat";

// If the tool does not start or finish within two minutes, the result is empty and exitCode and
// err stay untouched. A caller must therefore preset exitCode to a value its check would reject.
QString runBureau(const QStringList& arguments, int* exitCode = nullptr, QString* err = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral(KORVEL_LABELS_PROGRAM), arguments);
    if (!tool.waitForFinished(120'000))
        return {};
    // After a crash exitCode() has no valid value, so -1 stands in for it.
    if (exitCode)
        *exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    if (err)
        *err = QString::fromUtf8(tool.readAllStandardError());
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The tool's lines parsed back into the same form.
TExpected printedBundles(const QString& out)
{
    TExpected printed;
    // The match runs on UTF-8 bytes, so the middle dot is written as its two bytes, C2 B7. The
    // name may contain spaces, as in "? direct".
    static const std::regex bundle("  (.+) \xC2\xB7 ([0-9]+) cards?");
    static const std::regex electronic("left out ([0-9]+) electronic QSOs on [0-9]+ cards");
    // The list is group 2, inside the optional group 1. A line with a count but no list leaves the
    // set of unplaced calls empty.
    static const std::regex unplaced("could not place [0-9]+ calls(: (.*))?");
    std::istringstream lines(out.toStdString());
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, m, bundle)) {
            printed.bundles.emplace_back(m[1], std::stoi(m[2]));
        } else if (std::regex_match(line, m, electronic)) {
            printed.electronicQsos = std::stoi(m[1]);
        } else if (std::regex_match(line, m, unplaced) && m[2].matched) {
            std::string list = m[2];
            // For "A, B" the first pass finds the comma at 1, takes "A" and moves to 3. The second
            // finds none, takes the rest and sets at to npos, which ends the loop.
            for (std::size_t at = 0; at != std::string::npos;) {
                const std::size_t comma = list.find(", ", at);
                printed.unplaced.insert(list.substr(at, comma == std::string::npos ? comma : comma - at));
                at = comma == std::string::npos ? comma : comma + 2;
            }
        }
    }
    return printed;
}

class BureauTool : public LabelTest {};

TEST_F(BureauTool, BundlesMatchASecondReadingOfGeneratedLogs)
{
    if (!QFileInfo::exists(QLatin1String(kPackagedDat)))
        GTEST_SKIP() << "no packaged country file " << kPackagedDat;
    const bureaucheck::TCty cty = bureaucheck::readCty(kPackagedDat);
    for (const std::uint64_t seed : {7ull, 20270102ull}) {
        SCOPED_TRACE(seed);
        const QString log = logPath(QStringLiteral("varied%1.db").arg(seed));
        loggen::writeLog(log.toStdString(), seed, 3000, true);
        int exitCode = -1;
        QString err;
        // No --cty is given, so the tool picks the country file itself; the check on its output
        // below proves it read the same one as the second reading.
        const QString out = runBureau({log, QStringLiteral("--bureau")}, &exitCode, &err);
        ASSERT_EQ(exitCode, 0) << err.toStdString();
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();

        const TExpected expected = bureaucheck::expectedBundles(log.toStdString(), cty);
        const TExpected printed = printedBundles(out);
        EXPECT_EQ(printed.bundles, expected.bundles) << out.toStdString();
        EXPECT_EQ(printed.electronicQsos, expected.electronicQsos);
        EXPECT_EQ(printed.unplaced, expected.unplaced);
        // The log holds what the order has to see through.
        EXPECT_GT(expected.electronicQsos, 0);
        // Two empty results would also compare equal, so these checks make sure the generated log
        // really exercised each part.
        EXPECT_FALSE(expected.unplaced.empty());
        EXPECT_GT(expected.bundles.size(), 30u);
        EXPECT_TRUE(out.contains(QStringLiteral(", country file ") + QLatin1String(kPackagedDat))) << out.toStdString();
    }
}

TEST_F(BureauTool, AChosenCountryFileAndTheElectronicCards)
{
    const QString cty = logPath(QStringLiteral("mine.dat"));
    {
        // The inner scope closes the stream, so the text is on disk before the tool opens the
        // file.
        std::ofstream out(cty.toStdString());
        out << "Fed. Rep. of Germany: 14: 28: EU: 51.00: -10.00: -1.0: DL:\n    DJ,DL;\n"
               "Canary Islands: 33: 36: AF: 28.32: 15.85: 0.0: EA8:\n    EA8;\n"
               "United States of America: 05: 08: NA: 37.60: 91.87: 5.0: K:\n    K,W;\n";
    }
    const auto qso = [](const char* call, int day, const char* route) {
        TQso q;
        q.Call = call;
        q.Day = day;
        q.Route = route;
        return q;
    };
    // Four calls make four records. DJ2BB's last given route is LOTW, since the later blank one
    // does not replace it, so both its QSOs are left out as electronic. No entity covers ZL1QQ,
    // which leaves it unplaced in the "? direct" bundle.
    const std::vector<TQso> qsos{qso("EA8/DL1AA/P", 1, ""), qso("EA8XX", 2, "via W3HNK"), qso("DJ2BB", 3, "LOTW"),
                                 qso("DJ2BB", 4, ""), qso("ZL1QQ", 5, "DIRECT")};
    const QString log = writeLog(QStringLiteral("small.db"), qsos);
    int exitCode = -1;
    const QString out = runBureau({log, QStringLiteral("--bureau"), QStringLiteral("--cty"), cty}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(out, QStringLiteral("read 5 QSOs, selected 5, left out 0 with a blank QSent, skipped 0 with a blank "
                                  "callsign, wrote 4 label records\n"
                                  "bureau order: 3 bundles, 3 cards, country file %1\n"
                                  "  DL \u00B7 1 card\n"
                                  "  K \u00B7 1 card\n"
                                  "  ? direct \u00B7 1 card\n"
                                  "left out 2 electronic QSOs on 1 cards\n"
                                  "could not place 1 calls: ZL1QQ\n")
                       .arg(cty));
    // The companion's bureau columns, row by row in label order.
    const std::vector<labels::TLabelInfo> rows = labels::ReadLabelInfo(dataDir());
    // This must stop the test on a mismatch, because the loop below indexes the four expected
    // columns by row number.
    ASSERT_EQ(rows.size(), 4u);
    // The routing call decides the prefix and area, not the call on the label: EA8XX goes via
    // W3HNK, so it gets K and area 3. The DL rows have a blank area although their calls hold
    // digits.
    const struct {
        const char* call;
        bureau::TRouteKind kind;
        const char* routingCall;
        const char* mainPrefix;
        const char* area;
        bool placed;
    } columns[] = {
        {"DJ2BB", bureau::TRouteKind::Electronic, "DJ2BB", "DL", "", true},   // the last route given: LOTW
        {"EA8/DL1AA/P", bureau::TRouteKind::Bureau, "DL1AA", "DL", "", true},
        {"EA8XX", bureau::TRouteKind::Bureau, "W3HNK", "K", "3", true},
        {"ZL1QQ", bureau::TRouteKind::Direct, "ZL1QQ", "", "", false},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bureau::TBureauInfo& b = rows[i].Bureau;
        EXPECT_EQ(rows[i].Call.toStdString(), columns[i].call);
        EXPECT_EQ(b.Kind, columns[i].kind) << columns[i].call;
        EXPECT_EQ(b.RoutingCall.toStdString(), columns[i].routingCall);
        EXPECT_EQ(b.MainPrefix.toStdString(), columns[i].mainPrefix) << columns[i].call;
        EXPECT_EQ(b.CallArea.toStdString(), columns[i].area) << columns[i].call;
        EXPECT_EQ(b.Placed, columns[i].placed) << columns[i].call;
        EXPECT_EQ(b.Entity.isEmpty(), !columns[i].placed) << columns[i].call;
        // The key ends in the label's own call, even where the card is routed through another.
        EXPECT_TRUE(b.BureauKey.endsWith(QLatin1String(columns[i].call))) << b.BureauKey.toStdString();
    }

    // With --electronic the DJ2BB card forms its own bundle. The expected text runs straight on to
    // the unplaced line, so the "left out" line must be gone from between them.
    const QString all = runBureau({log, QStringLiteral("--bureau"), QStringLiteral("--cty"), cty,
                                   QStringLiteral("--electronic")});
    EXPECT_TRUE(all.contains(QStringLiteral("\n  DL electronic \u00B7 1 card\ncould not place 1 calls: ZL1QQ\n")))
        << all.toStdString();

    QString err;
    // exitCode still holds 0 from the first run, so a run that never finished would fail the check
    // for 1. An unreadable chosen file must be an error, not a reason to fall back on another.
    runBureau({log, QStringLiteral("--bureau"), QStringLiteral("--cty"), cty + QStringLiteral(".gone")}, &exitCode, &err);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(err.startsWith(QStringLiteral("korvel-labels: cannot read the country file ") + cty + QStringLiteral(".gone")))
        << err.toStdString();
}

}  // namespace
