// What the designer presents of the model's protocols: palettes, popup
// menus, the edit toolbar's kinds and the inspector.
#include "surfacekit.h"

#include "core/palettes.h"
#include "panels/edittoolbar.h"
#include "panels/propertypanel.h"
#include "panels/palettebar.h"
#include "panels/paletteimages.h"
#include "panels/popuppresenter.h"
#include "window/designerwindow.h"

#include "report/designer/designer.h"
#include "report/draw/fonts.h"
#include "report/model/registry.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTableWidget>
#include <QToolBar>

#include <QStyleOptionComboBox>
#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Lists entries by class name, in the order given, so that palettes can be compared as string
// lists.
QStringList classNames(const QList<TppPaletteEntry>& entries)
{
    QStringList out;
    for (const TppPaletteEntry& e : entries)
        out << QString::fromLatin1(e.ComponentClass->className());
    return out;
}

// Reads the toolbar whose object name is the palette's name. An unknown palette gives an empty
// list, so a test should check the size before it relies on the result.
QStringList buttonNames(const designer::TppPaletteBars& bars, const QString& palette)
{
    for (QToolBar* bar : bars.Bars())
        if (bar->objectName() == palette) {
            QStringList out;
            for (QAction* a : bar->actions())
                out << a->objectName();
            return out;
        }
    return {};
}

