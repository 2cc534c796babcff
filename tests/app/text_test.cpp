// The pure rules: the application title, the error box's full stop, the data
// path of the creation handler and which activations count.
#include "activationgate.h"
#include "apptext.h"
#include "datapath.h"

#include <gtest/gtest.h>

#include <vector>

using namespace app;

namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

TEST(ApplicationTitle, FromProgramFileName)
{
    // The title is what stands before the first dot, with its first character kept and the rest in
    // lower case. "kORVEL.Reporter.exe" is cut to "kORVEL" and becomes "korvel", not "Korvel".
    // ".hidden" has nothing before its dot, so its title is empty.
    const TextCase cases[] = {
        {"KORVEL.EXE", "Korvel"},
        {"korvel-reporter", "korvel-reporter"},
        {"Korvel-Reporter", "Korvel-reporter"},
        {"kORVEL.Reporter.exe", "korvel"},
        {"MyEURpt.exe", "Myeurpt"},
        {"r", "r"},
        {".hidden", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ApplicationTitleFor(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
            << c.input;
}

TEST(ErrorBoxText, FullStopUnlessTheMessageEndsInOneOrALowerCode)
{
    // The last character's code decides: a stop is added when it is greater than that of '.',
    // which is 46. '/' is 47 and gets one, while '-' at 45 and the space at 32 do not. An empty
    // message has no last character and stays empty.
    const TextCase cases[] = {
        {"Table1: Cannot perform this operation on an open dataset",
         "Table1: Cannot perform this operation on an open dataset."},
        {"File Open Successful.", "File Open Successful."},
        {"Is it there?", "Is it there?."},          // '?' lies above '.'
        {"Stop!", "Stop!"},                         // '!' lies below '.'
        {"Unknown field 'Call'", "Unknown field 'Call'"},     // a quote lies below '.'
        {"(see above)", "(see above)"},
        {"range 1-", "range 1-"},
        {"trailing space ", "trailing space "},
        {"path /data/", "path /data/."},            // '/' lies just above '.'
        {"Größe", "Größe."},
        {"", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ErrorBoxText(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected))
            << c.input;
}

// The separator is part of the case, not taken from the platform, so the Windows and Linux rules
// are both tested wherever the test runs.
struct PathCase {
    const char* programDir;
    char separator;
    const char* expected;
};

// Each Windows example has its Linux twin. The result keeps the path's own
// letter case: upper-casing a path names another directory where case counts.
TEST(EndUserDatabasePath, WindowsExamplesAndTheirLinuxTwins)
{
    // The path is cut before the first directory whose name begins with "enduser" in any letter
    // case, and the separator before it is kept. "/enduser/log/EndUser/" therefore gives "/", and
    // "EndUsers" matches too. "korvelEndUser" does not, because no separator stands right before
    // the word. Without a match the result is empty.
    const PathCase cases[] = {
        {"C:\\HAM\\KORVEL\\ENDUSER\\", '\\', "C:\\HAM\\KORVEL\\"},
        {"/ham/korvel/enduser/", '/', "/ham/korvel/"},
        {"C:\\Ham\\Korvel\\", '\\', ""},
        {"/home/op/Korvel/", '/', ""},
        {"D:\\EndUsers\\Log\\", '\\', "D:\\"},
        {"/data/EndUsers/Log/", '/', "/data/"},
        {"C:\\ENDUSER\\Log\\EndUser\\", '\\', "C:\\"},
        {"/enduser/log/EndUser/", '/', "/"},
        {"C:\\Ham\\Korvel\\EndUser\\", '\\', "C:\\Ham\\Korvel\\"},
        {"/home/Op/Ham/EndUser/", '/', "/home/Op/Ham/"},
        {"C:\\HAM\\KORVELENDUSER\\", '\\', ""},
        {"/ham/korvelEndUser/", '/', ""},
        {"/home/op\\ENDUSER/", '/', ""},            // a backslash is no separator on Linux
        {"", '/', ""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(EndUserDatabasePath(QString::fromUtf8(c.programDir), QLatin1Char(c.separator)),
                  QString::fromUtf8(c.expected))
            << c.programDir;
}

using TFocus = TActivationGate::TFocus;

struct GateCase {
    const char* what;
    std::vector<TFocus> before;   // where the focus went since the first activation
    bool counts;
};

TEST(ActivationGate, WhichComebacksRunTheHandler)
{
    // In each case that counts, the focus was last in an own window. A visit to another program in
    // between does no harm when an own window follows it.
    const GateCase cases[] = {
        {"back from the explorer", {TFocus::OwnWindow}, true},
        {"back from the file dialog", {TFocus::IgnoredWindow}, false},
        {"back from the error box", {TFocus::IgnoredWindow}, false},
        {"back from another program", {TFocus::Outside}, false},
        {"explorer, another program, explorer again", {TFocus::OwnWindow, TFocus::Outside, TFocus::OwnWindow}, true},
        {"error box, another program", {TFocus::IgnoredWindow, TFocus::Outside}, false},
        {"activated again with no window in between", {}, false},
    };
    for (const GateCase& c : cases) {
        // A new gate for each case, with its first activation used up at once, since that one
        // counts whatever came before and would hide the result being tested.
        TActivationGate gate;
        EXPECT_TRUE(gate.MainWindowActivated()) << "the first activation always counts";
        for (TFocus where : c.before)
            gate.FocusMovedTo(where);
        EXPECT_EQ(gate.MainWindowActivated(), c.counts) << c.what;
    }
}

TEST(ActivationGate, FirstActivationCountsEvenAfterTheStartUpNotice)
{
    TActivationGate gate;
    gate.FocusMovedTo(TFocus::OwnWindow);
    gate.FocusMovedTo(TFocus::Outside);
    EXPECT_TRUE(gate.MainWindowActivated());
    // Focus moves made before the first activation are spent by it: the own window visited earlier
    // must not make the second one count.
    EXPECT_FALSE(gate.MainWindowActivated());
}

}  // namespace
