// Calls to entities and home calls, by the country file's rules, over the
// small file of fixture.h.
#include "fixture.h"

#include "bureau/resolver.h"

#include <gtest/gtest.h>

using namespace bureau;

namespace {

// Checks three functions with tables of calls: finding the entity of a call, reducing a call to
// its home call, and telling a call from other words in a route. The rows work as the
// specification of the rules, and the failure messages name the row. Entities are looked up in the
// shared small country file, while the other two functions need no file at all.
TEST(ResolveCall, FollowsTheCountryFilesRules)
{
    const struct {
        const char* call;
        const char* entity;  // "" for none
        const char* why;
    } cases[] = {
        {"DL1AA", "Fed. Rep. of Germany", "the longest prefix"},
        {"dl1aa", "Fed. Rep. of Germany", "letter case does not matter"},
        {"EA1AA", "Spain", "EA"},
        {"EA8AA", "Canary Islands", "EA8 is longer than EA"},
        {"EA8/DL1AA/P", "Canary Islands", "a prefix before the call decides"},
        {"DL1AA/EA8", "Canary Islands", "a prefix after the call decides"},
        {"9A/OH0OWN/P", "Croatia", "a prefix that starts with a digit"},
        {"KH6/K1AB", "Hawaii", "a prefix as long as the call"},
        {"DL1AA/P", "Fed. Rep. of Germany", "/P"},
        {"DL1AA/M", "Fed. Rep. of Germany", "/M"},
        {"DL1AA/QRP", "Fed. Rep. of Germany", "/QRP"},
        {"DL1AA/A", "Fed. Rep. of Germany", "/A"},
        {"DL1AA/B", "Fed. Rep. of Germany", "/B"},
        {"DL1AA/4", "Fed. Rep. of Germany", "a lone digit"},
        {"EA8/DL1AA/4", "Canary Islands", "a lone digit after a prefixed call"},
        {"DL1AA/MM", "", "maritime mobile has no entity"},
        {"K1ABC/AM", "", "aeronautical mobile has no entity"},
        {"II0PN/MM", "Italy", "a call listed exactly, even at sea"},
        {"K1HI", "Hawaii", "an exact call before the prefix K"},
        {"K1HI/P", "Hawaii", "an exact call under a modifier"},
        {"KH6/W1XX", "United States of America", "an exact call with a slash before its prefix"},
        {"3D2AG/P", "Rotuma Island", "an exact call listed with its modifier"},
        {"3D2AG", "Fiji", "the same call without it is not listed"},
        {"IT9ABC", "Italy", "an award-only prefix falls to its parent"},
        {"IT9XYZ", "Italy", "an award-only entity's exact call too"},
        {"IT9AAK/0", "Italy", "an exact call of the parent"},
        {"UA9ABC", "Asiatic Russia", "UA9 is longer than U"},
        {"RA3ABC", "European Russia", "R"},
        {"XZ9ZZ", "", "a prefix the file does not list"},
        {"DL1AA/XZ", "", "a prefix part the file does not list"},
        {"", "", "blank"},
        {"/P", "", "a modifier alone"},
        {"MM", "", "a modifier without a slash"},
        {" DL1AA ", "Fed. Rep. of Germany", "blanks around"},
    };
    // In "EA8/DL1AA/P" the modifier P is passed over and EA8 decides, giving the Canary Islands.
    // IT9ABC falls to Italy because *IT9 isn't kept and "I" is the longest prefix left. A null
    // result is turned into an empty name, which is what rows without an entity expect.
    for (const auto& c : cases) {
        const TEntity* e = ResolveCall(SmallCountryFile(), QLatin1String(c.call));
        EXPECT_EQ(e ? e->Name : QString(), QLatin1String(c.entity)) << c.call << ": " << c.why;
    }
}

// Here the longest part wins, where ResolveCall lets the prefix decide: "EA8/DL1AA/P" loses P, and
// DL1AA with five characters beats EA8 with three. The result is trimmed and in upper case, and a
// text made up of modifiers alone, such as "QRP" or "7", gives an empty string.
TEST(HomeCall, DropsTheModifiersAndKeepsTheLongestPart)
{
    const struct {
        const char* call;
        const char* home;
    } cases[] = {
        {"EA8/DL1AA/P", "DL1AA"}, {"DL1AA/EA8", "DL1AA"}, {"9A/OH0OWN/P", "OH0OWN"}, {"K1ABC/MM", "K1ABC"},
        {"DL1AA/AM", "DL1AA"},    {"dl1aa/qrp", "DL1AA"}, {"JA1XYZ/6", "JA1XYZ"},    {"KH6/K1AB", "K1AB"},
        {"W3HNK", "W3HNK"},       {" DL1AA ", "DL1AA"},   {"/P", ""},                {"", ""},
        {"dl1aa", "DL1AA"},       {"QRP", ""},            {"7", ""},                 {"MM", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HomeCall(QLatin1String(c.call)), QLatin1String(c.home)) << c.call;
}

TEST(LooksLikeCall, TellsCallsFromRouteWords)
{
    // Accepted calls may begin with a digit, and K1A shows that one letter after the digit is
    // enough.
    for (const char* call : {"W3HNK", "DL1MGR", "9A1AA", "3D2AB", "2E0ABC", "7K1ABC", "K1A", "OH0OWN"})
        EXPECT_TRUE(LooksLikeCall(QLatin1String(call))) << call;
    // A bare prefix such as EA8 is refused because no letter follows its digit, which also keeps
    // FT8 from passing as a call. "DL1AA/P" is refused too, so a call with slashes has to be split
    // before it is tested.
    for (const char* word : {"VIA", "LOTW", "EQSL", "FT8", "EA8", "9A", "123A", "1AB", "SASE", "", "DL1AA/P"})
        EXPECT_FALSE(LooksLikeCall(QLatin1String(word))) << word;
}

}  // namespace