bool sameImage(const QPixmap& a, const QPixmap& b)
{
    // Both go to one pixel format first, so that images that differ only in how they are stored
    // compare equal.
    return a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// A class with no palette image of its own.
class TTestStamp : public TppCustomComponent {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTestStamp(QObject* owner = nullptr) : TppCustomComponent(owner) {}
};

// Counts the popup menus built for its class; its "Inked" item is a
// published Boolean, its "Ink" item is not.
class TTestInkBox : public TppCustomComponent {
    Q_OBJECT
    Q_PROPERTY(bool Inked READ Inked WRITE setInked)
public:
    Q_INVOKABLE explicit TTestInkBox(QObject* owner = nullptr) : TppCustomComponent(owner) {}
    // Shared by all instances and kept between tests, so a test that counts must set it to 0
    // first.
    static inline int builds = 0;
    bool Inked() const { return m_inked; }
    void setInked(bool v)
    {
        m_inked = v;
        PropertyChanged();
    }
    // The base builds its items first and the two test items follow. Inked carries the name of the
    // published property and so becomes a checkable item; Ink matches no property and stays a
    // plain one.
    std::unique_ptr<TppPopupMenu> BuildPopupMenu(TppReport* report) override
    {
        ++builds;
        std::unique_ptr<TppPopupMenu> menu = TppCustomComponent::BuildPopupMenu(report);
        AddPopupItem(*menu, 30, QStringLiteral("Inked"), QStringLiteral("Inked"), 0);
        AddPopupItem(*menu, 40, QStringLiteral("Ink"), QStringLiteral("Ink"), 0);
        return menu;
    }

private:
    bool m_inked = false;
};

TEST(Palettes, ThePlatformsComponentsAtTheirPositions)
{
    EXPECT_TRUE(PaletteRegistrationInstalled());
    const QStringList standard = classNames(designer::PaletteEntriesOf(designer::kStandardPalette));
    const QStringList data = classNames(designer::PaletteEntriesOf(designer::kDataPalette));
    const QStringList allStandard = {"TppLabel", "TppMemo", "TppRichText", "TppSystemVariable", "TppImage",
                                     "TppShape", "TppLine", "TppBarCode", "TppRegion"};
    const QStringList allData = {"TppDBText", "TppDBMemo", "TppDBRichText", "TppDBCalc", "TppDBImage", "TppDBBarCode"};
    // Those the model has, in this order; none of others.
    QStringList expectStandard, expectData;
    // The expected lists keep only classes the registry knows, so the test still holds when the
    // model has fewer components.
    for (const QString& c : allStandard)
        if (FindRegisteredClass(c))
            expectStandard << c;
    for (const QString& c : allData)
        if (FindRegisteredClass(c))
            expectData << c;
    // Only the front of each palette is compared, so classes placed after the platform's own do
    // not fail the test.
    EXPECT_EQ(standard.mid(0, expectStandard.size()), expectStandard);
    EXPECT_EQ(data.mid(0, expectData.size()), expectData);
    // Without a minimum, an empty registry would give empty lists and the comparisons above would
    // pass.
    EXPECT_GE(expectStandard.size(), 6);
    for (const TppPaletteEntry& e : designer::PaletteEntriesOf(designer::kStandardPalette)) {
        if (QLatin1String(e.ComponentClass->className()) == QLatin1String("TppLabel")) {
            EXPECT_EQ(e.Position, 0);
            EXPECT_EQ(designer::PaletteHint(e), "Label");
        }
    }
}

TEST(Palettes, AClassRegisteredLaterAppearsAtItsPlaceWithItsImageOrTheNoImage)
{
    QMainWindow window;
    designer::TppPaletteBars bars(&window);
    // The bars exist before the registrations below, so the checks show that toolbars already
    // built follow the registry.
    const QStringList platform = buttonNames(bars, designer::kStandardPalette);
    // Guards the fixed places used below, up to 5, and stops the test if the toolbar was not
    // found.
    ASSERT_GE(platform.size(), 6);
    // The position is the button's place: those from it on move one along.
    const struct {
        int position;
        int place;
    } places[] = {{0, 0}, {1, 1}, {5, 5}, {int(platform.size()), int(platform.size())}, {99, int(platform.size())}};
    // A position past the end is clamped: 99 puts the button last.
    for (const auto& p : places) {
        SCOPED_TRACE(p.position);
        // The class is registered again on each pass, yet the expected list holds it once: a new
        // registration replaces the earlier one instead of adding a second button.
        RegisterPaletteComponent(TTestStamp::staticMetaObject, designer::kStandardPalette, p.position, 0, QStringLiteral("Stamp"));
        QStringList expected = platform;
        expected.insert(p.place, QStringLiteral("TTestStamp"));
        EXPECT_EQ(buttonNames(bars, designer::kStandardPalette), expected);
    }
    // The hint: the platform's text of a positive id, else the hint text.
    const struct {
        int textId;
        QString hint;
    } hints[] = {{0, "Stamp"}, {404, "Image"}, {-3, "Stamp"}};
    // Text id 404 yields Image although Stamp was passed; 0 and -3 are not positive and leave
    // Stamp.
    for (const auto& h : hints) {
        RegisterPaletteComponent(TTestStamp::staticMetaObject, designer::kStandardPalette, 1, h.textId, QStringLiteral("Stamp"));
        QAction* button = bars.ActionFor(QStringLiteral("TTestStamp"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), h.hint) << h.textId;
    }
    QAction* stamp = bars.ActionFor(QStringLiteral("TTestStamp"));
    // An empty path means the class has no image of its own, so its button must carry the fallback
    // image PPNOBITMAP.
    EXPECT_TRUE(designer::PaletteImagePath(QStringLiteral("TTestStamp")).isEmpty());
    EXPECT_TRUE(sameImage(stamp->icon().pixmap(16, 16), designer::PaletteImage(QStringLiteral("PPNOBITMAP"))));
    QAction* label = bars.ActionFor(QStringLiteral("TppLabel"));
    EXPECT_EQ(designer::PaletteImagePath(QStringLiteral("TppLabel")), ":/palette/TPPLABEL.png");
    EXPECT_TRUE(sameImage(label->icon().pixmap(16, 16), designer::PaletteImage(QStringLiteral("TppLabel"))));
    // Shows that the two images really differ; otherwise the comparison for the stamp would prove
    // little.
    EXPECT_FALSE(sameImage(label->icon().pixmap(16, 16), designer::PaletteImage(QStringLiteral("PPNOBITMAP"))));
    // The mask makes the silver ground transparent.
    EXPECT_EQ(designer::PaletteImage(QStringLiteral("TppLabel")).toImage().pixelColor(0, 0).alpha(), 0);
    // The registration is not tied to this window, so it is taken back here to keep the class out
    // of the palettes other tests read.
    UnregisterPaletteComponent(TTestStamp::staticMetaObject);
    EXPECT_EQ(bars.ActionFor(QStringLiteral("TTestStamp")), nullptr);
}

TEST(PopupMenus, ShownInTheModelsOrderWithCheckMarksAndOneStepPerClick)
{
    Surface s;
    s.layout.label->setTransparent(true);
    auto menu = BuildComponentMenu(s.document, s.layout.label, nullptr);
    // Separators are written as a dash in both lists, so their places are compared as well as the
    // names.
    QStringList names;
    for (QAction* a : menu->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    const TppPopupMenu* model = s.layout.report.PopupMenuFor(s.layout.label);
    QStringList expected;
    for (const auto& item : model->Items())
        expected << (item->Separator ? QStringLiteral("-") : item->Name);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(names.mid(0, 3), QStringList({"BringToFront", "SendToBack", "-"}));
    EXPECT_TRUE(names.contains("Position"));
    for (QAction* a : menu->actions()) {
        if (a->objectName() == "Visible") {
            EXPECT_TRUE(a->isCheckable());
            EXPECT_TRUE(a->isChecked());
            EXPECT_EQ(a->text(), "Visible");
        }
        if (a->objectName() == "BringToFront") {
            EXPECT_EQ(a->text(), "Bring To Front");
        }
    }
    const QByteArray before = s.layout.report.SaveToText();
    for (QAction* a : menu->actions()) {
        if (a->objectName() == "Visible")
            a->trigger();
    }
    EXPECT_FALSE(s.layout.label->Visible());
    EXPECT_EQ(s.document.UndoStack().count(), 1);
    s.document.UndoStack().undo();
    EXPECT_EQ(s.layout.report.SaveToText(), before);
    // Bound afresh each time: the other component's state shows.
    s.layout.dbText->setVisible(false);
    menu = BuildComponentMenu(s.document, s.layout.dbText, nullptr);
    for (QAction* a : menu->actions()) {
        if (a->objectName() == "Visible") {
            EXPECT_FALSE(a->isChecked());
        }
    }
}

// A menu is built once for a class in a report and kept; what changes at each show is the binding
// of its items to the component in question. The counter follows the building, and the check marks
// follow the binding.
TEST(PopupMenus, BuiltOncePerReportAndClassWhenTheFirstGetsItsDesignControlAndBoundAtEachShow)
{
    TTestInkBox::builds = 0;
    Surface s;
    auto* plain = new TTestInkBox;
    plain->setName(QStringLiteral("plain"));
    auto* inked = new TTestInkBox;
    inked->setName(QStringLiteral("inked"));
    inked->setInked(true);
    EXPECT_EQ(TTestInkBox::builds, 0);
    // Creating a component builds no menu; joining the report does, along with the design control.
    s.layout.detail->AddChild(plain);
    ASSERT_NE(plain->DesignControl(), nullptr);
    EXPECT_EQ(TTestInkBox::builds, 1);
    // The second box of the class finds the menu already built.
    s.layout.detail->AddChild(inked);
    EXPECT_EQ(TTestInkBox::builds, 1);

    // The plain box comes again after the inked one, so a check mark left over from the show
    // before would fail the test.
    const struct {
        TTestInkBox* box;
        bool inked;
    } shows[] = {{plain, false}, {inked, true}, {plain, false}};
    for (const auto& c : shows) {
        SCOPED_TRACE(c.box->Name().toStdString());
        auto menu = BuildComponentMenu(s.document, c.box, nullptr);
        QAction* inkedItem = nullptr;
        QAction* inkItem = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->objectName() == "Inked")
                inkedItem = a;
            if (a->objectName() == "Ink")
                inkItem = a;
        }
        ASSERT_NE(inkedItem, nullptr);
        ASSERT_NE(inkItem, nullptr);
        EXPECT_TRUE(inkedItem->isCheckable());
        EXPECT_EQ(inkedItem->isChecked(), c.inked);
        EXPECT_FALSE(inkItem->isCheckable());
        // A click writes the opposite through the property's write, one step.
        const int steps = s.document.UndoStack().index();
        inkedItem->trigger();
        EXPECT_EQ(c.box->Inked(), !c.inked);
        EXPECT_EQ(s.document.UndoStack().index(), steps + 1);
        s.document.UndoStack().undo();
        EXPECT_EQ(c.box->Inked(), c.inked);
    }
    EXPECT_EQ(TTestInkBox::builds, 1);

    // Another report builds its own.
    Surface other;
    auto* third = new TTestInkBox;
    third->setName(QStringLiteral("third"));
    other.layout.detail->AddChild(third);
    EXPECT_EQ(TTestInkBox::builds, 2);
}

