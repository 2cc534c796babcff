// The surface, rulers and panels follow the model's own signals: page setup
// and pipeline fields changed, undone and redone, with no window to tell them.
#include "surfacekit.h"

#include "panels/edittoolbar.h"
#include "panels/formattoolbar.h"
#include "panels/propertypanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QUndoStack>

#include <functional>

#include <gtest/gtest.h>

using fixture::ItemTexts;

// Each case starts from a fresh surface, changes the page setup in one transaction, then undoes
// and redoes it. The band item is fetched once and used throughout, so it has to be resized in
// place and not replaced.
TEST(Refresh, PageSetupAndItsUndoAndRedoResizeTheBands)
{
    // Letter with quarter-inch margins: bands 203200 wide.
    const struct {
        const char* name;
        std::function<void(TppPrinterSetup&)> change;
        // The expected band width is the paper width less both margins: 210000 - 12700 = 197300
        // for A4, and 215900 - 30000 = 185900 for Letter with the wider margins.
        int width;
    } cases[] = {
        {"A4 paper",
         [](TppPrinterSetup& p) {
             p.setPaperName(QStringLiteral("A4"));
             p.setmmPaperWidth(210000);
             p.setmmPaperHeight(297000);
         },
         210000 - 12700},
        {"landscape",
         [](TppPrinterSetup& p) {
             // The paper sides are written along with the orientation, so the width used for the
             // bands is the long side, 279400.
             p.setOrientation(draw::poLandscape);
             p.setmmPaperWidth(279400);
             p.setmmPaperHeight(215900);
         },
         279400 - 12700},
        {"margins", [](TppPrinterSetup& p) {
             p.setmmMarginLeft(20000);
             p.setmmMarginRight(10000);
         },
         215900 - 30000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s;
        TppReport& report = s.layout.report;
        designer::TppBandItem* detail = s.scene.ItemOf(s.layout.detail);
        ASSERT_EQ(detail->boundingRect().width(), 203200);
        // The saved text covers the whole report, so comparing it after the undo also catches a
        // setting that does not affect the width.
        const QByteArray before = report.SaveToText();
        // A spy records only what is emitted after it is made, so it has to exist before the
        // transaction.
        QSignalSpy layout(&s.scene, &designer::TppDesignScene::LayoutChanged);
        // The change calls several setters, but the transaction makes them one undo step.
        s.document.Transaction(QStringLiteral("Page Setup"), {&report}, [&] { c.change(*report.PrinterSetup()); });
        EXPECT_EQ(s.document.UndoStack().count(), 1);
        // No events are processed first: the band must have its new width when Transaction()
        // returns.
        EXPECT_EQ(detail->boundingRect().width(), c.width);
        EXPECT_EQ(s.scene.sceneRect().width(), c.width + 12000);
        EXPECT_GE(layout.count(), 1);  // the rulers repaint on it
        s.document.UndoStack().undo();
        EXPECT_EQ(detail->boundingRect().width(), 203200);
        EXPECT_EQ(report.SaveToText(), before);
        s.document.UndoStack().redo();
        EXPECT_EQ(detail->boundingRect().width(), c.width);
    }
}

// The cases build on each other: one surface serves them all, and each expected list starts from
// the fields the case before left. Reordering them would break the lists.
TEST(Refresh, TheFieldListsFollowThePipelinesFields)
{
    Surface s;
    designer::TppInspector inspector(s.document);
    designer::TppEditToolBar bar(s.document);
    s.document.Select({s.layout.dbText});
    TppDataPipeline* pipeline = s.layout.pipeline.get();
    auto inspectorFields = [&] {
        QApplication::processEvents();  // the inspector reloads once the change is over
        return ItemTexts(qobject_cast<QComboBox*>(inspector.EditorOf("DataField")));
    };
    const struct {
        const char* name;
        std::function<void()> change;
        QStringList fields;
    } cases[] = {
        {"added",
         [&] {
             auto* grid = new TppField;
             grid->setFieldName(QStringLiteral("Grid"));
             pipeline->AddChild(grid);
         },
         {"Call", "Country", "Route", "Grid"}},
        {"renamed", [&] { pipeline->Fields().at(2)->setFieldName(QStringLiteral("Band")); },
         {"Call", "Country", "Band", "Grid"}},
        {"removed",
         [&] {
             // The pointer is fetched before the removal, because index 1 names another field
             // afterwards. RemoveChild() only detaches the field, so it is deleted here.
             TppField* country = pipeline->Fields().at(1);
             pipeline->RemoveChild(country);
             delete country;
         },
         {"Call", "Band", "Grid"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // The toolbar's list is read before any events run, so it must follow at once, while the
        // inspector's is read after them.
        EXPECT_EQ(ItemTexts(bar.FieldBox()), c.fields);
        // Refilling the list must not lose the field of the selected component.
        EXPECT_EQ(bar.FieldBox()->currentText(), "Call");
        EXPECT_EQ(inspectorFields(), c.fields);
    }
    // The fields were changed on the pipeline directly and not through the document, so there is
    // nothing to undo.
    EXPECT_EQ(s.document.UndoStack().count(), 0);
}

TEST(Refresh, EveryToolbarFollowsWhatAComponentTellsTheDesignerButNothingWhileGenerating)
{
    Surface s;
    designer::TppEditToolBar edit(s.document);
    designer::TppFormatToolBar format(s.document);
    designer::TppInspector inspector(s.document);
    s.document.Select({s.layout.label});
    QCoreApplication::processEvents();
    // The editor is looked up anew at each call and dereferenced unchecked, so the assertion below
    // has to come before the first use.
    const auto sizeShown = [&] { return qobject_cast<QSpinBox*>(inspector.EditorOf(QStringLiteral("Font.Size")))->value(); };
    ASSERT_NE(inspector.EditorOf(QStringLiteral("Font.Size")), nullptr);
    EXPECT_EQ(format.SizeBox()->value(), 10);

    // While the report generates, the component tells the designer nothing.
    s.layout.report.setGenerating(true);
    s.layout.label->setCaption(QStringLiteral("QTH"));
    s.layout.label->Font()->setSize(14);
    // Events are run so that a refresh still waiting in the queue could not be mistaken for no
    // refresh at all.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.TextBox()->text(), "Callsign");
    EXPECT_EQ(format.SizeBox()->value(), 10);
    EXPECT_EQ(sizeShown(), 10);
    s.layout.report.setGenerating(false);

    // Afterwards its next change reaches every toolbar and the inspector.
    s.layout.label->Font()->setSize(16);
    QCoreApplication::processEvents();
    // Only the font size changed after generating ended, yet the caption set meanwhile shows up
    // too: the toolbar reads the current values again, not just the property that changed.
    EXPECT_EQ(edit.TextBox()->text(), "QTH");
    EXPECT_EQ(format.SizeBox()->value(), 16);
    EXPECT_EQ(sizeShown(), 16);
}
