// The check box components in the designer, as they are: registered before
// any window, on the palettes with their images, placed from their buttons,
// their pick list on the edit toolbar, their popup items with check marks,
// their design image following each change, and saved and loaded back.
#include "surfacekit.h"

#include "designerrun.h"

#include "myChkBox.h"
#include "myChkDlg.h"

#include "core/commands.h"
#include "core/palettes.h"
#include "panels/edittoolbar.h"
#include "panels/palettebar.h"
#include "panels/paletteimages.h"
#include "panels/popuppresenter.h"
#include "panels/propertypanel.h"
#include "surface/tool.h"

#include "report/designer/designer.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Flattens a menu to one list in menu order, with "-" for a separator, so a single comparison
// checks which items are there, their order and their grouping. It takes object names, not texts:
// the settings item is named "Settings" but shows "Settings...".
QStringList actionNames(const QMenu& menu)
{
    QStringList out;
    for (QAction* a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}

// Null when no action has the name. The popup test relies on that to show that a box lacks an
// item.
QAction* menuItem(const QMenu& menu, const QString& name)
{
    for (QAction* a : menu.actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// What the component paints, on a whitened canvas of its own size.
QImage paintedAlone(TppCustomComponent* c)
{
    // QImage equality covers size and format as well as pixels, so this image can equal an item's
    // design image only when both are RGB32 and of the same pixel size.
    QImage image(QSize(c->spWidth(), c->spHeight()), QImage::Format_RGB32);
    // A new QImage holds undefined pixels. Without the fill, the places the component leaves
    // unpainted would differ from run to run.
    image.fill(Qt::white);
    QPainter canvas(&image);
    c->PaintDesignImage(canvas);
    return image;
}

// Tells whether a mark or frame was drawn at all. The limit of 100 lies well below the light
// grounds used here: white has a grey value of 255 and yellow 215, while black strokes have 0.
bool hasDarkPixels(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

// A box of the class placed on the detail band as the palette places it.
template <class Box>
Box* placeBox(Surface& s, QRect rect = {})
{
    // The template argument gives both the class name to place and the type to cast to, so the two
    // can't disagree. The result is null if nothing was placed or if the object is of another
    // class, and callers assert on it. A rectangle without width and height leaves the box at its
    // own size, 6350 by 6350.
    return qobject_cast<Box*>(
        s.scene.Tool().Place(QString::fromLatin1(Box::staticMetaObject.className()), s.layout.detail, rect));
}

// Delivers one mouse event straight to the viewport, where a graphics view takes its mouse input.
// sendEvent returns after the event is handled, so the effects can be checked on the next line.
// `button` is the one that changed and `buttons` those still held afterwards, which is why a
// release passes NoButton.
void sendMouse(designer::TppDesignView& view, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWidget* vp = view.viewport();
    QMouseEvent e(type, QPointF(pos), QPointF(vp->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
}

// The least a designer's host has to answer: saving does nothing, Save As and Open report that
// they did not happen, and a new report is the same object with its layout cleared, so pointers to
// the report stay valid.
struct Host : designer::TppDesignerHost {
    void SaveReport(TppReport&) override {}
    bool SaveReportAs(TppReport&, QWidget*) override { return false; }
    bool OpenReport(TppReport&, QWidget*) override { return false; }
    void NewReport(TppReport& report) override { report.ClearLayout(); }
    QString ReportName() const override { return QStringLiteral("Boxes"); }
};

}  // namespace

TEST(CheckBoxes, SitLastOnTheirPalettesWithTheirOwnImages)
{
    QMainWindow window;
    designer::TppPaletteBars bars(&window);
    for (const char* palette : {designer::kStandardPalette, designer::kDataPalette}) {
        // The list keeps the order of registration. The program registers the check boxes after
        // the designer's own components, so they are expected at the end of their palettes.
        const QList<TppPaletteEntry> entries = designer::PaletteEntriesOf(QString::fromLatin1(palette));
        // last() on an empty list is undefined, so the test stops here if the palette has no
        // entries.
        ASSERT_FALSE(entries.isEmpty());
        const QString last = QString::fromLatin1(entries.last().ComponentClass->className());
        EXPECT_EQ(last, QString::fromLatin1(palette) == designer::kStandardPalette ? "TmyCheckBox" : "TmyDBCheckBox");
        QAction* button = bars.ActionFor(last);
        ASSERT_NE(button, nullptr);
        // The hint is the class name without its "Tmy" prefix.
        EXPECT_EQ(button->toolTip(), last == "TmyCheckBox" ? "CheckBox" : "DBCheckBox");
        // The image path is built from the upper-case class name: TmyCheckBox gives
        // ":/palette/TMYCHECKBOX.png", and its mask ":/palette/TMYCHECKBOXMASK.png".
        EXPECT_EQ(designer::PaletteImagePath(last), ":/palette/" + last.toUpper() + ".png");
        EXPECT_EQ(designer::PaletteImagePath(last, true), ":/palette/" + last.toUpper() + "MASK.png");
    }
}

TEST(CheckBoxes, PlacedFromTheirPaletteButtonsByAClickOnTheBand)
{
    // Layout and host come before the designer because it is given pointers to both. Locals are
    // destroyed in reverse order, so the designer goes first.
    fixture::Layout layout;
    Host host;
    TppDesigner designer;
    designer.setReport(&layout.report);
    designer.setHost(&host);
    // The edit toolbar has a different kind for the two boxes, so the expected kind goes with the
    // class.
    const struct {
        const char* cls;
        int editKind;
    } cases[] = {{"TmyCheckBox", 4}, {"TmyDBCheckBox", 2}};
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.cls);
            QAction* button = w.Palettes().ActionFor(QString::fromLatin1(c.cls));
            ASSERT_NE(button, nullptr);
            // Triggering the button arms the tool. It stays down until the click on the band has
            // placed a component, and then comes up again.
            button->trigger();
            EXPECT_TRUE(button->isChecked());
            // On the grid, away from the fixture's components.
            const QPoint at(6350, 12700);
            // Model positions count from the top left of the band in thousandths of a millimetre.
            // Adding the band's AreaTop gives scene coordinates, and the view turns those into the
            // viewport pixels a mouse event needs.
            const QPoint pos =
                w.View().mapFromScene(QPointF(at.x(), w.Scene().ItemOf(layout.detail)->AreaTop() + at.y()));
            sendMouse(w.View(), QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
            sendMouse(w.View(), QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
            EXPECT_FALSE(button->isChecked());
            // Placing also selects the new box and nothing else, and the edit toolbar takes its
            // kind from that selection.
            ASSERT_EQ(w.Document().Selection().size(), 1);
            TppCustomComponent* box = w.Document().Selection().first();
            EXPECT_EQ(QString::fromLatin1(box->metaObject()->className()), c.cls);
            EXPECT_EQ(box->ParentComponent(), layout.detail);
            // A quarter inch square from its constructor, where clicked.
            EXPECT_EQ(designer::BoundsOf(box), QRect(at, QSize(6350, 6350)));
            // The link holds both ways: the scene finds the item of the box, and the box knows the
            // item that shows it.
            EXPECT_EQ(box->DesignControl(), w.Scene().ItemOf(box));
            EXPECT_EQ(w.EditToolBar().Kind(), c.editKind);
            // Takes the box away again, so the next class is placed by a click on the same, now
            // empty, spot.
            w.Document().UndoStack().undo();
            // The box is out of the report but its name is still read, which counts on the undone
            // step keeping the component alive for a redo.
            EXPECT_EQ(layout.report.FindComponent(box->Name()), nullptr);
        }
    });
}

TEST(CheckBoxes, ThePickListEditsStyleAndFollowsEveryChange)
{
    Surface s;
    auto* box = placeBox<TmyCheckBox>(s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(QSize(box->mmWidth(), box->mmHeight()), QSize(6350, 6350));
    // Made after the box was placed and selected, so the toolbar has to read the current selection
    // when it is built and can't wait for a selection change.
    designer::TppEditToolBar bar(s.document);
    EXPECT_EQ(bar.Kind(), 4);
    EXPECT_EQ(fixture::ItemTexts(bar.PickList()),
              QStringList({"Checkmark and Box", "X and Box", "Checkmark only", "X only"}));
    EXPECT_EQ(bar.PickList()->currentIndex(), 0);
    EXPECT_EQ(bar.PickList()->toolTip(), "Checkbox Styles");
    // A combo box sends activated() when a user picks an entry, not when code sets the index. The
    // signal is therefore sent by hand after the index is set.
    bar.PickList()->setCurrentIndex(3);
    emit bar.PickList()->activated(3);
    // The entries stand in the order of the style values, so index 3, "X only", is csXMark and
    // index 2, "Checkmark only", is csCheckMark.
    EXPECT_EQ(box->Style(), components::csXMark);
    // The component tells the designer of changes made elsewhere: undo, or
    // a write of its own.
    s.document.UndoStack().undo();
    EXPECT_EQ(bar.PickList()->currentIndex(), 0);
    box->setStyle(components::csCheckMark);
    EXPECT_EQ(bar.PickList()->currentIndex(), 2);
}

TEST(CheckBoxes, PopupItemsShowTheBoxsFlagsAndEachClickIsOneStep)
{
    // After the separator the items stand in alphabetical order. Checked belongs to the plain box
    // alone and Settings to the data box alone; the other items are shared.
    const QStringList plainItems = {"BringToFront", "SendToBack", "-", "Checked", "Position", "ReprintOnOverFlow",
                                    "ShiftWithParent", "Transparent", "Visible"};
    const QStringList dataItems = {"BringToFront", "SendToBack", "-", "Position", "ReprintOnOverFlow", "Settings",
                                   "ShiftWithParent", "Transparent", "Visible"};
    const struct {
        const char* cls;
        QStringList items;
    } classes[] = {{"TmyCheckBox", plainItems}, {"TmyDBCheckBox", dataItems}};
    const char* flags[] = {"Checked", "ReprintOnOverFlow", "ShiftWithParent", "Transparent", "Visible"};
    for (const auto& c : classes) {
        SCOPED_TRACE(c.cls);
        Surface s;
        TppCustomComponent* box = s.scene.Tool().Place(QString::fromLatin1(c.cls), s.layout.detail, {});
        ASSERT_NE(box, nullptr);
        // Sets the flags to a mix of on and off, so the clicks below are tried in both directions.
        box->setReprintOnOverFlow(true);
        box->setTransparent(true);
        if (auto* plain = qobject_cast<TmyCheckBox*>(box))
            plain->setChecked(false);
        // Makes the placed and preset box the starting point. Otherwise the undo loop at the end
        // would go on to remove the box and could not give back `before`.
        s.document.UndoStack().clear();
        const QByteArray before = s.layout.report.SaveToText();
        for (const char* flag : flags) {
            SCOPED_TRACE(flag);
            auto menu = BuildComponentMenu(s.document, box, nullptr);
            EXPECT_EQ(actionNames(*menu), c.items);
            QAction* item = menuItem(*menu, QString::fromLatin1(flag));
            // The data box has no Checked item. For that flag it is enough that the lookup finds
            // nothing, and no click follows.
            if (!c.items.contains(flag)) {
                EXPECT_EQ(item, nullptr);
                continue;
            }
            ASSERT_NE(item, nullptr);
            const bool value = box->property(flag).toBool();
            EXPECT_TRUE(item->isCheckable());
            EXPECT_EQ(item->isChecked(), value);
            EXPECT_EQ(item->text(), QString::fromLatin1(flag));
            // The index counts the steps now applied. It must grow by exactly one for each click,
            // so the plain box goes from 0 to 5 and the data box from 0 to 4.
            const int steps = s.document.UndoStack().index();
            item->trigger();
            EXPECT_EQ(box->property(flag).toBool(), !value);
            EXPECT_EQ(s.document.UndoStack().index(), steps + 1);
        }
        auto menu = BuildComponentMenu(s.document, box, nullptr);
        if (QAction* settings = menuItem(*menu, QStringLiteral("Settings"))) {
            EXPECT_FALSE(settings->isCheckable());
            EXPECT_EQ(settings->text(), "Settings...");
        }
        while (s.document.UndoStack().canUndo())
            s.document.UndoStack().undo();
        EXPECT_EQ(s.layout.report.SaveToText(), before);
    }
}

TEST(CheckBoxes, TheSettingsDialogFromThePopupIsOneStep)
{
    Surface s;
    auto* box = placeBox<TmyDBCheckBox>(s);
    ASSERT_NE(box, nullptr);
    s.document.UndoStack().clear();
    const QByteArray before = s.layout.report.SaveToText();
    // Cancel comes first: the count of one after OK then also shows that the cancelled dialog left
    // no step behind.
    const struct {
        int result;
        bool changes;
    } answers[] = {{components::TfrmChkDlg::mrCancel, false}, {components::TfrmChkDlg::mrOK, true}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.result);
        auto menu = BuildComponentMenu(s.document, box, nullptr);
        QAction* settings = menuItem(*menu, QStringLiteral("Settings"));
        ASSERT_NE(settings, nullptr);
        // The settings item opens a modal dialog and does not return until it closes. The answer
        // is therefore queued beforehand and runs inside the dialog's own event loop, while the
        // locals captured by reference are still alive.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<components::TfrmChkDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The same values are entered before Cancel and before OK, so the cancelled round
            // shows that entered values are dropped.
            dialog->SetSelectedStyle(components::csXInBox);
            dialog->SetTrueText(QStringLiteral("Y"));
            dialog->SetFalseText(QStringLiteral("N"));
            dialog->done(a.result);
        });
        settings->trigger();
        EXPECT_EQ(s.document.UndoStack().count(), a.changes ? 1 : 0);
    }
    EXPECT_EQ(box->Style(), components::csXInBox);
    EXPECT_EQ(box->BooleanTrue(), "Y");
    EXPECT_EQ(box->BooleanFalse(), "N");
    // Style, true text and false text were changed together, and a single undo must bring back all
    // three.
    s.document.UndoStack().undo();
    EXPECT_EQ(s.layout.report.SaveToText(), before);
}

TEST(CheckBoxes, TheDesignImageFollowsEachChangeAndItsUndo)
{
    Surface s;
    auto* box = placeBox<TmyCheckBox>(s);
    ASSERT_NE(box, nullptr);
    designer::TppComponentItem* item = s.scene.ItemOf(box);
    ASSERT_NE(item, nullptr);
    designer::TppEditToolBar bar(s.document);
    const QSize size(box->spWidth(), box->spHeight());
    const QImage checkInBox = item->DesignImage(size);
    // Two blank images would be equal too, so the comparison below means something only once a
    // mark is known to be there.
    EXPECT_TRUE(hasDarkPixels(checkInBox));
    EXPECT_EQ(checkInBox, paintedAlone(box));

    // Each step: what the surface shows is what the box paints now.
    const std::function<void()> steps[] = {
        [&] { emit bar.PickList()->activated(3); },  // X only
        [&] { box->setColor(Qt::yellow); },
        [&] {
            // The menu owns its actions, so it is held in a local while the action runs. This step
            // goes through the popup; the ones before it went through the pick list and a direct
            // write to the component.
            auto menu = BuildComponentMenu(s.document, box, nullptr);
            menuItem(*menu, QStringLiteral("Checked"))->trigger();  // an unchecked mark: the ground alone
        },
    };
    // Starts with the first image so each step is compared with the one before it. An image left
    // over from an earlier state would then be noticed.
    QList<QImage> shown = {checkInBox};
    for (const auto& step : steps) {
        step();
        // A change only marks the image as stale. It is painted again when next asked for, and
        // asking clears the mark.
        EXPECT_TRUE(box->DesignImageStale());
        const QImage image = item->DesignImage(size);
        EXPECT_FALSE(box->DesignImageStale());
        EXPECT_EQ(image, paintedAlone(box));
        EXPECT_NE(image, shown.last());
        shown << image;
    }
    // The mark is gone after the last step, so the middle of the box shows the yellow ground set
    // in the step before.
    EXPECT_EQ(shown.last().pixelColor(size.width() / 2, size.height() / 2), QColor(Qt::yellow));
    box->setColor(Qt::white);
    s.document.UndoStack().clear();

    // Nothing is painted anew while the report generates.
    const QImage before = item->DesignImage(size);
    // While the report generates, a change to the box must leave the design image as it was:
    // `before` shows an unchecked box and is still returned after the box is checked.
    s.layout.report.setGenerating(true);
    box->setChecked(true);
    EXPECT_EQ(item->DesignImage(size), before);
    s.layout.report.setGenerating(false);
    // The box already holds this value. It is written again once generating has ended, and from
    // then on the image shows the mark.
    box->setChecked(true);
    EXPECT_NE(item->DesignImage(size), before);
}

TEST(CheckBoxes, ATransparentBoxIsCombinedWithTheBandByAnd)
{
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        Surface s;
        auto* shape = new TppShape;
        shape->setName(QStringLiteral("ppShape1"));
        // Pure red makes the AND easy to tell: white over red gives red, and black over red stays
        // black. The shape is inserted before the box, so it lies beneath it, and it covers the
        // box fully, which ends at 12700 + 6350 = 19050 in both directions.
        shape->Brush()->setColor(QColor(255, 0, 0));
        shape->SetBounds(0, 0, 50800, 20000);
        s.layout.detail->InsertChild(0, shape);
        auto* box = placeBox<TmyCheckBox>(s, QRect(12700, 12700, 0, 0));
        ASSERT_NE(box, nullptr);
        box->setTransparent(transparent);
        // Placing left the box selected. Without this, selection marks could be drawn over the
        // pixels compared below.
        s.document.ClearSelection();
        // The box's area, clear of the label, rendered at one pixel per
        // screen pixel.
        const QSize size(box->spWidth(), box->spHeight());
        const QRectF area(box->mmLeft(), s.scene.ItemOf(s.layout.detail)->AreaTop() + box->mmTop(), box->mmWidth(),
                          box->mmHeight());
        QImage shown(size, QImage::Format_RGB32);
        shown.fill(Qt::black);
        {
            // The inner block ends the painter before the pixels of its image are read.
            QPainter p(&shown);
            s.scene.render(&p, QRectF(shown.rect()), area);
        }
        const QImage own = s.scene.ItemOf(box)->DesignImage(size);
        // An image without a mark would test the ground alone.
        ASSERT_TRUE(hasDarkPixels(own));
        int differ = 0;
        // Inside the dotted frame.
        for (int y = 1; y < size.height() - 1; ++y)
            for (int x = 1; x < size.width() - 1; ++x) {
                // An opaque box shows its own pixels. A transparent one is ANDed with the red
                // beneath: 0xffffff & 0xff0000 gives 0xff0000, while a black 0x000000 stays
                // 0x000000.
                const QRgb expected = transparent ? (own.pixel(x, y) & qRgb(255, 0, 0)) : own.pixel(x, y);
                // The mask drops the top byte, which carries no colour in RGB32. Differing pixels
                // are counted, so a failure gives one number and not a message per pixel.
                differ += (shown.pixel(x, y) & 0xffffff) != (expected & 0xffffff);
            }
        EXPECT_EQ(differ, 0);
    }
}

