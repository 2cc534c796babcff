// Fields dragged from a data view in the Data tab over the Design tab and
// dropped on a band, and the report's pipeline chosen in the designer, driven
// offscreen through the designer window's widgets.
#include "fixture.h"

#include "core/bands.h"
#include "core/document.h"
#include "panels/edittoolbar.h"
#include "surface/banditem.h"
#include "surface/componentitem.h"
#include "surface/scene.h"
#include "surface/view.h"
#include "window/designerwindow.h"

#include "report/dataworkspace/querybuilder.h"
#include "report/dataworkspace/workspace.h"
#include "report/designer/designer.h"
#include "report/designer/fielddrag.h"
#include "report/draw/drawcommand.h"
#include "report/draw/page.h"
#include "report/output/print.h"
#include "report/model/components.h"
#include "report/model/dataview.h"
#include "report/model/registry.h"
#include "report/model/report.h"

#include <paradox/table.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QGraphicsRectItem>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

using namespace dataworkspace;
using paradox::FieldType;

namespace {

// No field is picked, which asks for all of the table's fields; the tests then drag them by name
// from the view.
QueryChoices allOf(const QString& table)
{
    QueryChoices choices;
    choices.databaseName = QStringLiteral("korvel");
    TableChoice t;
    t.tableName = table;
    choices.tables = {t};
    return choices;
}

// The texts a data text bound to `field` printed, page after page.
QStringList printed(TppReport& report, const QString& field)
{
    // The report is generated anew at each call, so a pipeline changed in between shows at once.
    // Only texts drawn for a TppDBText count; labels and memos are passed over.
    QStringList out;
    const TppPageList pages = output::generatePages(report);
    for (int i = 0; i < pages.count(); ++i)
        for (const TppDrawCommand* c : pages.page(i)->drawCommands())
            if (const auto* text = qobject_cast<const TppDrawText*>(c))
                if (const auto* source = qobject_cast<const TppDBText*>(text->Component()); source && source->DataField() == field)
                    out << text->Text();
    return out;
}

// A designer window over the report with its Data tab, as the program wires it.
class FieldDrag : public DataFixture {
protected:
    // The override replaces the base's SetUp and so has to call it itself; QSLLabels.DB is not
    // made here but comes from the base fixture.
    void SetUp() override
    {
        DataFixture::SetUp();
        // One field for each kind of component a drop can place: text, memo and image.
        paradox::Table notes = paradox::Table::create(
            dataPath(QStringLiteral("Notes.DB")).toStdString(),
            {{"Call", FieldType::Alpha, 12}, {"Remarks", FieldType::Memo, 11}, {"Photo", FieldType::Graphic, 11}});
        // The bytes are only the start of a picture, which is enough because the tests look at the
        // field's type. The hex escape ends before the P, as P is no hex digit.
        notes.append({std::string("DL1ABC"), std::string("first contact on 20m"), paradox::Bytes{std::string("\x89PNG")}});
        labels = createQueryDataView(report, QStringLiteral("Query_QSLLabels"), allOf(QStringLiteral("QSLLabels.DB")));
        notesView = createQueryDataView(report, QStringLiteral("Query_Notes"), allOf(QStringLiteral("Notes.DB")));
        // The tests drop on the detail band, so the bands have to be there before the window shows
        // the report.
        designer::EnsureDesignBands(report);
        designerComponent.setReport(&report);
        window = std::make_unique<designer::TppDesignerWindow>(designerComponent, report);
        workspace = new TdaDataWorkspace(&report, [] { return QStringLiteral("korvel"); }, &window->DataPage());
        // Adding the workspace to the layout makes the Data page its parent, so the window deletes
        // it and the member is only a borrowed pointer.
        window->DataPage().layout()->addWidget(workspace);
        window->resize(1200, 900);
        window->show();
        // Events are later sent to positions worked out from the laid-out view, so the window must
        // really be up. A failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    TppDetailBand* detail() const { return qobject_cast<TppDetailBand*>(report.BandOfClass(TppDetailBand::staticMetaObject)); }

    // The workspace shows each data view in a subwindow whose widget is the list of its fields.
    // Null if the view has no such window.
    QTreeWidget* fieldsOf(TdaDataView* view) const
    {
        QMdiSubWindow* w = workspace->WindowOf(view);
        return w ? qobject_cast<QTreeWidget*>(w->widget()) : nullptr;
    }

    // What the list hands a drag of the fields shown as `names`.
    QMimeData* dragOf(TdaDataView* view, const QStringList& names) const
    {
        // The list is walked from the top, so the fields come in its order and not in that of
        // `names`. The view's window must be open. The caller owns the result and keeps it in a
        // unique_ptr.
        QTreeWidget* list = fieldsOf(view);
        QModelIndexList picked;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (names.contains(list->topLevelItem(i)->text(0)))
                picked << list->model()->index(i, 0);
        return list->model()->mimeData(picked);
    }

    // From the Data tab over the Design tab's tab, which brings the design
    // forward, then over the view at `micros` in the band's area; true when
    // the view takes the drag.
    bool dragOver(QMimeData* mime, const TppBand* band, QPoint micros, Qt::KeyboardModifiers mods = {})
    {
        // Starting from the Data tab makes sure that it is the drag that brings the design
        // forward.
        window->Tabs().setCurrentWidget(&window->DataPage());
        QTabBar* bar = window->Tabs().tabBar();
        const QPoint overTab = bar->tabRect(0).center();
        // The drag events are built by hand and sent straight to the widgets, so no drag of the
        // window system is involved.
        QDragEnterEvent enterBar(overTab, Qt::CopyAction, mime, Qt::LeftButton, mods);
        QApplication::sendEvent(bar, &enterBar);
        QDragMoveEvent overBar(overTab, Qt::CopyAction, mime, Qt::LeftButton, mods);
        QApplication::sendEvent(bar, &overBar);
        // The tab does not change within the event itself, so the event loop has to run, for three
        // seconds at most. If the design never comes forward, the drag counts as refused.
        if (!QTest::qWaitFor([&] { return window->Tabs().currentIndex() == 0; }, 3000))
            return false;
        const QPoint at = viewPos(band, micros);
        QWidget* vp = window->View().viewport();
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, mods);
        QApplication::sendEvent(vp, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, mods);
        QApplication::sendEvent(vp, &move);
        // Taking the enter alone is not enough; the view must accept the move at that place as
        // well.
        return enter.isAccepted() && move.isAccepted();
    }

