// When the wait for a query shows its window, lets events through and stops
// the query: a table of event sequences.
#include "report/querywatch/querywait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using report::TppQueryWait;
using Answer = TppQueryWait::Answer;

// One step of a sequence: a question at `elapsedMs` (>= 0) with its answer,
// or an event: 'c' Cancel, 'e' the call ended (with whether the window
// went), '[' and ']' events let through begin and end.
struct Step {
    int elapsedMs = -1;
    Answer answer{};
    char event = 0;
    bool windowGoes = false;
};

Step ask(int ms, Answer answer) { return {ms, answer, 0, false}; }
Step event(char e, bool windowGoes = false) { return {-1, {}, e, windowGoes}; }

constexpr Answer quiet{false, false, false};
constexpr Answer shows{false, true, true};
constexpr Answer updates{false, false, true};
constexpr Answer stops{true, false, false};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

const Sequence sequences[] = {
    {"QuickCallShowsNothing", {ask(20, quiet), ask(480, quiet), event('e', false)}},
    {"SlowCallShowsAtHalfASecondOnce", {ask(20, quiet), ask(500, shows), ask(520, updates), ask(3000, updates), event('e', true)}},
    {"CancelStopsTheNextQuestion", {ask(600, shows), event('c'), ask(620, stops), ask(640, stops), event('e', true)}},
    {"CancelBeforeTheWindowCountsForNothing", {ask(20, quiet), event('c'), ask(40, quiet), ask(500, shows)}},
    {"TheNextCallStartsAfresh", {ask(700, shows), event('c'), ask(720, stops), event('e', true), ask(20, quiet), ask(510, shows)}},
    // A call that starts while events are let through is inside the wait:
    // no window of its own, no events, and its end keeps the window.
    {"CallInsideTheWaitStaysQuiet",
     {ask(600, shows), event('['), ask(10, quiet), ask(900, quiet), event('e', false), event(']'), ask(640, updates), event('e', true)}},
    {"CancelStopsACallInsideTheWait", {ask(600, shows), event('['), event('c'), ask(700, stops), event('e', false), event(']'), ask(620, stops)}},
};

class QueryWaitSequences : public ::testing::TestWithParam<Sequence> {};

}  // namespace

TEST_P(QueryWaitSequences, AnswerAsTheyShould)
{
    TppQueryWait wait;
    int n = 0;
    for (const Step& step : GetParam().steps) {
        ++n;
        switch (step.event) {
        case 'c': wait.cancel(); break;
        case '[': wait.enterEvents(); break;
        case ']': wait.leaveEvents(); break;
        case 'e': EXPECT_EQ(wait.ended(), step.windowGoes) << "step " << n; break;
        default: {
            const Answer a = wait.ask(step.elapsedMs);
            EXPECT_EQ(a.cancel, step.answer.cancel) << "step " << n;
            EXPECT_EQ(a.showWindow, step.answer.showWindow) << "step " << n;
            EXPECT_EQ(a.letEvents, step.answer.letEvents) << "step " << n;
        }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(QueryWait, QueryWaitSequences, ::testing::ValuesIn(sequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QueryWait, ElapsedTimeReadsAsAClock)
{
    const struct {
        int ms;
        const char* text;
    } cases[] = {
        {-5, "Elapsed: 0:00"}, {0, "Elapsed: 0:00"},       {999, "Elapsed: 0:00"},          {1000, "Elapsed: 0:01"},
        {59999, "Elapsed: 0:59"}, {60000, "Elapsed: 1:00"}, {750000, "Elapsed: 12:30"}, {3723000, "Elapsed: 1:02:03"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report::QueryElapsedText(c.ms).toStdString(), c.text) << c.ms;
}