TEST(CheckBoxes, SavedAndLoadedBackThroughTheFileMenu)
{
    fixture::Layout layout;
    Host host;
    TppDesigner designer;
    designer.setReport(&layout.report);
    designer.setHost(&host);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("boxes.rtm"));
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        designer::TppDesignerPrompts prompts;
        // Answers the question about unsaved changes in code, where the real prompt would wait for
        // a user. An error message counts as a test failure.
        prompts.AskSave = [](QWidget*, const QString&) { return designer::TppDesignerPrompts::Discard; };
        prompts.ShowError = [](QWidget*, const QString& m) { ADD_FAILURE() << m.toStdString(); };
        w.SetPrompts(prompts);
        auto* plain = qobject_cast<TmyCheckBox*>(
            w.Scene().Tool().Place(QStringLiteral("TmyCheckBox"), layout.detail, QRect(6350, 12700, 0, 0)));
        auto* data = qobject_cast<TmyDBCheckBox*>(
            w.Scene().Tool().Place(QStringLiteral("TmyDBCheckBox"), layout.detail, QRect(19050, 12700, 0, 0)));
        ASSERT_TRUE(plain && data);
        // Written by name through the document, so these are ordinary edits. Enum and pointer
        // values are wrapped with fromValue to keep their types inside the variant.
        w.Document().SetProperty({plain}, "Style", QVariant::fromValue(components::csXMark));
        w.Document().SetProperty({plain}, "Checked", false);
        w.Document().SetProperty({data}, "DataPipeline", QVariant::fromValue(layout.pipeline.get()));
        w.Document().SetProperty({data}, "DataField", QStringLiteral("Route"));
        w.Document().SetProperty({data}, "BooleanTrue", QStringLiteral("Y"));
        const QByteArray saved = layout.report.SaveToText();
        // The names are copied because the new report below drops both components. After that the
        // old pointers must not be used, and the boxes are looked up again by name.
        const QString plainName = plain->Name();
        const QString dataName = data->Name();
        ASSERT_TRUE(w.SaveToFile(file));

        w.NewReport();
        // Shows that the layout was emptied, so what is found after loading comes from the file.
        EXPECT_EQ(layout.report.FindComponent(plainName), nullptr);
        ASSERT_TRUE(w.LoadFromFile(file));
        EXPECT_EQ(layout.report.SaveToText(), saved);
        auto* plainBack = qobject_cast<TmyCheckBox*>(layout.report.FindComponent(plainName));
        auto* dataBack = qobject_cast<TmyDBCheckBox*>(layout.report.FindComponent(dataName));
        ASSERT_TRUE(plainBack && dataBack);
        EXPECT_EQ(plainBack->Style(), components::csXMark);
        EXPECT_FALSE(plainBack->Checked());
        // The template refers to the pipeline without containing it, so loading has to find the
        // very same object again.
        EXPECT_EQ(dataBack->DataPipeline(), layout.pipeline.get());
        EXPECT_EQ(dataBack->BooleanTrue(), "Y");
        // On the surface again, with their design images and menus.
        for (TppCustomComponent* box : {static_cast<TppCustomComponent*>(plainBack),
                                        static_cast<TppCustomComponent*>(dataBack)}) {
            ASSERT_NE(w.Scene().ItemOf(box), nullptr);
            EXPECT_EQ(box->DesignControl(), w.Scene().ItemOf(box));
            EXPECT_EQ(w.Scene().ItemOf(box)->DesignImage(QSize(box->spWidth(), box->spHeight())), paintedAlone(box));
        }
        auto menu = BuildComponentMenu(w.Document(), plainBack, nullptr);
        ASSERT_NE(menuItem(*menu, QStringLiteral("Checked")), nullptr);
        EXPECT_FALSE(menuItem(*menu, QStringLiteral("Checked"))->isChecked());
    });
}

