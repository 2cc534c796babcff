/*
 * Checks text search over report pages, first as a plain function and then through the find bar of
 * the preview window. Both parts use the same three pages, on which "w1aw" in any case occurs five
 * times: twice on page 1 and three times on page 2. The parameterised tests compare page and
 * offset of each match, while the window tests send keys and read back the status, current page
 * and highlights.
 */
#include "report/devices/pagesearch.h"
#include "report/devices/previewwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Three pages of callsigns; the place of each text is its page and order.
TppPageList callPages()
{
    const char* const texts[3][3] = {{"W1AW", "K1ABC", "w1aw/p"}, {"KW1AW", "Via: W1AW W1AW", ""}, {"none", "", ""}};
    TppPageList pages;
    for (int p = 0; p < 3; ++p) {
        auto page = std::make_unique<TppPage>();
        page->setPageNo(p + 1);
        for (int t = 0; t < 3; ++t) {
            // An empty entry adds no text command, so pages can hold fewer than three texts.
            if (*texts[p][t] == '\0')
                continue;
            auto* text = page->add<TppDrawText>();
            text->setText(QString::fromLatin1(texts[p][t]));
            // The rows are 20000 units apart and 8000 high, so the texts do not overlap.
            text->setRect(QRect(10000, 10000 + t * 20000, 50000, 8000));
        }
        pages.append(std::move(page));
    }
    return pages;
}

// The options are given as match case, then whole word; {} leaves both off.
struct FindCase {
    const char* name;
    const char* text;
    devices::TppSearchOptions options;
    // "page:offset" of each match, in order.
    const char* expected;
};

// GoogleTest finds this overload through the type's namespace and prints the case name in messages
// instead of the raw bytes of the struct.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class Find : public testing::TestWithParam<FindCase> {};

TEST_P(Find, ListsEveryMatchInPageOrder)
{
    const TppPageList pages = callPages();
    QStringList found;
    // Page indexes count from 0 and are shown from 1. Offsets count characters within one text, so
    // both matches on page 1 read "1:0": they come from two different texts. In "Via: W1AW W1AW"
    // the matches start at 5 and 10.
    for (const devices::TppSearchMatch& m : FindInPages(pages, QString::fromLatin1(GetParam().text), GetParam().options))
        found << QStringLiteral("%1:%2").arg(m.PageIndex + 1).arg(m.Offset);
    EXPECT_EQ(found.join(QLatin1Char(' ')).toStdString(), GetParam().expected);
}