    // `micros` counts from the band's own top, so the band's place in the scene is added before
    // the change to pixels. The result is whole pixels, so a position can shift slightly on the
    // way.
    QPoint viewPos(const TppBand* band, QPoint micros) const
    {
        return window->View().mapFromScene(QPointF(micros.x(), window->Scene().ItemOf(band)->AreaTop() + micros.y()));
    }

    // The drop is sent only if the view took the drag. The mime data stays with the caller, so the
    // same object can be dropped several times.
    bool dragAndDrop(QMimeData* mime, const TppBand* band, QPoint micros, Qt::KeyboardModifiers mods = {})
    {
        if (!dragOver(mime, band, micros, mods))
            return false;
        QDropEvent drop(QPointF(viewPos(band, micros)), Qt::CopyAction, mime, Qt::LeftButton, mods);
        QApplication::sendEvent(window->View().viewport(), &drop);
        return drop.isAccepted();
    }

    // The dashed outlines on the surface, in scene units.
    QList<QRectF> outlines() const
    {
        // The outlines are known by their dashed pen alone. They come in stacking order, and their
        // rectangles are in the item's own coordinates, which the tests compare directly with
        // places in the scene.
        QList<QRectF> out;
        for (QGraphicsItem* item : window->Scene().items(Qt::AscendingOrder))
            if (auto* rect = dynamic_cast<QGraphicsRectItem*>(item); rect && rect->pen().style() == Qt::DashLine)
                out << rect->rect();
        return out;
    }

