// A multiple selection edited through the inspector and the toolbars: the
// properties all have in common, a blank where they differ, and one undo
// step per edit that gives back the template byte for byte.
#include "surfacekit.h"

#include "panels/edittoolbar.h"
#include "panels/formattoolbar.h"
#include "panels/propertypanel.h"
#include "core/snapshot.h"

#include "report/draw/types.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QUndoStack>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Two labels and a data text in the detail band, the second label in another
// font and transparent.
struct Selection : Surface {
    TppLabel* second = new TppLabel;
    Selection()
    {
        // Direct setters bypass the document, so the undo stack is still empty when a test begins.
        // The top equals the first label's 3175, while caption, left, font size, font style and
        // transparency differ, which gives the tests both shared and differing values.
        second->setName(QStringLiteral("ppLabel2"));
        second->setCaption(QStringLiteral("Country"));
        second->SetBounds(60000, 3175, 19050, 6350);
        second->Font()->setSize(14);
        second->Font()->setStyle(draw::fsItalic);
        second->setTransparent(true);
        layout.detail->AddChild(second);
        layout.label->Font()->setStyle(draw::fsBold);
    }
    QList<TppCustomComponent*> all() const { return {layout.label, second, layout.dbText}; }
};

}  // namespace

// RowOf gives -1 for a property that is not listed. Mixed tells that a listed row has differing
// values, and its editor then shows a blank: empty text, or a half-checked box for a Boolean.
TEST(InspectorSelection, ListsOnlyWhatAllHaveAndBlanksWhereTheyDiffer)
{
    Selection s;
    designer::TppInspector inspector(s.document);
    s.document.Select({s.layout.label, s.second});
    EXPECT_EQ(inspector.RowOf("Name"), -1);
    EXPECT_GE(inspector.RowOf("Caption"), 0);
    EXPECT_TRUE(inspector.Mixed("Caption"));
    EXPECT_TRUE(qobject_cast<QLineEdit*>(inspector.EditorOf("Caption"))->text().isEmpty());
    EXPECT_FALSE(inspector.Mixed("Top"));
    // Both tops are 3175, and 3175 / 25400 is 0.125 inch.
    EXPECT_DOUBLE_EQ(qobject_cast<QDoubleSpinBox*>(inspector.EditorOf("Top"))->value(), 0.125);
    auto* left = qobject_cast<QDoubleSpinBox*>(inspector.EditorOf("Left"));
    EXPECT_TRUE(inspector.Mixed("Left"));
    // Trimmed, so that a blank shown as spaces passes as well.
    EXPECT_EQ(left->text().trimmed(), QString());
    EXPECT_EQ(qobject_cast<QCheckBox*>(inspector.EditorOf("Transparent"))->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(inspector.Mixed("Font.Size"));
    EXPECT_FALSE(inspector.Mixed("Font.Name"));

    // With a data text: a caption and a display format are not common, and
    // a field does nothing in a label.
    s.document.Select(s.all());
    EXPECT_EQ(inspector.RowOf("Caption"), -1);
    EXPECT_EQ(inspector.RowOf("DisplayFormat"), -1);
    EXPECT_EQ(inspector.RowOf("DataField"), -1);
    EXPECT_GE(inspector.RowOf("Visible"), 0);
    EXPECT_FALSE(inspector.Mixed("Visible"));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(inspector.EditorOf("Visible"))->isChecked());

    // Same name, other type: a line's Style is not a pick box's Style.
    auto* line = new TppLine;
    line->setName(QStringLiteral("ppLine1"));
    auto* pick = new TTestPickBox;
    pick->setName(QStringLiteral("pick"));
    s.layout.summary->AddChild(line);
    s.layout.summary->AddChild(pick);
    // The line alone has the row, so its absence in the next selection comes from the clash of
    // types and not from a missing property.
    s.document.Select({line});
    EXPECT_GE(inspector.RowOf("Style"), 0);
    s.document.Select({line, pick});
    EXPECT_EQ(inspector.RowOf("Style"), -1);
    EXPECT_GE(inspector.RowOf("Left"), 0);

    // Leaving blank editors untouched writes nothing.
    s.document.Select({s.layout.label, s.second});
    // The signals are sent by hand, as when the focus leaves an editor. A write here would put one
    // blank or default value over two different ones.
    emit qobject_cast<QLineEdit*>(inspector.EditorOf("Caption"))->editingFinished();
    emit qobject_cast<QDoubleSpinBox*>(inspector.EditorOf("Left"))->editingFinished();
    emit qobject_cast<QSpinBox*>(inspector.EditorOf("Font.Size"))->editingFinished();
    EXPECT_EQ(s.document.UndoStack().count(), 0);
    EXPECT_EQ(s.second->Caption(), "Country");
}

