/*
 * Checks the page model without drawing anything: a page owns its draw commands and finds them by
 * position, commands can be created from their meta-object and set through named properties, and a
 * page list gathers what a source delivers. The tests lean on Qt's object system, with QPointer to
 * see an object go, signal spies for clicks, and variants for property values.
 */
#include "report/draw/page.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(TppPage, OwnsItsCommandsInOrderAndFindsTheTopmostAtAPoint)
{
    // A QPointer becomes null when its object is deleted. It is declared outside the block so that
    // it can be checked after the page is gone.
    QPointer<TppDrawCommand> under;
    {
        TppPage page;
        auto* a = page.add<TppDrawShape>();
        a->setRect({0, 0, 10000, 10000});
        auto* b = page.add<TppDrawText>();
        b->setRect({5000, 5000, 10000, 10000});
        under = a;
        ASSERT_EQ(page.drawCommands().size(), 2);
        EXPECT_EQ(page.drawCommands().front(), a);
        // The point lies in both boxes, as b covers 5000 up to 15000 in each direction. The
        // command added later is on top and wins.
        EXPECT_EQ(page.commandAt(6000, 6000), b);
        EXPECT_EQ(page.commandAt(1000, 1000), a);
        // The first box spans 0 up to but not including 10000, so boxes that touch never both
        // claim the shared edge.
        EXPECT_EQ(page.commandAt(10000, 1000), nullptr);  // right edge is outside
        EXPECT_EQ(page.commandAt(20000, 20000), nullptr);
    }
    EXPECT_TRUE(under.isNull());
}

TEST(TppDrawCommand, ClickSignalsTheCommand)
{
    TppDrawText text;
    QSignalSpy spy(&text, &TppDrawCommand::clicked);
    text.click();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<TppDrawCommand*>(), &text);
}

TEST(TppDrawCommand, CreatedFromItsClass)
{
    // The caller owns the new command, hence the unique_ptr.
    std::unique_ptr<TppDrawCommand> text(createDrawCommand(&TppDrawText::staticMetaObject));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(qobject_cast<TppDrawText*>(text.get()), nullptr);
    std::unique_ptr<TppDrawCommand> line(createDrawCommand(&TppDrawLine::staticMetaObject));
    EXPECT_NE(qobject_cast<TppDrawLine*>(line.get()), nullptr);
    // A class that is not a draw command gives null, as does a null meta-object, so callers have
    // to check the result.
    EXPECT_EQ(createDrawCommand(&TppFont::staticMetaObject), nullptr);
    EXPECT_EQ(createDrawCommand(nullptr), nullptr);
}

TEST(TppDrawText, PropertiesStreamByName)
{
    TppDrawText text;
    // The enum value is given by its key name, as text read from a stream would be.
    ASSERT_TRUE(text.setProperty("TextAlignment", QStringLiteral("taRightJustified")));
    EXPECT_EQ(text.TextAlignment(), pp::taRightJustified);
    TppFont font;
    font.setName(QStringLiteral("ARIAL"));
    // The property takes a pointer but copies the values into the text's own font. The local font
    // may therefore go away, and later changes to it do not reach the text.
    text.setProperty("Font", QVariant::fromValue(&font));
    EXPECT_EQ(text.Font()->Name(), QStringLiteral("ARIAL"));
    EXPECT_NE(text.Font(), &font);
}

// A source that makes numbered pages on demand.
class CountingSource : public TppPageSource {
public:
    explicit CountingSource(int pages) : m_pages(pages) {}
    TppPageSetup setup() const override
    {
        TppPageSetup s;
        s.Orientation = pp::poLandscape;
        return s;
    }
    std::unique_ptr<TppPage> nextPage() override
    {
        // Null ends the collecting. Without it collect() would not know when to stop.
        if (m_made == m_pages)
            return nullptr;
        auto page = std::make_unique<TppPage>();
        // Raised before use, so the first page is number 1.
        page->setPageNo(++m_made);
        return page;
    }

private:
    int m_pages;
    int m_made = 0;
};

TEST(TppPageList, CollectsEveryPageOfASourceInOrder)
{
    CountingSource source(3);
    // The list takes the setup from the source as well as the pages; landscape is set there so
    // that it can be recognised here.
    const TppPageList list = TppPageList::collect(source);
    EXPECT_EQ(list.setup().Orientation, pp::poLandscape);
    ASSERT_EQ(list.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.page(i)->PageNo(), i + 1);
    // The index counts from 0, so with three pages 3 is just past the end. Both this and a
    // negative index give null.
    EXPECT_EQ(list.page(3), nullptr);
    EXPECT_EQ(list.page(-1), nullptr);
}

}  // namespace