    // The order of these members matters: they are destroyed from the bottom up, so the window
    // goes before the designer component and the report it refers to.
    TppReport report;
    TppDesigner designerComponent;
    TdaBDEQueryDataView* labels = nullptr;
    TdaBDEQueryDataView* notesView = nullptr;
    std::unique_ptr<designer::TppDesignerWindow> window;
    TdaDataWorkspace* workspace = nullptr;
};

TEST_F(FieldDrag, DropOnBandPlacesTheComponentTheFieldTypeAsksForBoundToTheField)
{
    const struct {
        const char* field;
        const QMetaObject* cls;
    } cases[] = {
        {"Call", &TppDBText::staticMetaObject},
        {"Remarks", &TppDBMemo::staticMetaObject},
        {"Photo", &TppDBImage::staticMetaObject},
    };
    // Drop positions are given in parts of the grid step, so the test does not depend on its size.
    const int grid = window->Scene().GridStep();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        QUndoStack& stack = window->Document().UndoStack();
        // The index is used here and not the count, because the undo at the end of each round
        // moves the index back but leaves the step on the stack.
        const int steps = stack.index();
        std::unique_ptr<QMimeData> mime(dragOf(notesView, {QString::fromLatin1(c.field)}));
        ASSERT_TRUE(mime);
        // Dropped off the grid, it lands on the grid point at or before the drop.
        ASSERT_TRUE(dragAndDrop(mime.get(), detail(), {3 * grid + grid / 3, grid + grid / 4}));
        // One component in each round, as the round before undid its own.
        ASSERT_EQ(detail()->Objects().size(), 1);
        TppCustomComponent* placed = detail()->Objects().first();
        // Compares the exact class; a component of a derived class would not pass.
        EXPECT_EQ(placed->metaObject(), c.cls);
        EXPECT_EQ(placed->DataPipeline(), notesView->Pipeline());
        EXPECT_EQ(placed->DataField(), QString::fromLatin1(c.field));
        EXPECT_EQ(QPoint(placed->mmLeft(), placed->mmTop()), QPoint(3 * grid, grid));
        EXPECT_GT(placed->mmWidth(), 0);
        EXPECT_GT(placed->mmHeight(), 0);
        EXPECT_TRUE(window->Scene().ItemOf(placed));
        // The dropped component becomes the selection, ready to be edited.
        EXPECT_EQ(window->Document().Selection(), QList<TppCustomComponent*>{placed});
        EXPECT_EQ(stack.index(), steps + 1);

        // Saved and read back, it still names the view's pipeline and the field.
        TppReport reloaded;
        // The copy has pipelines of its own, so names are compared below and not pointers.
        reloaded.LoadFromBytes(report.SaveToText());
        const TppBand* band = reloaded.BandOfClass(TppDetailBand::staticMetaObject);
        ASSERT_TRUE(band);
        ASSERT_EQ(band->Objects().size(), 1);
        const TppCustomComponent* copy = band->Objects().first();
        EXPECT_EQ(copy->metaObject(), c.cls);
        ASSERT_TRUE(copy->DataPipeline());
        EXPECT_EQ(copy->DataPipeline()->Name(), notesView->Pipeline()->Name());
        // The name of the view is checked too, as the pipeline belongs to it.
        EXPECT_EQ(copy->DataPipeline()->ParentComponent()->Name(), notesView->Name());
        EXPECT_EQ(copy->DataField(), QString::fromLatin1(c.field));

        stack.undo();
        EXPECT_TRUE(detail()->Objects().isEmpty());
        // The component's item must leave the surface together with the component.
        EXPECT_FALSE(window->Scene().ItemOf(placed));
    }
}

