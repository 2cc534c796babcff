// A second reading of a generated log and of the country file, written with
// the standard library alone and apart from the program's resolver: the
// bundles its labels make in QSL-bureau order, for checking what the
// program prints against.
#pragma once

#include "paradox/table.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace bureaucheck {

// The second reading: the country file's prefix and exact-call lists, each
// entry to its entity's main prefix; award-only entities ('*') skipped.
struct TCty {
    std::map<std::string, std::string> exact, prefix;
};

inline TCty readCty(const std::string& path)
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

inline bool callShaped(const std::string& s)
{
    static const std::regex shape("[A-Z0-9]*[A-Z][A-Z0-9]*[0-9][A-Z]+");
    return s.size() >= 3 && s.size() <= 10 && std::regex_match(s, shape);
}

inline std::string home(const std::string& call)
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

inline std::string upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

struct TExpected {
    std::vector<std::pair<std::string, int>> bundles;   // "DL", "DL direct", "?": cards, in order
    int electronicQsos = 0;
    std::set<std::string> unplaced;                     // "CALL" or "CALL (via ROUTING)"
    std::set<std::string> unplacedCards;                // "CALL" or "CALL (card to ROUTING)"
    std::map<std::string, std::multiset<std::string>> callsOf;   // bundle -> its calls
};

// The log read again: unsent QSOs by call, four to a label (the record cuts
// a call to 12, so a longer one gets a label per QSO), the label's last
// given route, its manager or home call, and that call's main prefix.
inline TExpected expectedBundles(const std::string& log, const TCty& cty)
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
        if (main == "~") {
            expected.unplaced.insert(routing == home(call) ? call : call + " (via " + routing + ")");
            expected.unplacedCards.insert(routing == call ? call : call + " (card to " + routing + ")");
        }
        ++bundles[{kind, main}];
        expected.callsOf[(main == "~" ? "?" : main) + (kind == 1 ? " direct" : "")].insert(call);
    }
    for (const auto& [key, cards] : bundles)
        expected.bundles.emplace_back((key.second == "~" ? "?" : key.second) + (key.first == 1 ? " direct" : ""), cards);
    return expected;
}

}  // namespace bureaucheck
