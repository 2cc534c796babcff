/*
 * Covers the path of a page's content: a draw command is packed into a plain item, its fonts and
 * sources go into shared tables as indices, and a command is built again from both. The page tests
 * check order, hit testing and lifetime; the round trip runs over six kinds of command and
 * compares their published properties. The list tests then hold far more pages than the memory
 * window allows and read them back in scattered order. Clicks, creation by class and setting
 * properties by name are checked in between.
 */
#include "report/draw/drawbarcode.h"
#include "report/draw/drawrichtext.h"
#include "report/draw/page.h"

#include <QMetaProperty>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(TppPage, KeepsItsCommandsInOrderAndFindsTheTopmostAtAPoint)
{
    // Declared outside the page's scope so that it can be looked at after the page is gone; a
    // QPointer turns null when its object is destroyed.
    QPointer<TppDrawCommand> under;
    {
        TppPage page;
        page.add<TppDrawShape>()->setRect({0, 0, 10000, 10000});
        page.add<TppDrawText>()->setRect({5000, 5000, 10000, 10000});
        // The page offers the same content in two forms, plain items and command objects, and both
        // must keep the order of adding.
        ASSERT_EQ(page.items().size(), 2u);
        EXPECT_EQ(page.items()[0].kind, draw::DrawKind::Shape);
        EXPECT_EQ(page.items()[1].kind, draw::DrawKind::Text);
        ASSERT_EQ(page.drawCommands().size(), 2);
        EXPECT_NE(qobject_cast<TppDrawShape*>(page.drawCommands().front()), nullptr);
        // (6000, 6000) lies in both rectangles, and the command added later wins.
        EXPECT_EQ(page.commandAt(6000, 6000), page.drawCommands()[1]);
        EXPECT_EQ(page.commandAt(1000, 1000), page.drawCommands()[0]);
        EXPECT_EQ(page.commandAt(10000, 1000), nullptr);  // right edge is outside
        EXPECT_EQ(page.commandAt(20000, 20000), nullptr);
        under = page.commandAt(1000, 1000);
    }
    // The page owns its commands, so a pointer from commandAt must not be used once the page is
    // destroyed.
    EXPECT_TRUE(under.isNull());
}

// Every published property of a command, nested pens, brushes and fonts
// by their own properties, as text.
QStringList propertiesOf(const QObject& object, const QString& prefix = {})
{
    QStringList out;
    const QMetaObject* meta = object.metaObject();
    // Starts after QObject's own properties, so objectName is not compared.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(&object);
        // A null object pointer fails this test and falls through to be written as plain text.
        if (auto* nested = value.value<QObject*>(); nested != nullptr && property.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
            // Component and Band point to objects outside the command, so they are not descended
            // into; the round trip test compares those pointers itself.
            if (QString(property.name()) != "Component" && QString(property.name()) != "Band")
                out += propertiesOf(*nested, prefix + property.name() + '.');
            continue;
        }
        // An image has no text form, so its cache key stands for it. Equal keys mean the same
        // shared pixel data; a copy with equal pixels made afresh would differ.
        out << prefix + property.name() + '=' + (value.metaType() == QMetaType::fromType<QImage>()
                                                      ? QString::number(value.value<QImage>().cacheKey())
                                                      : value.toString());
    }
    return out;
}

