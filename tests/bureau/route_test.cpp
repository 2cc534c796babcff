// Routes, routing calls, bureau keys and the bundle summary, over the small
// country file of fixture.h.
#include "fixture.h"

#include "bureau/route.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace bureau;

namespace {

// Follows a card from the text of its route to its place in the bundle summary. The route text
// gives the kind of delivery and a possible manager; the manager, or else the station's own home
// call, becomes the routing call, and the country file places that call under an entity. Kind,
// prefix, call area and calls are joined into a key whose plain string order is the order of the
// cards. The summary then groups cards by these results, so a change in an early step shows up in
// the later tests too.
TEST(Route, KindAndManagerFromTheRouteText)
{
    const struct {
        const char* route;
        TRouteKind kind;
        const char* manager;
    } cases[] = {
        {"", TRouteKind::Bureau, ""},
        {"via bureau", TRouteKind::Bureau, ""},
        {"BURO", TRouteKind::Bureau, ""},
        {"DIRECT", TRouteKind::Direct, ""},
        {"direct (SASE + 2 IRC)", TRouteKind::Direct, ""},
        {"EA5KB direct", TRouteKind::Direct, "EA5KB"},
        {"via DL1MGR", TRouteKind::Bureau, "DL1MGR"},
        {"W3HNK", TRouteKind::Bureau, "W3HNK"},
        {"QSL via EA8/DL1MGR, tnx", TRouteKind::Bureau, "EA8/DL1MGR"},
        {"LOTW", TRouteKind::Electronic, ""},
        {"eQSL only", TRouteKind::Electronic, ""},
        {"electronic", TRouteKind::Electronic, ""},
        {"LoTW via K1MGR", TRouteKind::Electronic, "K1MGR"},
        {"FT8 -12 dB", TRouteKind::Bureau, ""},
        {"qsl via dl1mgr/p", TRouteKind::Bureau, "DL1MGR/P"},
        {"via\tW3HNK", TRouteKind::Bureau, "W3HNK"},
        {"W3HNK", TRouteKind::Bureau, "W3HNK"},
        // Beyond ASCII a letter may change length in upper case: "ß" is "SS".
        {"\xc3\x9f via ea5kb", TRouteKind::Bureau, "EA5KB"},
        {"via dl1\xc3\x9f" "a", TRouteKind::Bureau, "DL1SSA"},
    };
    // Kind and manager are read from the same text independently: "EA5KB direct" is direct and
    // still names EA5KB, and "LoTW via K1MGR" stays electronic despite its manager. "FT8 -12 dB"
    // names no manager.
    for (const auto& c : cases) {
        const QString route = QString::fromUtf8(c.route);
        EXPECT_EQ(RouteKindOf(route), c.kind) << c.route;
        EXPECT_EQ(ManagerCall(route), QLatin1String(c.manager)) << c.route;
    }
}

TEST(Route, ALabelGoesByItsLastGivenRoute)
{
    // Blank entries don't count, so the two spaces at the end leave "DIRECT" as the last route
    // given, and it replaces the earlier manager.
    EXPECT_EQ(LabelRoute({QStringLiteral("via DL1MGR"), QString(), QStringLiteral("DIRECT"), QStringLiteral("  ")}),
              QStringLiteral("DIRECT"));
    EXPECT_EQ(LabelRoute({QString(), QString()}), QString());
    EXPECT_EQ(LabelRoute({}), QString());
}

TEST(BureauInfo, RoutingCallAndItsEntityWithACountryFile)
{
    // The entity belongs to the routing call and not to the place of operation: EA8/DL1AA/P goes
    // to Germany, and EA8AA via DL1MGR does as well. A call area is given for K, JA, VE, UA and
    // UA9 in these rows and stays empty for the others.
    const struct {
        const char* call;
        const char* route;
        TRouteKind kind;
        const char* routingCall;
        const char* entity;
        const char* mainPrefix;
        const char* area;
    } cases[] = {
        {"EA8/DL1AA/P", "", TRouteKind::Bureau, "DL1AA", "Fed. Rep. of Germany", "DL", ""},
        {"DL1AA/EA8", "BURO", TRouteKind::Bureau, "DL1AA", "Fed. Rep. of Germany", "DL", ""},
        {"9A/OH0OWN/P", "", TRouteKind::Bureau, "OH0OWN", "Aland Islands", "OH0", ""},
        {"K1ABC/MM", "", TRouteKind::Bureau, "K1ABC", "United States of America", "K", "1"},
        {"EA8AA", "via DL1MGR", TRouteKind::Bureau, "DL1MGR", "Fed. Rep. of Germany", "DL", ""},
        {"DL2XX", "W3HNK", TRouteKind::Bureau, "W3HNK", "United States of America", "K", "3"},
        {"EA8AA", "QSL via EA8/DL1MGR", TRouteKind::Bureau, "DL1MGR", "Fed. Rep. of Germany", "DL", ""},
        {"EA1AA", "EA5KB direct", TRouteKind::Direct, "EA5KB", "Spain", "EA", ""},
        {"K1HI", "", TRouteKind::Bureau, "K1HI", "Hawaii", "KH6", ""},
        {"IT9ABC", "", TRouteKind::Bureau, "IT9ABC", "Italy", "I", ""},
        {"7K1ABC", "direct", TRouteKind::Direct, "7K1ABC", "Japan", "JA", "1"},
        {"UA9ABC", "", TRouteKind::Bureau, "UA9ABC", "Asiatic Russia", "UA9", "9"},
        {"RA3ABC/P", "", TRouteKind::Bureau, "RA3ABC", "European Russia", "UA", "3"},
        {"VE3ABC", "LOTW", TRouteKind::Electronic, "VE3ABC", "Canada", "VE", "3"},
        {"XZ9ZZ", "", TRouteKind::Bureau, "XZ9ZZ", "", "", ""},
    };
    for (const auto& c : cases) {
        // The log's prefix is "ZZ" in every row, and no row expects to see it. With a country file
        // at hand even the unknown XZ9ZZ keeps an empty prefix instead of taking the log's.
        const TBureauInfo info = BureauInfoOf(QLatin1String(c.call), QLatin1String(c.route), QStringLiteral("ZZ"),
                                              &SmallCountryFile());
        EXPECT_EQ(info.Kind, c.kind) << c.call;
        EXPECT_EQ(info.RoutingCall, QLatin1String(c.routingCall)) << c.call;
        EXPECT_EQ(info.Entity, QLatin1String(c.entity)) << c.call;
        EXPECT_EQ(info.MainPrefix, QLatin1String(c.mainPrefix)) << c.call;
        EXPECT_EQ(info.CallArea, QLatin1String(c.area)) << c.call;
        // A card counts as placed exactly when an entity is expected.
        EXPECT_EQ(info.Placed, *c.entity != 0) << c.call;
        // Whatever the parts are, the key must not grow beyond 60 characters.
        EXPECT_LE(info.BureauKey.size(), 60) << c.call;
    }
}

TEST(BureauInfo, WithoutACountryFileTheLogsPrefixServes)
{
    // The log's "ea8 " is trimmed and put in upper case. The routing call is still DL1AA, but
    // without a file it can't be looked up, so the prefix stays EA8 and the entity empty.
    const TBureauInfo dl = BureauInfoOf(QStringLiteral("EA8/DL1AA"), QString(), QStringLiteral("ea8 "), nullptr);
    EXPECT_EQ(dl.RoutingCall, QStringLiteral("DL1AA"));
    EXPECT_EQ(dl.MainPrefix, QStringLiteral("EA8"));
    EXPECT_TRUE(dl.Entity.isEmpty());
    EXPECT_TRUE(dl.Placed);
    // With neither file nor prefix there is nothing to go by, and the card stays unplaced.
    const TBureauInfo blank = BureauInfoOf(QStringLiteral("DL1AA"), QString(), QString(), nullptr);
    EXPECT_TRUE(blank.MainPrefix.isEmpty());
    EXPECT_FALSE(blank.Placed);
}

TEST(BureauKey, SortsByKindPrefixAreaRoutingCallAndCall)
{
    // The rows are written in the order the keys must produce. Moving a row or adding one out of
    // place fails the test.
    const struct {
        const char* call;
        const char* route;
    } inOrder[] = {
        {"EA8/DL1MGR", ""},         // bureau DL, routing call DL1MGR; '/' sorts before letters
        {"EA8AA", "via DL1MGR"},    // bureau DL, the same routing call: the calls decide
        {"DL9ZZ", "BURO"},          // bureau DL, routing call DL9ZZ
        {"EA1AA", ""},              // bureau EA
        {"EA8ZZ", ""},              // bureau EA8
        {"W9ZZ", "via K1MGR"},      // bureau K, call area 1
        {"K3AA", ""},               // bureau K, call area 3
        {"N3AB", ""},               // bureau K, call area 3, after K3AA
        {"K1HI", ""},               // bureau KH6, after every K
        {"XZ9ZZ", ""},              // bureau, not placed: last of the bureau run
        {"DL1AA", "direct"},        // direct DL
        {"VE3ABC", "LOTW"},         // electronic, last
    };
    QList<QString> keys;
    for (const auto& c : inOrder)
        keys.append(BureauInfoOf(QLatin1String(c.call), QLatin1String(c.route), QString(), &SmallCountryFile()).BureauKey);
    // A sorted copy must equal the original list. QString's own comparison is used, by character
    // code, so the key has to carry the whole order in its text without a special comparison.
    QList<QString> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, keys);
}

