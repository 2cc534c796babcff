// korvel-labels --bureau: the bundles it prints against a second, separate
// reading of the log and the country file written here with the standard
// library alone, on generated logs this suite has no fixed answers for.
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

const char kPackagedDat[] = "/usr/share/hamradio-files/cty.dat";

QString runBureau(const QStringList& arguments, int* exitCode = nullptr, QString* err = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral(KORVEL_LABELS_PROGRAM), arguments);
    if (!tool.waitForFinished(120'000))
        return {};
    if (exitCode)
        *exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    if (err)
        *err = QString::fromUtf8(tool.readAllStandardError());
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The second reading: the country file's prefix and exact-call lists, each
// entry to its entity's main prefix; award-only entities ('*') skipped.
struct TCty {
    std::map<std::string, std::string> exact, prefix;
};

TCty readCty(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    TCty cty;
    std::string record;
    std::istringstream records(all.str());
    while (std::getline(records, record, ';')) {
        // Eight header fields closed by ':'; the main prefix is the eighth.
        std::size_t at = 0;
        for (int n = 0; n < 7 && at != std::string::npos; ++n)
            at = record.find(':', at + 1);
        const std::size_t end = at == std::string::npos ? at : record.find(':', at + 1);
        if (end == std::string::npos)
            continue;
        std::string main = record.substr(at + 1, end - at - 1);
        main.erase(std::remove(main.begin(), main.end(), ' '), main.end());
        if (main.empty() || main[0] == '*')
            continue;
        std::string entry;
        std::istringstream entries(record.substr(end + 1));
        while (std::getline(entries, entry, ',')) {
            std::string bare;
            for (char c : entry) {
                if (std::string("([<{~").find(c) != std::string::npos)
                    break;
                if (!std::isspace(static_cast<unsigned char>(c)))
                    bare += c;
            }
            if (bare.size() > 1 && bare[0] == '=')
                cty.exact.emplace(bare.substr(1), main);
            else if (!bare.empty())
                cty.prefix.emplace(bare, main);
        }
    }
    return cty;
}

bool callShaped(const std::string& s)
{
    static const std::regex shape("[A-Z0-9]*[A-Z][A-Z0-9]*[0-9][A-Z]+");
    return s.size() >= 3 && s.size() <= 10 && std::regex_match(s, shape);
}

std::string home(const std::string& call)
{
    static const std::set<std::string> modifiers{"P", "M", "MM", "AM", "QRP", "A", "B",
                                                 "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    std::string best;
    std::istringstream parts(call);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || modifiers.count(part))
            continue;
        if (part.size() > best.size() || (part.size() == best.size() && callShaped(part) && !callShaped(best)))
            best = part;
    }
    return best;
}

std::string upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

struct TExpected {
    std::vector<std::pair<std::string, int>> bundles;   // "DL", "DL direct", "?": cards, in order
    int electronicQsos = 0;
    std::set<std::string> unplaced;
};

// The log read again: unsent QSOs by call, four to a label (the record cuts
// a call to 12, so a longer one gets a label per QSO), the label's last
// given route, its manager or home call, and that call's main prefix.
TExpected expectedBundles(const std::string& log, const TCty& cty)
{
    const paradox::Table table = paradox::Table::open(log);
    const int callField = table.fieldIndex("Call"), routeField = table.fieldIndex("Route"),
              sentField = table.fieldIndex("QSent");
    std::vector<std::pair<std::string, std::string>> unsent;
    for (auto c = table.cursor(); c.next();) {
        const paradox::Value sent = c.value(sentField);
        if (paradox::isBlank(sent) || std::get<bool>(sent))
            continue;
        const paradox::Value call = c.value(callField), route = c.value(routeField);
        if (paradox::isBlank(call))
            continue;
        unsent.emplace_back(std::get<std::string>(call), paradox::isBlank(route) ? "" : std::get<std::string>(route));
    }
    std::stable_sort(unsent.begin(), unsent.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // (kind, main prefix or "~" when not placed) -> cards
    std::map<std::pair<int, std::string>, int> bundles;
    TExpected expected;
    for (std::size_t i = 0; i < unsent.size();) {
        const std::string call = unsent[i].first;
        std::size_t n = 0;
        std::string route;
        for (; i < unsent.size() && unsent[i].first == call && n < (call.size() > 12 ? 1u : 4u); ++i, ++n)
            if (!unsent[i].second.empty())
                route = unsent[i].second;
        std::string lower = route;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        const int kind = lower.find("direct") != std::string::npos ? 1
                         : lower.find("lotw") != std::string::npos || lower.find("eqsl") != std::string::npos ||
                                 lower.find("electronic") != std::string::npos
                             ? 2
                             : 0;
        if (kind == 2) {
            expected.electronicQsos += int(n);
            continue;
        }
        std::string manager;
        static const std::regex token("[A-Z0-9/]+");
        const std::string routeUpper = upper(route);
        for (auto t = std::sregex_iterator(routeUpper.begin(), routeUpper.end(), token); t != std::sregex_iterator(); ++t)
            if (callShaped(home(t->str()))) {
                manager = t->str();
                break;
            }
        const std::string routing = home(manager.empty() ? call : manager);
        std::string main = "~";
        if (const auto e = cty.exact.find(routing); e != cty.exact.end()) {
            main = e->second;
        } else {
            for (std::size_t len = routing.size(); len > 0 && main == "~"; --len)
                if (const auto p = cty.prefix.find(routing.substr(0, len)); p != cty.prefix.end())
                    main = p->second;
        }
        if (main == "~")
            expected.unplaced.insert(routing == home(call) ? call : call + " (via " + routing + ")");
        ++bundles[{kind, main}];
    }
    for (const auto& [key, cards] : bundles)
        expected.bundles.emplace_back((key.second == "~" ? "?" : key.second) + (key.first == 1 ? " direct" : ""), cards);
    return expected;
}

// The tool's lines parsed back into the same form.
TExpected printedBundles(const QString& out)
{
    TExpected printed;
    static const std::regex bundle("  (.+) \xC2\xB7 ([0-9]+) cards?");
    static const std::regex electronic("left out ([0-9]+) electronic QSOs on [0-9]+ cards");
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
    const TCty cty = readCty(kPackagedDat);
    for (const std::uint64_t seed : {7ull, 20270102ull}) {
        SCOPED_TRACE(seed);
        const QString log = logPath(QStringLiteral("varied%1.db").arg(seed));
        loggen::writeLog(log.toStdString(), seed, 3000, true);
        int exitCode = -1;
        QString err;
        const QString out = runBureau({log, QStringLiteral("--bureau")}, &exitCode, &err);
        ASSERT_EQ(exitCode, 0) << err.toStdString();
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();

        const TExpected expected = expectedBundles(log.toStdString(), cty);
        const TExpected printed = printedBundles(out);
        EXPECT_EQ(printed.bundles, expected.bundles) << out.toStdString();
        EXPECT_EQ(printed.electronicQsos, expected.electronicQsos);
        EXPECT_EQ(printed.unplaced, expected.unplaced);
        // The log holds what the order has to see through.
        EXPECT_GT(expected.electronicQsos, 0);
        EXPECT_FALSE(expected.unplaced.empty());
        EXPECT_GT(expected.bundles.size(), 30u);
        EXPECT_TRUE(out.contains(QStringLiteral(", country file ") + QLatin1String(kPackagedDat))) << out.toStdString();
    }
}

TEST_F(BureauTool, AChosenCountryFileAndTheElectronicCards)
{
    const QString cty = logPath(QStringLiteral("mine.dat"));
    {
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
    const std::vector<TLabelInfo> rows = ReadLabelInfo(dataDir());
    ASSERT_EQ(rows.size(), 4u);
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
        EXPECT_TRUE(b.BureauKey.endsWith(QLatin1String(columns[i].call))) << b.BureauKey.toStdString();
    }

    const QString all = runBureau({log, QStringLiteral("--bureau"), QStringLiteral("--cty"), cty,
                                   QStringLiteral("--electronic")});
    EXPECT_TRUE(all.contains(QStringLiteral("\n  DL electronic \u00B7 1 card\ncould not place 1 calls: ZL1QQ\n")))
        << all.toStdString();

    QString err;
    runBureau({log, QStringLiteral("--bureau"), QStringLiteral("--cty"), cty + QStringLiteral(".gone")}, &exitCode, &err);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(err.startsWith(QStringLiteral("korvel-labels: cannot read the country file ") + cty + QStringLiteral(".gone")))
        << err.toStdString();
}

}  // namespace
