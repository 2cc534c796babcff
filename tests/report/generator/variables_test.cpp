/*
 * Runs the page generator over small fixture reports and checks the pages, the events raised on
 * the way and the state left behind. A generator hands out pages one at a time through nextPage,
 * and the generate helper drains whatever pages remain. Checks go through the draw commands on a
 * page, looked up by element name. The report outlives the pages in each test, because a command
 * still points back at the element it came from. Several tests put the generator in an inner
 * scope, since its destruction is what they examine.
 */
#include "report/generator/pagegenerator.h"

#include "testreport.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using namespace fixture;

// Collects from where the generator stands, so pages already taken with nextPage are not in the
// list.
TppPageList generate(generator::TppPageGenerator& generator) { return TppPageList::collect(generator); }

TEST(SystemVariables, PageCountAndPageSetAreKnownOnTheFirstPage)
{
    Report r(100);  // three pages
    // This form prints the total as well as the page number, so the first page can be right only
    // if all pages are counted beforehand.
    r.pageNo->setVarType(model::vtPageSetDesc);
    auto* count = new TppSystemVariable;
    count->setName("ppCount");
    count->setVarType(model::vtPageCount);
    count->setmmWidth(10000);
    count->setmmHeight(4000);
    r.report.FindBand<TppHeaderBand>()->AddChild(count);

    generator::TppPageGenerator generator(r.report);
    auto first = generator.nextPage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(generator.pageCount(), 3);
    EXPECT_EQ(textOf(commandsOf(*first, "ppSystemVariable2")[0]), "Page 1 of 3");
    EXPECT_EQ(textOf(commandsOf(*first, "ppCount")[0]), "3");
    // The counting pass printed nothing and moved the data back to the start.
    EXPECT_EQ(textOf(commandsOf(*first, "ppDBText1")[0]), callsign(0));
    // Page one is already taken, which leaves two, so index 1 here is the third page of the
    // report.
    const TppPageList rest = generate(generator);
    ASSERT_EQ(rest.count(), 2);
    EXPECT_EQ(textOf(commandsOf(*rest.page(1), "ppSystemVariable2")[0]), "Page 3 of 3");
}

TEST(SystemVariables, PrintDateTimeIsTheMomentPrintingBeganInTheCForm)
{
    const struct {
        const char* locale;
        const char* printed;
    } cases[] = {{"en_US", "3/9/24 7:05:04 AM"}, {"de_DE", "09.03.24 07:05:04"}, {"en_GB", "09/03/2024 07:05:04"}};
    // Day, month and hour have one digit each, which shows where a locale pads with zeros: 3/9/24
    // against 09.03.24.
    const QDateTime began(QDate(2024, 3, 9), QTime(7, 5, 4));
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Report r(100);
        generator::TppPageGenerator generator(r.report);
        // A fixed moment replaces the clock, and each of the three pages must repeat it.
        generator.setPrintDateTime(began);
        const TppPageList pages = generate(generator);
        ASSERT_EQ(pages.count(), 3);
        for (int i = 0; i < pages.count(); ++i)
            EXPECT_EQ(textOf(commandsOf(*pages.page(i), "ppSystemVariable1")[0]), c.printed) << c.locale;
    }
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(QLocale::system());
}

TEST(Generation, EachElementPrintsThroughOnPrintFillAndCreateInThatOrder)
{
    Report r(3);
    QStringList events;
    QObject::connect(r.callsign, &TppCustomComponent::OnPrint, [&](TppCustomComponent* sender) {
        events << "print " + sender->Name();
        EXPECT_TRUE(sender->IsReportGenerating());
    });
    QObject::connect(r.callsign, &TppCustomComponent::OnDrawCommandCreate,
                     [&](TppCustomComponent*, TppDrawCommand* command) {
                         // Filled already, not on the page yet.
                         events << "create " + textOf(command);
                         // The command gets its page as parent only after this event; the last
                         // check of the test sees that parent set.
                         EXPECT_EQ(command->parent(), nullptr);
                         EXPECT_EQ(command->Component(), r.callsign);
                     });
    EXPECT_FALSE(r.callsign->IsReportGenerating());
    generator::TppPageGenerator generator(r.report);
    const TppPageList pages = generate(generator);
    EXPECT_FALSE(r.callsign->IsReportGenerating());
    EXPECT_EQ(events, QStringList({"print ppDBText1", "create C001", "print ppDBText1", "create C002",
                                   "print ppDBText1", "create C003"}));
    EXPECT_EQ(commandsOf(*pages.page(0), "ppDBText1")[0]->parent(), pages.page(0).get());
}

TEST(Generation, OnPrintMayHideTheElementForThisOccurrence)
{
    Report r(4);
    QObject::connect(r.callsign, &TppCustomComponent::OnPrint, [&](TppCustomComponent* sender) {
        // The handler sets the property both ways for each record. C003 prints after C002 was
        // hidden, so hiding lasts for one occurrence only.
        sender->setVisible(r.pipeline.GetFieldAsString("Band") == "20m");
    });
    generator::TppPageGenerator generator(r.report);
    const TppPageList pages = generate(generator);
    QStringList printed;
    for (auto* c : commandsOf(*pages.page(0), "ppDBText1"))
        printed << textOf(c);
    EXPECT_EQ(printed, QStringList({"C001", "C003"}));
}

TEST(Generation, ClickOnACommandReachesItsElement)
{
    Report r(1);
    generator::TppPageGenerator generator(r.report);
    const TppPageList pages = generate(generator);
    int clicks = 0;
    // Connecting after the pages are made is enough, because the click looks up the element
    // through the command when it happens.
    QObject::connect(r.title, &TppCustomComponent::OnDrawCommandClick,
                     [&](TppCustomComponent* sender, TppDrawCommand* command) {
                         EXPECT_EQ(sender, r.title);
                         EXPECT_EQ(command->Component(), r.title);
                         ++clicks;
                     });
    commandsOf(*pages.page(0), "ppLabel1")[0]->click();
    EXPECT_EQ(clicks, 1);
}

TEST(Generation, OpensAClosedPipelineForTheRunAndClosesItAfter)
{
    Report r(10);
    {
        // The inner scope ends the generator before the pipeline is checked.
        generator::TppPageGenerator generator(r.report);
        generate(generator);
    }
    EXPECT_EQ(r.pipeline.opened, 1);
    EXPECT_FALSE(r.pipeline.Active());

    r.pipeline.Open();
    {
        generator::TppPageGenerator generator(r.report);
        generate(generator);
    }
    EXPECT_TRUE(r.pipeline.Active());  // it was open before: left open
}

TEST(Generation, AbandonedRunStopsGenerating)
{
    Report r(300);
    {
        // 300 records fill more than one page, so the generator is destroyed halfway through its
        // run and has to clear the generating state itself.
        generator::TppPageGenerator generator(r.report);
        generator.nextPage();
        EXPECT_TRUE(r.report.Generating());
    }
    EXPECT_FALSE(r.report.Generating());
}

}  // namespace