TEST(EditToolBar, EachKindShowsItsEditorAndWritesOneStep)
{
    Surface s;
    auto* note = new TTestNoteBox;
    note->setName(QStringLiteral("note"));
    auto* pick = new TTestPickBox;
    pick->setName(QStringLiteral("pick"));
    // Starts at ordinal 1, so the pick list has to show something other than its first entry.
    pick->setStyle(testkinds::tsTwo);
    auto* pipe = new TTestPipelineBox;
    pipe->setName(QStringLiteral("pipe"));
    // The casts give the braced list one element type, without which the loop could not deduce it.
    for (TppCustomComponent* c : {static_cast<TppCustomComponent*>(note), static_cast<TppCustomComponent*>(pick),
                                  static_cast<TppCustomComponent*>(pipe)})
        s.layout.summary->AddChild(c);
    designer::TppEditToolBar bar(s.document);

    // Kinds 0 and 1: a text box over the default property.
    const struct {
        TppCustomComponent* component;
        int kind;
        const char* property;
        QString before;
    } texts[] = {{s.layout.label, 0, "Caption", "Callsign"}, {note, 1, "Note", ""}};
    for (const auto& t : texts) {
        s.document.Select({t.component});
        EXPECT_EQ(bar.Kind(), t.kind);
        EXPECT_EQ(bar.TextBox()->text(), t.before);
        // One component is selected, so the text is written although setText leaves the modified
        // flag off.
        bar.TextBox()->setText(QStringLiteral("new text"));
        emit bar.TextBox()->editingFinished();
        EXPECT_EQ(t.component->property(t.property).toString(), "new text");
    }

    // Kind 2: pipeline and field.
    s.document.Select({s.layout.dbText});
    EXPECT_EQ(bar.Kind(), 2);
    EXPECT_EQ(bar.PipelineBox()->currentText(), "Labels");
    QStringList fields;
    for (int i = 0; i < bar.FieldBox()->count(); ++i)
        fields << bar.FieldBox()->itemText(i);
    EXPECT_EQ(fields, QStringList({"Call", "Country", "Route"}));
    EXPECT_EQ(bar.FieldBox()->currentText(), "Call");
    bar.FieldBox()->setCurrentIndex(2);
    emit bar.FieldBox()->activated(2);
    EXPECT_EQ(s.layout.dbText->DataField(), "Route");

    // Kind 3: the pipeline alone.
    s.document.Select({pipe});
    EXPECT_EQ(bar.Kind(), 3);
    // Entry 0 stands for no pipeline, which is how this component starts; entry 1 is the pipeline
    // Labels.
    EXPECT_EQ(bar.PipelineBox()->currentIndex(), 0);
    bar.PipelineBox()->setCurrentIndex(1);
    emit bar.PipelineBox()->activated(1);
    EXPECT_EQ(pipe->DataPipeline(), s.layout.pipeline.get());

    // Kind 4: an unsorted pick list at the current ordinal, with the hint.
    s.document.Select({pick});
    EXPECT_EQ(bar.Kind(), 4);
    QStringList entries;
    for (int i = 0; i < bar.PickList()->count(); ++i)
        entries << bar.PickList()->itemText(i);
    EXPECT_EQ(entries, QStringList({"One", "Two", "Three"}));
    // The index is the ordinal of the enum value: tsTwo is 1, and choosing 2 writes tsThree.
    // Sorting the entries would break this, since One, Three, Two would put the text of tsThree at
    // 1.
    EXPECT_EQ(bar.PickList()->currentIndex(), 1);
    EXPECT_EQ(bar.PickList()->toolTip(), "Test Styles");
    bar.PickList()->setCurrentIndex(2);
    emit bar.PickList()->activated(2);
    EXPECT_EQ(pick->Style(), testkinds::tsThree);

    // One step each for caption, note, field, pipeline and style.
    EXPECT_EQ(s.document.UndoStack().count(), 5);
    while (s.document.UndoStack().canUndo())
        s.document.UndoStack().undo();
    EXPECT_EQ(pick->Style(), testkinds::tsTwo);
    EXPECT_EQ(s.layout.dbText->DataField(), "Call");
    // A change made elsewhere reaches the bar (the component tells the designer).
    s.document.Select({s.layout.label});
    s.layout.label->setCaption(QStringLiteral("QTH"));
    EXPECT_EQ(bar.TextBox()->text(), "QTH");
}