TEST(CheckBoxes, TheInspectorListsWhatEachBoxPublishesAndEditsStyleByName)
{
    // The inspector shows a position in report units as Left, not the stored mmLeft or the pixel
    // value spWidth. The data box has no Checked row, and the plain box has none of the data rows.
    const struct {
        const char* cls;
        QStringList listed;
        QStringList absent;
    } classes[] = {
        {"TmyCheckBox", {"Checked", "Style", "Color", "Transparent", "Visible", "Left", "Width"},
         {"BooleanTrue", "BooleanFalse", "DataPipeline", "DataField", "mmLeft", "spWidth"}},
        {"TmyDBCheckBox", {"BooleanFalse", "BooleanTrue", "Style", "DataPipeline", "DataField", "Transparent"},
         {"Checked", "mmLeft", "spWidth"}},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.cls);
        Surface s;
        designer::TppInspector inspector(s.document);
        // Both boxes derive from this class, which has the Style they share.
        auto* box = qobject_cast<TmyCustomCheckBox*>(
            s.scene.Tool().Place(QString::fromLatin1(c.cls), s.layout.detail, {}));
        ASSERT_NE(box, nullptr);
        inspector.Reload();
        for (const QString& name : c.listed)
            EXPECT_GE(inspector.RowOf(name), 0) << name.toStdString();
        for (const QString& name : c.absent)
            EXPECT_EQ(inspector.RowOf(name), -1) << name.toStdString();
        auto* style = qobject_cast<QComboBox*>(inspector.EditorOf(QStringLiteral("Style")));
        ASSERT_NE(style, nullptr);
        // The inspector lists the names of the enum values, where the toolbar has readable texts.
        // The order is the same, so index 1 is csXInBox here and "X and Box" there.
        EXPECT_EQ(fixture::ItemTexts(style), QStringList({"csCheckInBox", "csXInBox", "csCheckMark", "csXMark"}));
        EXPECT_EQ(style->currentText(), "csCheckInBox");
        style->setCurrentIndex(1);
        emit style->activated(1);
        EXPECT_EQ(box->Style(), components::csXInBox);
        s.document.UndoStack().undo();
        EXPECT_EQ(box->Style(), components::csCheckInBox);
    }
}