TEST_F(FieldDrag, TextWidthFollowsTheFieldsDisplayWidth)
{
    std::unique_ptr<QMimeData> mime(dragOf(labels, {QStringLiteral("Call"), QStringLiteral("Country")}));
    ASSERT_TRUE(dragAndDrop(mime.get(), detail(), {0, 0}));
    ASSERT_EQ(detail()->Objects().size(), 2);
    // Call holds 12 characters, Country 40.
    const TppCustomComponent* call = detail()->Objects()[0];
    const TppCustomComponent* country = detail()->Objects()[1];
    // More than 1000 units for each of the 12 characters, a lower bound that does not tie the test
    // to a font.
    EXPECT_GT(call->mmWidth(), 12 * 1000);
    // 40 / 12 is about 3.33, so a ratio from roughly 2.93 to 3.73 passes. That leaves room for
    // rounding and for a fixed margin in the width.
    EXPECT_NEAR(double(country->mmWidth()) / call->mmWidth(), 40.0 / 12, 0.4);
}

TEST_F(FieldDrag, SeveralFieldsGoOneBelowAnotherOrWithShiftSideBySideAsOneStep)
{
    const int grid = window->Scene().GridStep();
    QUndoStack& stack = window->Document().UndoStack();
    const int steps = stack.count();
    // Kept to show that undo gives back the band's height as well as taking the components away.
    const int bandHeight = detail()->mmHeight();
    // Prefix is named first on purpose: the drag follows the list, where it comes last.
    std::unique_ptr<QMimeData> mime(
        dragOf(labels, {QStringLiteral("Prefix"), QStringLiteral("Call"), QStringLiteral("Country")}));
    ASSERT_TRUE(dragAndDrop(mime.get(), detail(), {grid, grid}));
    const QList<TppCustomComponent*> below = detail()->Objects();
    ASSERT_EQ(below.size(), 3);
    // In the list's order, each under the one before, left edges aligned.
    EXPECT_EQ(below[0]->DataField(), "Call");
    EXPECT_EQ(below[1]->DataField(), "Country");
    EXPECT_EQ(below[2]->DataField(), "Prefix");
    QSet<QString> names;
    for (int i = 0; i < 3; ++i) {
        // Lower case, so that two names differing only in case count as the same and make the set
        // smaller than three.
        names.insert(below[i]->Name().toLower());
        EXPECT_EQ(below[i]->mmLeft(), grid);
        if (i > 0) {
            EXPECT_GE(below[i]->mmTop(), below[i - 1]->mmTop() + below[i - 1]->mmHeight());
        }
    }
    EXPECT_EQ(names.size(), 3);
    // The band grew to hold them.
    EXPECT_GE(detail()->mmHeight(), below[2]->mmTop() + below[2]->mmHeight());
    EXPECT_EQ(stack.count(), steps + 1);
    stack.undo();
    EXPECT_TRUE(detail()->Objects().isEmpty());
    EXPECT_EQ(detail()->mmHeight(), bandHeight);

    // The undone step is replaced by this one, which is why the count below is again just one
    // above the start.
    ASSERT_TRUE(dragAndDrop(mime.get(), detail(), {grid, 0}, Qt::ShiftModifier));
    const QList<TppCustomComponent*> across = detail()->Objects();
    ASSERT_EQ(across.size(), 3);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(across[i]->mmTop(), 0);
        // Each field begins at or after the right edge of the one before, so none overlap.
        EXPECT_GE(across[i]->mmLeft(), across[i - 1]->mmLeft() + across[i - 1]->mmWidth());
    }
    EXPECT_EQ(stack.count(), steps + 1);
}