// An auto-sized label prints its whole caption, so an edit of its caption
// or font fits its box to the text in the same step; its alignment's edge
// stays, and a label that is not auto-sized keeps its box.
// A long data view name is not cut: the box is as wide as its text needs,
// though it was shown with a shorter one first.
TEST(EditToolBar, ALongDataViewNameShowsWhole)
{
    // Declared before the window, so that the document outlives the bar that refers to it.
    Surface s;
    QMainWindow window;
    auto* bar = new designer::TppEditToolBar(s.document, &window);
    window.addToolBar(bar);
    window.resize(1000, 300);
    window.show();
    // Shown first with a short name, as when the report was opened.
    s.document.Select({s.layout.dbText});
    // Runs the pending layout, so that the box has been laid out for the short name before the
    // long one comes.
    QApplication::processEvents();
    s.layout.pipeline->setUserName(QStringLiteral("Query_QSLLabels_of_2024"));
    // Selecting another component and coming back makes the bar fill its boxes again with the new
    // name.
    s.document.Select({s.layout.label});
    s.document.Select({s.layout.dbText});
    // If the box showed another text, the width check below would prove nothing.
    ASSERT_EQ(bar->PipelineBox()->currentText(), QStringLiteral("Query_QSLLabels_of_2024"));
    QApplication::processEvents();
    const QComboBox* box = bar->PipelineBox();
    // The style tells the area left for the text, without frame and arrow; the width of the whole
    // box would overstate it.
    QStyleOptionComboBox option;
    option.initFrom(box);
    const QRect text = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    EXPECT_GE(text.width(), box->fontMetrics().horizontalAdvance(box->currentText()))
        << "a box " << box->width() << " wide";
}