TEST(TppPage, EveryKindOfCommandComesBackFromItsItemAsItWent)
{
    QObject component, band;
    TppFont font;
    font.setName(QStringLiteral("Courier New"));
    // The fonts, pens and brushes get unusual values because a field the round trip loses would
    // come back as its default, and a default would then hide the loss.
    font.setHeight(17);
    font.setColor(QColor(1, 2, 3));
    font.setStyle(draw::fsItalic | draw::fsUnderline);
    font.setCharset(draw::SYMBOL_CHARSET);
    TppPen pen;
    pen.setColor(QColor(200, 0, 9));
    pen.setStyle(draw::psDashDot);
    pen.setWidth(3);
    TppBrush brush;
    brush.setColor(QColor(0, 90, 0));
    brush.setStyle(draw::bsDiagCross);
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    TppBarCodeSymbol symbol;
    symbol.Width = 30;
    symbol.Height = 12.5;
    symbol.Bars = {QRectF(1, 0, 1, 10), QRectF(3.5, 0, 2, 10)};
    symbol.Texts = {{QStringLiteral("12"), QPointF(4, 12), 2.5, Qt::AlignLeft}};

    // Factories rather than finished commands, so every case starts with a new object and can give
    // back its own type.
    const std::vector<std::function<std::unique_ptr<TppDrawCommand>()>> cases = {
        [&] {
            auto t = std::make_unique<TppDrawText>();
            t->setText(QStringLiteral("Gr\u00fc\u00dfe \u2713"));
            t->setFont(&font);
            t->setColor(QColor(10, 20, 30));
            t->setTransparent(true);
            t->setTextAlignment(draw::taCentered);
            t->setAutoSize(true);
            t->setWordWrap(true);
            return t;
        },
        [&] {
            auto l = std::make_unique<TppDrawLine>();
            l->setPen(&pen);
            l->setWeight(0.3);
            l->setPosition(draw::lpRight);
            l->setStyle(draw::lsDouble);
            return l;
        },
        [&] {
            auto s = std::make_unique<TppDrawShape>();
            s->setShapeType(draw::stRoundSquare);
            s->setPen(&pen);
            s->setBrush(&brush);
            s->setXCornerRound(700);
            // A negative rounding has to survive unchanged, not be clamped on the way.
            s->setYCornerRound(-5);
            return s;
        },
        [&] {
            auto i = std::make_unique<TppDrawImage>();
            i->setPicture(picture);
            i->setStretch(true);
            i->setMaintainAspectRatio(true);
            i->setCenter(true);
            i->setTransparent(true);
            return i;
        },
        [&] {
            auto b = std::make_unique<TppDrawBarCode>();
            b->setSymbol(symbol);
            b->setBarColor(QColor(0, 0, 255));
            b->setColor(QColor(255, 255, 0));
            b->setRotation(270);
            b->setModuleSize(254.5);
            b->setSymbolOffset({1.5, 2});
            b->setErrorText(QStringLiteral("no data"));
            return b;
        },
        [&] {
            auto r = std::make_unique<TppDrawRichText>();
            r->setRichText(QStringLiteral("<b>bold</b> plain"));
            r->setColor(QColor(7, 8, 9));
            r->setTransparent(true);
            r->setContentTop(4200);
            return r;
        },
    };
    // One set of tables serves every case, so later commands are stored beside the fonts and
    // sources of earlier ones, as on a real page.
    TppPageTables tables;
    for (const auto& make : cases) {
        const auto command = make();
        // The negative left edge and the negative tag check that signs survive the packing.
        command->setRect({-10, 20, 30000, 4000});
        command->setTag(-7);
        command->setDataType(5);
        command->setComponent(&component);
        command->setBand(&band);
        // The whole round trip in one line: itemFor puts the command's values into an item, with
        // fonts and sources in the tables, and commandFor needs those same tables to build it
        // again.
        const auto back = draw::commandFor(draw::itemFor(*command, tables), tables);
        // Stops here if the kind is wrong, since comparing the properties of two different classes
        // would only add noise.
        ASSERT_EQ(back->metaObject(), command->metaObject());
        EXPECT_EQ(propertiesOf(*back), propertiesOf(*command)) << command->metaObject()->className();
        EXPECT_EQ(back->Component(), &component);
        EXPECT_EQ(back->Band(), &band);
        EXPECT_EQ(back->SearchText(), command->SearchText());
        // The symbol's bars and texts are compared field by field; for the other kinds the cast
        // gives nullptr and this is skipped.
        if (auto* code = qobject_cast<TppDrawBarCode*>(back.get())) {
            EXPECT_EQ(code->Symbol().Bars, symbol.Bars);
            ASSERT_EQ(code->Symbol().Texts.size(), 1);
            EXPECT_EQ(code->Symbol().Texts[0].Baseline, symbol.Texts[0].Baseline);
            EXPECT_EQ(code->Symbol().Texts[0].Align, Qt::AlignLeft);
            EXPECT_EQ(code->Symbol().Height, symbol.Height);
        }
    }
}