TEST_F(FieldDrag, WhileDraggingOutlinesShowWhereTheFieldsWillLand)
{
    const int grid = window->Scene().GridStep();
    std::unique_ptr<QMimeData> mime(dragOf(labels, {QStringLiteral("Call"), QStringLiteral("Country")}));
    // Half a step off the grid in both directions, so the outlines have to show the snapped place
    // and not the pointer's.
    const QPoint at(2 * grid + grid / 2, grid / 2);
    ASSERT_TRUE(dragOver(mime.get(), detail(), at));
    // Kept for the comparison with what the second drag really places.
    const QList<QRectF> shown = outlines();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(detail()->Objects().isEmpty());
    // Leaving the view takes them away; coming back shows them again.
    QDragLeaveEvent leave;
    QApplication::sendEvent(window->View().viewport(), &leave);
    EXPECT_TRUE(outlines().isEmpty());
    // Goes through the whole drag again, from the Data tab to the drop at the same point.
    ASSERT_TRUE(dragAndDrop(mime.get(), detail(), at));
    EXPECT_TRUE(outlines().isEmpty());
    ASSERT_EQ(detail()->Objects().size(), 2);
    const qreal top = window->Scene().ItemOf(detail())->AreaTop();
    for (int i = 0; i < 2; ++i) {
        const TppCustomComponent* c = detail()->Objects()[i];
        // A component's position counts from its band, an outline's from the scene, hence the
        // added band top. The match is exact: the preview is the final size and place.
        EXPECT_EQ(shown[i], QRectF(c->mmLeft(), top + c->mmTop(), c->mmWidth(), c->mmHeight()));
    }
}

// Counts the data components the class registry makes while it lives.
class CountedDataComponents {
public:
    // Puts a counting factory in the registry for each of the three data components. The factories
    // hold `this`, so they must be gone before the object is. Only components made through the
    // registry are counted.
    CountedDataComponents()
    {
        for (const QMetaObject* cls : kClasses)
            RegisterClass(*cls, [this, cls] {
                ++made;
                return qobject_cast<TppComponent*>(cls->newInstance(Q_ARG(QObject*, nullptr)));
            });
    }
    // Registers the classes again without a factory of their own, so later tests are not left with
    // one that points at a dead counter.
    ~CountedDataComponents()
    {
        for (const QMetaObject* cls : kClasses)
            RegisterClass(*cls);
    }
    int made = 0;

private:
    // Both the constructor and the destructor go through this list, so a class added here is
    // counted and put back alike.
    static constexpr const QMetaObject* kClasses[] = {&TppDBText::staticMetaObject, &TppDBMemo::staticMetaObject,
                                                      &TppDBImage::staticMetaObject};
};

