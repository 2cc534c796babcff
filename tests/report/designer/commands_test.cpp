// Every edit is an undo step on the model itself: undoing a whole session
// gives back the very template it began with, redoing it the final one.
#include "surfacekit.h"

#include "core/clipboard.h"
#include "core/palettes.h"
#include "core/commands.h"
#include "panels/popuppresenter.h"
#include "surface/tool.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Finds an item by its object name, whatever its text; null if the menu has none.
QAction* menuAction(QMenu& menu, const QString& name)
{
    for (QAction* a : menu.actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

}  // namespace

TEST(UndoOracle, AMixedSessionUndoesToTheSameBytesAndRedoesToTheFinal)
{
    Surface s;
    TppReport& report = s.layout.report;
    QUndoStack& stack = s.document.UndoStack();
    const QByteArray start = report.SaveToText();

    // Place, move two across bands, resize, edit a property, toggle a popup
    // item, reorder, cut, paste, change a band's height, page setup, units.
    TppCustomComponent* placed = s.scene.Tool().Place(QStringLiteral("TppMemo"), s.layout.detail, QRect(6350, 9525, 0, 0));
    ASSERT_NE(placed, nullptr);
    // Both moves go into one command and so form one step. The third argument is the new parent
    // band, and the rectangle is relative to that band.
    QList<designer::TppSetBoundsCommand::Change> move = {
        designer::TppSetBoundsCommand::ChangeFor(s.layout.label, QRect(0, 3175, 19050, 4233), s.layout.summary),
        designer::TppSetBoundsCommand::ChangeFor(s.layout.dbText, QRect(22225, 3175, 25400, 4233), s.layout.summary)};
    // The stack takes ownership of a pushed command and runs it at once, so the model has already
    // changed on the next line.
    stack.push(new designer::TppSetBoundsCommand(QStringLiteral("Move"), move));
    // Without a band argument the component stays where it is and only its bounds change.
    stack.push(new designer::TppSetBoundsCommand(QStringLiteral("Resize"),
                                       {designer::TppSetBoundsCommand::ChangeFor(placed, QRect(6350, 9525, 50800, 12700))}));
    // A dotted name reaches into a sub-object. Font.Size and Caption are different properties, so
    // these two writes do not merge and count as two steps.
    s.document.SetProperty({s.layout.label}, "Font.Size", 14);
    s.document.SetProperty({s.layout.label}, "Caption", QStringLiteral("Call"));
    auto menu = BuildComponentMenu(s.document, s.layout.dbText, nullptr);
    menuAction(*menu, QStringLiteral("Visible"))->trigger();
    menu = BuildComponentMenu(s.document, s.layout.label, nullptr);
    menuAction(*menu, QStringLiteral("BringToFront"))->trigger();
    // The last object of a band is the one in front.
    ASSERT_EQ(s.layout.summary->Objects().last(), s.layout.label);
    // The text is taken before the cut, as a user's clipboard would hold it.
    const QByteArray copied = designer::ComponentsToText({s.layout.dbText});
    stack.push(new designer::TppRemoveCommand(QStringLiteral("Cut"), {s.layout.dbText}));
    auto pasted = designer::ComponentsFromText(copied, report, 3175);
    std::vector<designer::TppInsertCommand::Item> items;
    // Ownership passes from the pasted list to the command, so the pointer is released and wrapped
    // again as the base type. The items are pushed one by one because an initializer list would
    // have to copy them, and a unique_ptr can't be copied.
    items.push_back({s.layout.detail, -1, std::unique_ptr<TppComponent>(pasted.front().release()), nullptr});
    stack.push(new designer::TppInsertCommand(QStringLiteral("Paste"), std::move(items)));
    s.document.SetProperty({s.layout.detail}, "mmHeight", 31750);
    // All that the function changes on the listed objects becomes one step, here both the
    // orientation and the margin.
    s.document.Transaction(QStringLiteral("Page Setup"), {&report}, [&] {
        report.PrinterSetup()->setOrientation(draw::poLandscape);
        report.PrinterSetup()->setmmMarginLeft(12700);
    });
    s.document.SetProperty({&report}, "Units", QVariant::fromValue(model::utMillimeters));

    const QByteArray final = report.SaveToText();
    // If the session had changed nothing, the undo and redo checks below would hold trivially.
    EXPECT_NE(final, start);
    const int steps = stack.count();
    // One step each for place, move, resize, font size, caption, Visible, bring to front, cut,
    // paste, band height, page setup and units.
    EXPECT_EQ(steps, 12);
    while (stack.canUndo())
        stack.undo();
    EXPECT_EQ(report.SaveToText(), start);
    while (stack.canRedo())
        stack.redo();
    EXPECT_EQ(report.SaveToText(), final);
    // The scene follows: every component of the model has its item, in its band.
    for (TppBand* band : report.Bands())
        for (TppCustomComponent* c : band->Objects()) {
            ASSERT_NE(s.scene.ItemOf(c), nullptr) << c->Name().toStdString();
            EXPECT_EQ(s.scene.ItemOf(c)->parentItem(), s.scene.ItemOf(band));
        }
}

TEST(UndoSteps, AWriteThatChangesNothingLeavesNoStep)
{
    Surface s;
    s.document.SetProperty({s.layout.label}, "Caption", s.layout.label->Caption());
    EXPECT_EQ(s.document.UndoStack().count(), 0);
    // A transaction whose function changes nothing must not reach the stack either.
    s.document.Transaction(QStringLiteral("Nothing"), {s.layout.label}, [] {});
    EXPECT_EQ(s.document.UndoStack().count(), 0);
    // Consecutive writes of one property merge into one step.
    s.document.SetProperty({s.layout.label}, "Caption", QStringLiteral("A"));
    s.document.SetProperty({s.layout.label}, "Caption", QStringLiteral("AB"));
    EXPECT_EQ(s.document.UndoStack().count(), 1);
    // One undo goes back past "A" to the caption from before both writes, and the document counts
    // as unmodified again.
    s.document.UndoStack().undo();
    EXPECT_EQ(s.layout.label->Caption(), "Callsign");
    EXPECT_TRUE(!s.document.Modified());
}

TEST(Clipboard, PastingTwiceGivesUniqueNamesTheSamePipelineAndUndoesOnlyThePaste)
{
    Surface s;
    TppReport& report = s.layout.report;
    const QByteArray text = designer::ComponentsToText({s.layout.label, s.layout.dbText});
    const QByteArray before = report.SaveToText();
    QStringList names;
    for (int round = 0; round < 2; ++round) {
        // The second round reads the same text while the first copies are already on the band. The
        // numbers 2 are taken by then, so the new names end in 3.
        auto objects = designer::ComponentsFromText(text, report, 3175);
        ASSERT_EQ(objects.size(), 2u);
        auto* dbText = qobject_cast<TppDBText*>(objects[1].get());
        ASSERT_NE(dbText, nullptr);
        // A copy refers to the pipeline of the original and does not bring one of its own.
        EXPECT_EQ(dbText->DataPipeline(), s.layout.pipeline.get());
        EXPECT_EQ(dbText->DataField(), "Call");
        EXPECT_EQ(objects[0]->mmLeft(), s.layout.label->mmLeft() + 3175);
        std::vector<designer::TppInsertCommand::Item> items;
        for (auto& o : objects) {
            names << o->Name();
            items.push_back({s.layout.detail, -1, std::unique_ptr<TppComponent>(o.release()), nullptr});
        }
        s.document.UndoStack().push(new designer::TppInsertCommand(QStringLiteral("Paste"), std::move(items)));
    }
    EXPECT_EQ(names, QStringList({"ppLabel2", "ppDBText2", "ppLabel3", "ppDBText3"}));
    // Names count as equal whatever their case, so the upper-case form must be found as taken too.
    for (const QString& n : names)
        EXPECT_FALSE(report.IsNameUnique(n.toUpper()));
    // One undo for each paste, and each takes out both of its objects.
    s.document.UndoStack().undo();
    s.document.UndoStack().undo();
    EXPECT_EQ(report.SaveToText(), before);
    EXPECT_EQ(s.layout.detail->Objects(), QList<TppCustomComponent*>({s.layout.label, s.layout.dbText}));
}

TEST(Clipboard, APasteMovesByGridStepsUntilItsFirstObjectLandsOnAFreeSpot)
{
    const int step = 1000;
    // The label sits at (3175, 3175); copies already pasted sit where listed.
    const struct {
        const char* why;
        QList<QPoint> copies;
        int offset;
    } cases[] = {
        {"into a band where the original is", {}, step},
        {"after one copy", {{3175 + step, 3175 + step}}, 2 * step},
        {"past a gap the first free step", {{3175 + 2 * step, 3175 + 2 * step}}, step},
        {"a copy moved sideways only does not count", {{3175 + step, 3175}}, step},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fixture::Layout layout;
        for (const QPoint& at : c.copies) {
            auto* copy = new TppLabel;
            copy->SetBounds(at.x(), at.y(), 1000, 1000);
            // The band takes ownership of the copy.
            layout.detail->AddChild(copy);
        }
        EXPECT_EQ(designer::PasteOffset(*layout.detail, *layout.label, step), c.offset);
        // Into a band without it, in place.
        EXPECT_EQ(designer::PasteOffset(*layout.summary, *layout.label, step), 0);
    }
    // It gives up after fifty steps.
    fixture::Layout crowded;
    // Sixty copies fill more steps than the search tries. The result stays at 50000 although that
    // spot is taken too, so the paste then lands on top of a copy.
    for (int n = 1; n <= 60; ++n) {
        auto* copy = new TppLabel;
        copy->SetBounds(3175 + n * step, 3175 + n * step, 1000, 1000);
        crowded.detail->AddChild(copy);
    }
    EXPECT_EQ(designer::PasteOffset(*crowded.detail, *crowded.label, step), 50 * step);
}

TEST(Clipboard, TextThatIsNoComponentListIsRefused)
{
    Surface s;
    EXPECT_THROW(designer::ComponentsFromText("not a template", s.layout.report, 0), std::exception);
    // A whole report is a valid template but not a list of components, so being readable is not
    // enough.
    EXPECT_THROW(designer::ComponentsFromText(s.layout.report.SaveToText(), s.layout.report, 0), std::exception);
}

TEST(PaletteRoundTrip, EveryPaletteComponentPlacedSavesAndReloadsToTheSameTemplate)
{
    Surface s;
    QStringList placed;
    int x = 0;
    for (const TppPaletteEntry& e : PaletteEntries()) {
        const QString cls = QString::fromLatin1(e.ComponentClass->className());
        TppCustomComponent* c = s.scene.Tool().Place(cls, s.layout.summary, QRect(x, 0, 0, 0));
        ASSERT_NE(c, nullptr) << cls.toStdString();
        EXPECT_NE(s.scene.ItemOf(c), nullptr);
        placed << cls;
        x += 3175;
    }
    // A lower bound, so further registered components don't break the test while an almost empty
    // palette still does.
    EXPECT_GE(placed.size(), 9);
    const QByteArray text = s.layout.report.SaveToText();
    TppReport reloaded;
    // Components may refer to objects outside the report, such as a pipeline. The resolver finds
    // them and has to be set before loading.
    reloaded.setExternalResolver(s.layout.report.ExternalResolver());
    reloaded.LoadFromBytes(text);
    EXPECT_EQ(reloaded.SaveToText(), text);
    TppReport fromBinary;
    fromBinary.setExternalResolver(s.layout.report.ExternalResolver());
    // LoadFromBytes takes text and binary alike. The result is compared as text with the same
    // template.
    fromBinary.LoadFromBytes(s.layout.report.SaveToBinary());
    EXPECT_EQ(fromBinary.SaveToText(), text);
    QStringList kept;
    // The classes in band order must match the order of placing, so a component that was dropped
    // or swapped is noticed.
    for (TppCustomComponent* c : reloaded.FindBand<TppSummaryBand>()->Objects())
        kept << QString::fromLatin1(c->metaObject()->className());
    EXPECT_EQ(kept, placed);
}