TEST(TppPageTables, KeepsEachFontAndSourceOnce)
{
    TppPageTables tables;
    TppFont a, b, c;
    b.setSize(10);  // the default size: the same font as a
    c.setColor(Qt::red);
    const int ia = tables.fontIndex(a);
    EXPECT_EQ(tables.fontIndex(b), ia);
    EXPECT_NE(tables.fontIndex(c), ia);
    EXPECT_EQ(tables.fontIndex(a), ia);
    // Four lookups with three font objects leave two entries, because a and b have equal values.
    // Lookup goes by value, not by address.
    EXPECT_EQ(tables.fontCount(), 2);
    EXPECT_TRUE(tables.font(tables.fontIndex(c)).sameAs(c));

    auto gone = std::make_unique<QObject>();
    QObject band;
    // One index stands for the pair of component and band. A pair of two nulls takes no entry and
    // gives -1.
    const int source = tables.sourceIndex(gone.get(), &band);
    EXPECT_EQ(tables.sourceIndex(gone.get(), &band), source);
    EXPECT_EQ(tables.sourceIndex(nullptr, nullptr), -1);
    // Destroying the component keeps the index valid: the component reads as null while the band
    // of the same entry is still found.
    gone.reset();
    // A command outliving its component points at nothing.
    EXPECT_EQ(tables.component(source), nullptr);
    EXPECT_EQ(tables.band(source), &band);
}

TEST(TppDrawCommand, ClickSignalsTheCommand)
{
    TppDrawText text;
    QSignalSpy spy(&text, &TppDrawCommand::clicked);
    text.click();
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the command itself, so one slot can serve many commands.
    EXPECT_EQ(spy.at(0).at(0).value<TppDrawCommand*>(), &text);
}

TEST(TppDrawCommand, CreatedFromItsClass)
{
    // createDrawCommand returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<TppDrawCommand> text(createDrawCommand(&TppDrawText::staticMetaObject));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(qobject_cast<TppDrawText*>(text.get()), nullptr);
    std::unique_ptr<TppDrawCommand> line(createDrawCommand(&TppDrawLine::staticMetaObject));
    EXPECT_NE(qobject_cast<TppDrawLine*>(line.get()), nullptr);
    // A class that is not a draw command gives nullptr, as does a null class, so callers have to
    // check the result.
    EXPECT_EQ(createDrawCommand(&TppFont::staticMetaObject), nullptr);
    EXPECT_EQ(createDrawCommand(nullptr), nullptr);
}

TEST(TppDrawText, PropertiesStreamByName)
{
    TppDrawText text;
    // Qt turns the string into the enum value by its key name, which is how a saved property can
    // be set without knowing the type.
    ASSERT_TRUE(text.setProperty("TextAlignment", QStringLiteral("taRightJustified")));
    EXPECT_EQ(text.TextAlignment(), draw::taRightJustified);
    TppFont font;
    font.setName(QStringLiteral("ARIAL"));
    text.setProperty("Font", QVariant::fromValue(&font));
    EXPECT_EQ(text.Font()->Name(), QStringLiteral("ARIAL"));
    // Setting the font copies its values into the text's own font. The caller's object, here on
    // the stack, may go away afterwards.
    EXPECT_NE(text.Font(), &font);
}