TEST_F(FieldDrag, MovingTheDragBuildsNoComponentOnlyTheDropDoesAsOneUndoableStep)
{
    const int grid = window->Scene().GridStep();
    // A band that already holds many components, each field of the view a few times over.
    QStringList every;
    for (int i = 0; i < fieldsOf(labels)->topLevelItemCount(); ++i)
        every << fieldsOf(labels)->topLevelItem(i)->text(0);
    std::unique_ptr<QMimeData> all(dragOf(labels, every));
    // Four drops of the view's three fields give the twelve components asked for below.
    for (int row = 0; row < 4; ++row)
        ASSERT_TRUE(dragAndDrop(all.get(), detail(), {row * grid, 0}, Qt::ShiftModifier));
    const QList<TppCustomComponent*> before = detail()->Objects();
    ASSERT_GE(before.size(), 12);

    // Created only after the band is filled, so those components do not count.
    CountedDataComponents counted;
    std::unique_ptr<QMimeData> mime(dragOf(notesView, {QStringLiteral("Call"), QStringLiteral("Remarks"),
                                                       QStringLiteral("Photo")}));
    QPoint at(grid / 2, grid / 2);
    ASSERT_TRUE(dragOver(mime.get(), detail(), at));
    QWidget* vp = window->View().viewport();
    for (int step = 0; step < 60; ++step) {
        // The pointer wanders right by a third of a step each time and goes up and down over six
        // heights, so it passes over occupied and free places.
        at = QPoint(at.x() + grid / 3, (step % 6) * grid / 4);
        // Side by side and below in turn; the last move, like the drop, without shift.
        const Qt::KeyboardModifiers mods = step % 2 ? Qt::NoModifier : Qt::ShiftModifier;
        // Sent straight to the view, which already has the drag from dragOver().
        QDragMoveEvent move(viewPos(detail(), at), Qt::CopyAction, mime.get(), Qt::LeftButton, mods);
        QApplication::sendEvent(vp, &move);
        ASSERT_TRUE(move.isAccepted());
        // The outlines are replaced with each move; if they piled up there would soon be more than
        // three.
        ASSERT_EQ(outlines().size(), 3);
    }
    EXPECT_EQ(counted.made, 0);
    // Taken after step 59, an odd one and so without shift. With an odd number of steps the last
    // move would have shift, and the layout would differ from the drop's.
    const QList<QRectF> shown = outlines();

    // dragAndDrop() would start a new drag from the Data tab; here the drop must follow the last
    // move directly.
    QDropEvent drop(QPointF(viewPos(detail(), at)), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &drop);
    ASSERT_TRUE(drop.isAccepted());
    EXPECT_EQ(counted.made, 3);
    const QList<TppCustomComponent*> after = detail()->Objects();
    ASSERT_EQ(after.size(), before.size() + 3);
    const qreal top = window->Scene().ItemOf(detail())->AreaTop();
    auto bounds = [&](const TppCustomComponent* c) {
        return QRectF(c->mmLeft(), top + c->mmTop(), c->mmWidth(), c->mmHeight());
    };
    QList<QRectF> placed;
    // New components are appended after the old ones, so everything from the old size on came from
    // this drop.
    for (const TppCustomComponent* c : after.mid(before.size()))
        placed << bounds(c);
    EXPECT_EQ(placed, shown);

    // One step takes the three away and puts the same three back.
    QUndoStack& stack = window->Document().UndoStack();
    stack.undo();
    // Compares pointers: the components from before the drop are still the same objects.
    EXPECT_EQ(detail()->Objects(), before);
    stack.redo();
    EXPECT_EQ(detail()->Objects(), after);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bounds(after[before.size() + i]), shown[i]);
    // Still three after undo and redo, so redo brings the dropped components back and does not
    // build new ones.
    EXPECT_EQ(counted.made, 3);
}

TEST_F(FieldDrag, DropsWithoutKnownFieldsAreRefused)
{
    QMimeData foreign;
    // The text matches a field name, but plain text does not make a dragged field.
    foreign.setText(QStringLiteral("Call"));
    EXPECT_FALSE(dragAndDrop(&foreign, detail(), {0, 0}));
    QMimeData unknown;
    // The right format this time, with a pipeline the report does not have.
    designer::SetDraggedFields(unknown, {{QStringLiteral("plNoSuchPipeline"), QStringLiteral("Call")}});
    EXPECT_FALSE(dragAndDrop(&unknown, detail(), {0, 0}));
    EXPECT_TRUE(detail()->Objects().isEmpty());
    // A refused drop must not leave an empty step to undo either.
    EXPECT_EQ(window->Document().UndoStack().count(), 0);
}