// Whole word drops the match inside "KW1AW" but keeps "w1aw/p", as the slash ends a word. The last
// argument names each test after its case, so the names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, Find,
    testing::Values(FindCase{"AnyCase", "w1aw", {}, "1:0 1:0 2:1 2:5 2:10"},
                    FindCase{"MatchCase", "w1aw", {true, false}, "1:0"},
                    FindCase{"WholeWord", "W1AW", {false, true}, "1:0 1:0 2:5 2:10"},
                    FindCase{"WholeWordAndCase", "W1AW", {true, true}, "1:0 2:5 2:10"},
                    FindCase{"NoMatch", "DL1XYZ", {}, ""},
                    FindCase{"EmptyText", "", {}, ""}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

// Gives each test its own shown window. Waiting until it is exposed matters because the tests send
// key events and check focus; if the wait fails, GoogleTest skips the test body.
class FindBar : public testing::Test {
protected:
    void SetUp() override
    {
        m_window.setPages(callPages());
        m_window.resize(900, 700);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
    // Finds a check box by its exact label, or returns null if there is none with that text.
    QCheckBox* option(const char* text)
    {
        for (auto* box : m_window.findChildren<QCheckBox*>())
            if (box->text() == QLatin1String(text))
                return box;
        return nullptr;
    }

    devices::TppPreviewWindow m_window;
};

// In a small preview the find box still shows its whole hint.
TEST_F(FindBar, TheFindBoxShowsItsHintWholeInASmallWindow)
{
    m_window.resize(600, 400);
    QTest::keyClick(&m_window, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(m_window.findBarVisible());
    // Lets pending layout events run, so that the width measured below is the final one.
    QApplication::processEvents();
    const QLineEdit* box = m_window.findBox();
    ASSERT_FALSE(box->placeholderText().isEmpty());
    EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->placeholderText()) + 8) << box->width();
}

TEST_F(FindBar, CtrlFOpensItTypingFindsAcrossPagesAndF3StepsWithWrapping)
{
    EXPECT_FALSE(m_window.findBarVisible());
    QTest::keyClick(&m_window, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(m_window.findBarVisible());
    EXPECT_TRUE(m_window.findBox()->hasFocus());

    QTest::keyClicks(m_window.findBox(), "w1aw");
    EXPECT_EQ(m_window.findStatus(), QStringLiteral("1 of 5"));
    EXPECT_EQ(m_window.currentPage(), 1);
    // Both matches of page 1 are marked, the first as current.
    EXPECT_EQ(m_window.pageView()->highlights().size(), 2);
    EXPECT_EQ(m_window.pageView()->currentHighlight(), 0);

    // F3 and Return both step forward. The third match is the first on page 2, so the step from 2
    // to 3 also turns the page and brings up that page's three highlights.
    QTest::keyClick(m_window.findBox(), Qt::Key_F3);
    EXPECT_EQ(m_window.findStatus(), QStringLiteral("2 of 5"));
    QTest::keyClick(m_window.findBox(), Qt::Key_Return);
    EXPECT_EQ(m_window.findStatus(), QStringLiteral("3 of 5"));
    EXPECT_EQ(m_window.currentPage(), 2);
    EXPECT_EQ(m_window.pageView()->highlights().size(), 3);

    // Three steps go from match 3 to 4, to 5 and round to 1. Shift+F3 then wraps the other way,
    // from 1 back to 5.
    QTest::keyClick(m_window.findBox(), Qt::Key_F3);
    QTest::keyClick(m_window.findBox(), Qt::Key_F3);
    QTest::keyClick(m_window.findBox(), Qt::Key_F3);
    EXPECT_EQ(m_window.findStatus(), QStringLiteral("1 of 5"));
    EXPECT_EQ(m_window.currentPage(), 1);
    QTest::keyClick(m_window.findBox(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(m_window.findStatus(), QStringLiteral("5 of 5"));
    EXPECT_EQ(m_window.currentPage(), 2);
}

// Changing an option repeats the search without another key press. Matching case loses "w1aw/p",
// leaving 4 of 5, and whole word then loses "KW1AW", leaving 3.
TEST_F(FindBar, OptionsNarrowTheSearchAndANoMatchMarksNothing)
{
    m_window.showFindBar();
    QTest::keyClicks(m_window.findBox(), "W1AW");
    EXPECT_EQ(m_window.matchCount(), 5);
    option("Match case")->setChecked(true);
    EXPECT_EQ(m_window.matchCount(), 4);
    option("Whole word")->setChecked(true);
    EXPECT_EQ(m_window.matchCount(), 3);

    // setText emits textChanged but not textEdited, so the search has to follow text set by code
    // as well as typing.
    m_window.findBox()->setText(QStringLiteral("DL1XYZ"));
    EXPECT_EQ(m_window.findStatus(), QStringLiteral("No match"));
    EXPECT_TRUE(m_window.pageView()->highlights().isEmpty());
}

TEST_F(FindBar, TheSearchStartsAtThePageShownAndEscapeClosesOnlyTheBar)
{
    m_window.gotoPage(2);
    m_window.showFindBar();
    QTest::keyClicks(m_window.findBox(), "w1aw");
    // Page 1 holds matches 1 and 2, so the first match on page 2 is number 3. Starting at a later
    // page changes which match is current, not the numbering.
    EXPECT_EQ(m_window.findStatus(), QStringLiteral("3 of 5"));
    EXPECT_EQ(m_window.currentPage(), 2);

    QTest::keyClick(m_window.findBox(), Qt::Key_Escape);
    EXPECT_FALSE(m_window.findBarVisible());
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_TRUE(m_window.pageView()->highlights().isEmpty());
}

}  // namespace