TEST(InspectorSelection, AnEditWritesEveryOneAsOneStepAndUndoesToTheSameTemplate)
{
    using Edit = std::function<void(QWidget*)>;
    // Each case drives the editor found at its path and then checks the value in both labels.
    const struct {
        const char* path;
        Edit edit;
        std::function<void(TppCustomComponent*)> check;
    } cases[] = {
        {"Caption",
         [](QWidget* w) {
             auto* e = qobject_cast<QLineEdit*>(w);
             e->setText(QStringLiteral("QSL"));
             // QLineEdit::setText clears the modified flag that typing sets, so it is set again to
             // pass for typed text.
             e->setModified(true);
             emit e->editingFinished();
         },
         [](TppCustomComponent* c) { EXPECT_EQ(c->property("Caption").toString(), "QSL"); }},
        {"Left",
         [](QWidget* w) {
             auto* spin = qobject_cast<QDoubleSpinBox*>(w);
             // 1.5 inches is 1.5 * 25400 = 38100 for both labels, though they started at 3175 and
             // 60000.
             spin->setValue(1.5);
             emit spin->editingFinished();
         },
         [](TppCustomComponent* c) { EXPECT_EQ(c->mmLeft(), 38100); }},
        {"Font.Size",
         [](QWidget* w) {
             auto* spin = qobject_cast<QSpinBox*>(w);
             spin->setValue(20);
             emit spin->editingFinished();
         },
         [](TppCustomComponent* c) { EXPECT_EQ(designer::ReadPropertyPath(c, "Font.Size").toInt(), 20); }},
        {"Transparent",
         [](QWidget* w) { qobject_cast<QCheckBox*>(w)->click(); },
         [](TppCustomComponent* c) { EXPECT_TRUE(c->Transparent()); }},
        {"TextAlignment",
         [](QWidget* w) {
             auto* box = qobject_cast<QComboBox*>(w);
             const int at = box->findText(QStringLiteral("taRightJustified"));
             // setCurrentIndex does not emit activated, which Qt sends only for a user's choice,
             // so the test emits it.
             box->setCurrentIndex(at);
             emit box->activated(at);
         },
         [](TppCustomComponent* c) {
             EXPECT_EQ(c->property("TextAlignment").value<draw::TppTextAlignment>(), draw::taRightJustified);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A new selection per case starts with an empty undo stack, so the count of 1 below is
        // this case's edit alone.
        Selection s;
        designer::TppInspector inspector(s.document);
        s.document.Select({s.layout.label, s.second});
        const QByteArray before = s.layout.report.SaveToText();
        QWidget* editor = inspector.EditorOf(QString::fromLatin1(c.path));
        // Stops the test here, since the edit would dereference a null editor.
        ASSERT_NE(editor, nullptr);
        c.edit(editor);
        c.check(s.layout.label);
        c.check(s.second);
        EXPECT_EQ(s.document.UndoStack().count(), 1);
        // Read afresh from the components, the row must now show one shared value.
        inspector.Reload();
        EXPECT_FALSE(inspector.Mixed(QString::fromLatin1(c.path)));
        s.document.UndoStack().undo();
        EXPECT_EQ(s.layout.report.SaveToText(), before);
        // Redo must write the second label too, not only the first one selected.
        s.document.UndoStack().redo();
        c.check(s.second);
    }
}

TEST(FormatToolBarSelection, ShowsWhatAllShareAndTogglesAStyleKeepingTheOthers)
{
    Selection s;
    designer::TppFormatToolBar bar(s.document);
    s.document.Select({s.layout.label, s.second});
    // The sizes differ and leave the size box blank; the font name is still the same in both, so
    // it shows.
    EXPECT_EQ(bar.SizeBox()->text().trimmed(), QString());
    EXPECT_FALSE(bar.FontBox()->currentText().isEmpty());
    // Neither bold nor italic is on for both.
    for (QAction* a : bar.actions())
        if (a->text() == "B" || a->text() == "I") {
            EXPECT_FALSE(a->isChecked());
        }
    s.document.Select({s.layout.label});
    EXPECT_EQ(bar.SizeBox()->value(), s.layout.label->Font()->Size());
    // Set directly, so it adds no undo step, and both are selected again so that the bar reads the
    // new name. The saved text is taken after this, so undo returns to Courier New.
    s.second->Font()->setName(QStringLiteral("Courier New"));
    s.document.Select({s.layout.label, s.second});
    EXPECT_TRUE(bar.FontBox()->currentText().isEmpty());

    const QByteArray before = s.layout.report.SaveToText();
    // Bold for both: the italic label stays italic, the bold one is untouched.
    bar.ToggleStyle(draw::fsBold, true);
    EXPECT_EQ(s.layout.label->Font()->Style(), draw::TFontStyles(draw::fsBold));
    EXPECT_EQ(s.second->Font()->Style(), draw::TFontStyles(draw::fsBold | draw::fsItalic));
    EXPECT_EQ(s.document.UndoStack().count(), 1);
    // For this box a change of value writes by itself, without editingFinished, and makes the
    // second step.
    bar.SizeBox()->setValue(18);
    EXPECT_EQ(s.layout.label->Font()->Size(), 18);
    EXPECT_EQ(s.second->Font()->Size(), 18);
    EXPECT_EQ(s.document.UndoStack().count(), 2);
    s.document.UndoStack().undo();
    s.document.UndoStack().undo();
    EXPECT_EQ(s.layout.report.SaveToText(), before);
}

TEST(EditToolBarSelection, EditsComponentsThatEditTheSamePropertyTogether)
{
    Selection s;
    designer::TppEditToolBar bar(s.document);
    // Two labels: one caption box, blank while the captions differ.
    s.document.Select({s.layout.label, s.second});
    EXPECT_EQ(bar.Kind(), 0);
    EXPECT_TRUE(bar.TextBox()->text().isEmpty());
    // Leaving the blank box unmodified must not wipe both captions.
    emit bar.TextBox()->editingFinished();
    EXPECT_EQ(s.document.UndoStack().count(), 0);
    const QByteArray before = s.layout.report.SaveToText();
    bar.TextBox()->setText(QStringLiteral("Call"));
    bar.TextBox()->setModified(true);
    emit bar.TextBox()->editingFinished();
    EXPECT_EQ(s.layout.label->Caption(), "Call");
    EXPECT_EQ(s.second->Caption(), "Call");
    EXPECT_EQ(bar.TextBox()->text(), "Call");
    EXPECT_EQ(s.document.UndoStack().count(), 1);
    s.document.UndoStack().undo();
    EXPECT_EQ(s.layout.report.SaveToText(), before);

    // A label and a data text edit different things: no editor.
    s.document.Select(s.all());
    EXPECT_EQ(bar.Kind(), -1);

    // Two data texts on one pipeline: the field goes to both.
    auto* other = new TppDBText;
    other->setName(QStringLiteral("ppDBText2"));
    other->setDataPipeline(s.layout.pipeline.get());
    // Another field than the first data text's Call, so the field box starts with nothing chosen.
    other->setDataField(QStringLiteral("Country"));
    s.layout.detail->AddChild(other);
    s.document.Select({s.layout.dbText, other});
    EXPECT_EQ(bar.Kind(), 2);
    EXPECT_EQ(bar.PipelineBox()->currentText(), "Labels");
    EXPECT_EQ(bar.FieldBox()->currentIndex(), -1);
    // Fields are listed in the pipeline's order, so index 2 is Route.
    bar.FieldBox()->setCurrentIndex(2);
    emit bar.FieldBox()->activated(2);
    EXPECT_EQ(s.layout.dbText->DataField(), "Route");
    EXPECT_EQ(other->DataField(), "Route");
    EXPECT_EQ(s.document.UndoStack().count(), 1);
    s.document.UndoStack().undo();
    EXPECT_EQ(other->DataField(), "Country");
    EXPECT_EQ(s.layout.dbText->DataField(), "Call");
    // On different pipelines: no pipeline shown and no fields offered, until
    // one pipeline is chosen for both.
    other->setDataPipeline(nullptr);
    // The selection was not renewed: the bar follows the direct change by itself. Index -1 means
    // that the pipelines differ; a single component with no pipeline shows entry 0 instead.
    EXPECT_EQ(bar.PipelineBox()->currentIndex(), -1);
    EXPECT_FALSE(bar.FieldBox()->isEnabled());
    // Entry 1 is the pipeline Labels; choosing it for both makes the field box usable again.
    bar.PipelineBox()->setCurrentIndex(1);
    emit bar.PipelineBox()->activated(1);
    EXPECT_EQ(other->DataPipeline(), s.layout.pipeline.get());
    EXPECT_TRUE(bar.FieldBox()->isEnabled());
}