TEST_F(FieldDrag, ReportPipelineChosenInTheReportMenuRunsTheDetailBandOverItsRecords)
{
    std::unique_ptr<QMimeData> mime(dragOf(labels, {QStringLiteral("Call")}));
    ASSERT_TRUE(dragAndDrop(mime.get(), detail(), {0, 0}));
    // Hidden before the menu is first filled, so Query_Notes must be missing from it.
    notesView->Pipeline()->setVisible(false);
    auto* menu = window->findChild<QMenu*>(QStringLiteral("menuReportData"));
    ASSERT_TRUE(menu);
    // The menu fills itself when it is about to show, so the signal is sent by hand. An asterisk
    // in front marks the checked entry.
    auto choices = [&] {
        emit menu->aboutToShow();
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isChecked() ? QStringLiteral("*") : QString()) + a->text();
        return out;
    };
    // Works on the entries of the last filling, so choices() has to be called before the first
    // use.
    auto choose = [&](const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                a->trigger();
    };
    // The hidden pipeline is not offered.
    EXPECT_EQ(choices(), (QStringList{"*(none)", "Query_QSLLabels"}));
    const QStringList calls{"DL1ABC", "G4XYZ", "K1O'B", "F5AAA", "JA1ZZZ", "EA3QQ"};
    // Without a pipeline on the report the detail band does not run over the records, although the
    // text in it is bound to one.
    EXPECT_NE(printed(report, QStringLiteral("Call")), calls);

    QUndoStack& stack = window->Document().UndoStack();
    // From here on the report prints one Call for each of the six records.
    choose(QStringLiteral("Query_QSLLabels"));
    EXPECT_EQ(report.DataPipeline(), labels->Pipeline());
    EXPECT_EQ(choices(), (QStringList{"(none)", "*Query_QSLLabels"}));
    EXPECT_EQ(printed(report, QStringLiteral("Call")), calls);

    stack.undo();
    EXPECT_EQ(report.DataPipeline(), nullptr);
    EXPECT_NE(printed(report, QStringLiteral("Call")), calls);
    stack.redo();
    EXPECT_EQ(report.DataPipeline(), labels->Pipeline());
    EXPECT_EQ(printed(report, QStringLiteral("Call")), calls);

    // Each choice is its own step.
    choose(QStringLiteral("(none)"));
    EXPECT_EQ(report.DataPipeline(), nullptr);
    stack.undo();
    EXPECT_EQ(report.DataPipeline(), labels->Pipeline());
}

TEST_F(FieldDrag, EditToolBarChoosesTheReportsPipelineWhenNothingIsSelected)
{
    designer::TppEditToolBar& bar = window->EditToolBar();
    // With nothing selected the bar turns to the report itself.
    window->Document().ClearSelection();
    EXPECT_TRUE(bar.EditsReport());
    EXPECT_EQ(bar.Kind(), 3);
    QComboBox* box = bar.PipelineBox();
    QStringList offered;
    for (int i = 0; i < box->count(); ++i)
        offered << box->itemText(i);
    // The empty entry at the top stands for no pipeline and is current at first, as the report has
    // none yet.
    EXPECT_EQ(offered, (QStringList{"", "Query_QSLLabels", "Query_Notes"}));
    EXPECT_EQ(box->currentIndex(), 0);

    QUndoStack& stack = window->Document().UndoStack();
    box->setCurrentIndex(2);
    // Setting the index in code does not emit activated(), which Qt keeps for a choice by the
    // user, so the signal is sent by hand.
    emit box->activated(2);
    EXPECT_EQ(report.DataPipeline(), notesView->Pipeline());
    box->setCurrentIndex(1);
    emit box->activated(1);
    EXPECT_EQ(report.DataPipeline(), labels->Pipeline());
    // Two choices, two steps; undoing the second must lead back to Query_Notes and not to an empty
    // box.
    EXPECT_EQ(stack.count(), 2);
    stack.undo();
    EXPECT_EQ(report.DataPipeline(), notesView->Pipeline());
    // The box follows the undo.
    EXPECT_EQ(box->currentText(), "Query_Notes");

    // With a component selected the bar edits the component again.
    std::unique_ptr<QMimeData> mime(dragOf(labels, {QStringLiteral("Call")}));
    ASSERT_TRUE(dragAndDrop(mime.get(), detail(), {0, 0}));
    EXPECT_FALSE(bar.EditsReport());
    EXPECT_EQ(bar.Kind(), 2);
    // The box now shows the pipeline of the dropped text, while the report's own is still
    // Query_Notes.
    EXPECT_EQ(box->currentText(), "Query_QSLLabels");
}

}  // namespace