// A source that makes numbered pages on demand.
class CountingSource : public TppPageSource {
public:
    explicit CountingSource(int pages) : m_pages(pages) {}
    TppPageSetup setup() const override
    {
        TppPageSetup s;
        s.Orientation = draw::poLandscape;
        return s;
    }
    std::unique_ptr<TppPage> nextPage() override
    {
        // The end is signalled by nullptr, and asking again gives nullptr once more.
        if (m_made == m_pages)
            return nullptr;
        auto page = std::make_unique<TppPage>();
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
    const TppPageList list = TppPageList::collect(source);
    // Landscape comes from the source's setup, so the list takes over the setup as well as the
    // pages.
    EXPECT_EQ(list.setup().Orientation, draw::poLandscape);
    ASSERT_EQ(list.count(), 3);
    // List indexes start at 0 and page numbers at 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.page(i)->PageNo(), i + 1);
    EXPECT_EQ(list.page(3), nullptr);
    EXPECT_EQ(list.page(-1), nullptr);
}

TEST(TppPageList, KeepsAWindowOfPagesInMemoryAndReadsTheOthersBackWhole)
{
    constexpr int kPages = 12;
    auto tables = std::make_shared<TppPageTables>();
    TppFont bold;
    bold.setStyle(draw::fsBold);
    TppPageList list;
    // With 12 pages and room for 2, most pages have to leave memory while the list is being
    // filled.
    list.setWindow(2);
    for (int n = 1; n <= kPages; ++n) {
        // All pages share one set of tables, so a font index means the same font on each of them.
        auto page = std::make_unique<TppPage>(tables);
        page->setPageNo(n);
        TppPageSetup setup;
        // Only page 5 is landscape and every page has its own document name, so a setup taken from
        // the wrong page would be noticed.
        setup.Orientation = n == 5 ? draw::poLandscape : draw::poPortrait;
        setup.DocumentName = QStringLiteral("doc %1").arg(n);
        page->setSetup(setup);
        auto* a = page->add<TppDrawText>();
        a->setText(QStringLiteral("p%1 a").arg(n));
        a->setRect({n, 2 * n, 300, 400});
        auto* b = page->add<TppDrawText>();
        b->setText(QStringLiteral("p%1 b").arg(n));
        b->setFont(&bold);
        page->add<TppDrawLine>()->setWeight(n);
        list.append(std::move(page));
        // Checked after every append: the limit holds while the list grows, not just at the end.
        EXPECT_LE(list.pagesInMemory(), 2);
    }
    ASSERT_EQ(list.count(), kPages);

    QStringList visited;
    list.forEachItem([&](int index, const draw::DrawItem& item, const TppPageTables& t) {
        // The line items are passed over. The star marks text whose font has a style, so a lost
        // font index shows up in the string.
        if (item.kind == draw::DrawKind::Text)
            visited << QString::number(index) + ':' + item.text + (t.font(item.font).Style() ? "*" : "");
    });
    // Two texts on each of 12 pages make 24 visits, the first from index 0 and the last from index
    // 11.
    EXPECT_EQ(visited.size(), 2 * kPages);
    EXPECT_EQ(visited.front(), QStringLiteral("0:p1 a"));
    EXPECT_EQ(visited.back(), QStringLiteral("11:p12 b*"));
    EXPECT_LE(list.pagesInMemory(), 2);  // reading all did not fill memory

    // Jumps forwards and backwards, and asks for index 3 twice with three other pages in between,
    // more than the window holds.
    for (int index : {3, 11, 0, 4, 3, 7}) {
        const auto page = list.page(index);
        ASSERT_NE(page, nullptr);
        const int n = index + 1;
        EXPECT_EQ(page->PageNo(), n);
        EXPECT_EQ(page->setup().DocumentName, QStringLiteral("doc %1").arg(n));
        EXPECT_EQ(page->setup().Orientation, n == 5 ? draw::poLandscape : draw::poPortrait);
        ASSERT_EQ(page->items().size(), 3u);
        EXPECT_EQ(page->items()[0].text, QStringLiteral("p%1 a").arg(n));
        EXPECT_EQ(page->items()[0].rect, QRect(n, 2 * n, 300, 400));
        // The font index of the page read back still leads to the bold font in its tables.
        EXPECT_TRUE(page->tables().font(page->items()[1].font).sameAs(bold));
        // Commands of a page read back are real objects of their own class again, in the order
        // they were added.
        const auto* line = qobject_cast<TppDrawLine*>(page->drawCommands()[2]);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Weight(), n);
        EXPECT_LE(list.pagesInMemory(), 2);
    }
    EXPECT_EQ(list.page(kPages), nullptr);
}

}  // namespace