TEST(EditToolBar, ACaptionTypedIntoAnAutoSizedLabelFitsItsBoxInTheSameStep)
{
    const QString caption = QStringLiteral("Thanks for the contact, see you again");
    const struct {
        bool autoSize;
        draw::TppTextAlignment alignment;
        bool leftStays, rightStays;
    } cases[] = {
        {true, draw::taLeftJustified, true, false},
        {true, draw::taRightJustified, false, true},
        {false, draw::taLeftJustified, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autoSize << " " << int(c.alignment));
        Surface s;
        TppLabel* label = s.layout.label;
        label->setAutoSize(c.autoSize);
        label->setTextAlignment(c.alignment);
        // Taken after the setup, so undo is measured against this case's own alignment and size
        // mode.
        const QByteArray before = s.layout.report.SaveToText();
        const QRect box(label->mmLeft(), label->mmTop(), label->mmWidth(), label->mmHeight());
        designer::TppEditToolBar bar(s.document);
        s.document.Select({label});
        bar.TextBox()->setText(caption);
        emit bar.TextBox()->editingFinished();
        // The new caption and the new box must share one step; otherwise a single undo could leave
        // the old text in the wider box.
        EXPECT_EQ(s.document.UndoStack().count(), 1);
        EXPECT_EQ(label->mmLeft() == box.left(), c.leftStays);
        // Left plus width is compared because QRect::right() is one less than that sum.
        EXPECT_EQ(label->mmLeft() + label->mmWidth() == box.left() + box.width(), c.rightStays);
        if (c.autoSize) {
            // The whole caption shows in the box it now has.
            const int ppi = TppCustomComponent::PixelsPerInch();
            const QFontMetricsF metrics(draw::deviceFont(*label->Font(), ppi, ppi));
            // Measured in pixels with the label's font at the same pixels per inch: at least as
            // wide as the text, so nothing is cut, and less than 4 pixels wider, so the box is not
            // loose.
            EXPECT_GE(label->spWidth(), metrics.horizontalAdvance(caption));
            EXPECT_LT(label->spWidth(), metrics.horizontalAdvance(caption) + 4);
            const int width = label->mmWidth();
            // A font change made through the document, not the toolbar, must fit the box as well.
            s.document.SetProperty({label}, "Font.Size", 20);
            EXPECT_GT(label->mmWidth(), width);
            EXPECT_GE(label->spHeight(), QFontMetricsF(draw::deviceFont(*label->Font(), ppi, ppi)).height());
        } else {
            EXPECT_EQ(label->mmWidth(), box.width());
        }
        while (s.document.UndoStack().canUndo())
            s.document.UndoStack().undo();
        EXPECT_EQ(s.layout.report.SaveToText(), before);
    }
}