TEST(Summary, BundlesInKeyOrderElectronicLeftOutUnplacedNamed)
{
    // The labels are out of order on purpose. DL gets DL1AA and EA8AA through its manager, K gets
    // K3AA and N4ZZ, and "?" gets both XZ9ZZ labels and EA8BB, whose manager can't be placed.
    // DL2BB has a direct bundle of its own.
    const struct {
        const char* call;
        const char* route;
        int qsos;
    } labels[] = {
        {"K3AA", "", 2},       {"DL1AA", "BURO", 1}, {"EA8AA", "via DL1MGR", 4}, {"VE3ABC", "LOTW", 3},
        {"DL2BB", "direct", 1}, {"XZ9ZZ", "", 1},     {"EA8BB", "via XZ1MGR", 1}, {"K1HI", "eQSL", 1},
        {"N4ZZ", "", 1},       {"XZ9ZZ", "", 1},
    };
    QList<TBureauCard> cards;
    for (const auto& l : labels)
        cards.append({QLatin1String(l.call), l.qsos,
                      BureauInfoOf(QLatin1String(l.call), QLatin1String(l.route), QString(), &SmallCountryFile())});
    const TBureauSummary summary = Summarise(cards);
    QStringList headers;
    for (const TBundle& b : summary.Bundles)
        headers.append(BundleHeader(b));
    // Bundles count cards, not QSOs: DL has 2 cards although they carry 1 + 4 QSOs. A single card
    // is written "1 card".
    EXPECT_EQ(headers, QStringList({QStringLiteral("DL \u00B7 2 cards"), QStringLiteral("K \u00B7 2 cards"),
                                    QStringLiteral("? \u00B7 3 cards"), QStringLiteral("DL direct \u00B7 1 card")}));
    EXPECT_EQ(summary.ElectronicCards, 2);
    // VE3ABC with 3 QSOs and K1HI with 1.
    EXPECT_EQ(summary.ElectronicQsos, 4);
    // Three cards are unplaced but two names are listed, because XZ9ZZ appears once however many
    // labels it has. For EA8BB the manager is added, since it is the manager's call that has no
    // entity.
    EXPECT_EQ(summary.Unplaced, QStringList({QStringLiteral("EA8BB (via XZ1MGR)"), QStringLiteral("XZ9ZZ")}));

    // With the second argument set, the electronic cards become bundles instead of being counted
    // apart. KH6 and VE join the four above to make six, and VE sorts last.
    const TBureauSummary all = Summarise(cards, true);
    EXPECT_EQ(all.ElectronicCards, 0);
    EXPECT_EQ(all.Bundles.size(), 6);
    EXPECT_EQ(BundleName(all.Bundles.back()), QStringLiteral("VE electronic"));
}

}  // namespace