TEST(Inspector, ShowsGeometryInTheReportsUnitAndEditsAsOneStep)
{
    Surface s;
    designer::TppInspector inspector(s.document);
    s.document.Select({s.layout.label});
    // The stored mm and sp values are kept out of the list; Left shows the position in the
    // report's unit instead.
    EXPECT_EQ(inspector.RowOf("mmLeft"), -1);
    EXPECT_EQ(inspector.RowOf("spWidth"), -1);
    EXPECT_GE(inspector.RowOf("Font.Name"), 0);
    auto* left = qobject_cast<QDoubleSpinBox*>(inspector.EditorOf("Left"));
    ASSERT_NE(left, nullptr);
    EXPECT_DOUBLE_EQ(left->value(), 0.125);
    EXPECT_EQ(left->suffix(), " in");
    // Units belongs to the report and is changed through the document, so it counts as the first
    // of the three steps checked below.
    s.document.SetProperty({&s.layout.report}, "Units", QVariant::fromValue(model::utMillimeters));
    inspector.Reload();
    // Fetched again after Reload instead of reusing the old pointer, which may belong to a
    // replaced editor.
    left = qobject_cast<QDoubleSpinBox*>(inspector.EditorOf("Left"));
    ASSERT_NE(left, nullptr);
    EXPECT_DOUBLE_EQ(left->value(), 3.175);
    // 10 is now taken as millimetres and stored as 10000; as inches it would be 254000.
    left->setValue(10);
    emit left->editingFinished();
    EXPECT_EQ(s.layout.label->mmLeft(), 10000);
    auto* caption = qobject_cast<QLineEdit*>(inspector.EditorOf("Caption"));
    ASSERT_NE(caption, nullptr);
    caption->setText(QStringLiteral("Call"));
    emit caption->editingFinished();
    EXPECT_EQ(s.layout.label->Caption(), "Call");
    auto* alignment = qobject_cast<QComboBox*>(inspector.EditorOf("TextAlignment"));
    ASSERT_NE(alignment, nullptr);
    EXPECT_EQ(alignment->currentText(), "taLeftJustified");
    // Units, left and caption; reading the alignment adds none.
    EXPECT_EQ(s.document.UndoStack().count(), 3);
    s.document.UndoStack().undo();
    inspector.Reload();
    EXPECT_EQ(qobject_cast<QLineEdit*>(inspector.EditorOf("Caption"))->text(), "Callsign");
}

#include "panels_test.moc"
