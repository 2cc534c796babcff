// The inspector's editor registry (which editor a property gets, which rows
// a selection shows) and its rows over the selection, re-read only where a
// value changed.
#include "surfacekit.h"

#include "panels/properties/editors.h"
#include "panels/properties/registry.h"
#include "panels/formattoolbar.h"
#include "panels/propertypanel.h"

#include "report/draw/fonts.h"

#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QUndoStack>

#include <typeinfo>

#include <gtest/gtest.h>

namespace {

// indexOfProperty() searches the base classes too, so an inherited property can be asked for
// through the derived class. An unknown name gives index -1, and property(-1) returns an invalid
// QMetaProperty instead of failing, so callers have to check isValid().
QMetaProperty propertyOf(const QMetaObject* cls, const char* name)
{
    return cls->property(cls->indexOfProperty(name));
}

}  // namespace

// The first half runs the standard registry over a table of properties, one per expected editor
// class and one that gets no editor. The second half fills a small registry of its own, where two
// entries match the same property, to show which of them wins.
TEST(EditorRegistry, PicksByClassAndNameThenKindThenType)
{
    fixture::Layout layout;
    designer::TppDesignDocument document(layout.report);
    const struct {
        const QMetaObject* holder;
        const char* property;
        const std::type_info* editor;  // null: no row
    } cases[] = {
        {&TppDBText::staticMetaObject, "DataField", &typeid(designer::TppFieldEditor)},
        {&TppFont::staticMetaObject, "Name", &typeid(designer::TppFontNameEditor)},
        {&TppLabel::staticMetaObject, "Caption", &typeid(designer::TppTextEditor)},
        {&TppLabel::staticMetaObject, "TextAlignment", &typeid(designer::TppEnumEditor)},
        {&TppFont::staticMetaObject, "Style", &typeid(designer::TppFlagsEditor)},
        {&TppDBText::staticMetaObject, "DataPipeline", &typeid(designer::TppObjectListEditor)},
        {&TppLabel::staticMetaObject, "Visible", &typeid(designer::TppBooleanEditor)},
        {&TppFont::staticMetaObject, "Size", &typeid(designer::TppIntegerEditor)},
        {&TppLabel::staticMetaObject, "Left", &typeid(designer::TppRealEditor)},
        {&TppLabel::staticMetaObject, "Color", &typeid(designer::TppColourEditor)},
        {&TppMemo::staticMetaObject, "Lines", &typeid(designer::TppLinesEditor)},
        {&TppImage::staticMetaObject, "Picture", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        const QMetaProperty prop = propertyOf(c.holder, c.property);
        ASSERT_TRUE(prop.isValid());
        auto editor = designer::TppEditorRegistry::Standard().Create(c.holder, {&document, prop, c.property, {}});
        // No editor is a valid result, so null is checked here and the pass ends before anything
        // dereferences it.
        if (!c.editor) {
            EXPECT_EQ(editor, nullptr);
            continue;
        }
        ASSERT_NE(editor, nullptr);
        // typeid on the dereferenced editor gives its dynamic type, so the match is exact: a class
        // derived from the expected editor would fail.
        EXPECT_EQ(typeid(*editor), *c.editor);
        // The widget is deleted by hand while the editor that hands it out still exists; the
        // editor itself goes at the end of the pass.
        delete editor->Widget();
    }

    // A class's own entry holds for the classes derived from it and goes
    // before the kind of value.
    designer::TppEditorRegistry own;
    own.ForType(QMetaType::Bool, [](designer::TppEditorSite site) { return std::make_unique<designer::TppBooleanEditor>(std::move(site)); });
    // Visible is a bool, so this entry competes with the one above. It makes a text editor, an
    // unlikely choice for a bool, so the type of the result tells which entry was used.
    own.ForProperty(&TppCustomComponent::staticMetaObject, "Visible",
                    [](designer::TppEditorSite site) { return std::make_unique<designer::TppTextEditor>(std::move(site)); });
    // The class asked for is TppLabel, while the entry stands under TppCustomComponent: it is
    // found only if the lookup accepts base classes.
    auto visible = own.Create(&TppLabel::staticMetaObject, {&document, propertyOf(&TppLabel::staticMetaObject, "Visible"), "Visible", {}});
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(typeid(*visible), typeid(designer::TppTextEditor));
    delete visible->Widget();
    // ShiftWithParent has no entry by name, so the lookup falls back on its type, bool.
    auto shifted = own.Create(&TppLabel::staticMetaObject,
                              {&document, propertyOf(&TppLabel::staticMetaObject, "ShiftWithParent"), "ShiftWithParent", {}});
    ASSERT_NE(shifted, nullptr);
    EXPECT_EQ(typeid(*shifted), typeid(designer::TppBooleanEditor));
    delete shifted->Widget();
}

// Kind() judges a row from the holder class, the property name and the whole selection. For font
// properties the holder is TppFont while the selection lists components. With a data text and a
// label selected together, DataPipeline is hidden although the holder is the data text's class:
// one component that does not use the property is enough.
TEST(EditorRegistry, ShowsOnlyWhatTheSelectedClassesUse)
{
    fixture::Layout layout;
    const designer::TppEditorRegistry& r = designer::TppEditorRegistry::Standard();
    QObject* label = layout.label;
    QObject* dbText = layout.dbText;
    const struct {
        const QMetaObject* holder;
        const char* property;
        QList<QObject*> selection;
        designer::TppRowKind kind;
    } cases[] = {
        {&TppLabel::staticMetaObject, "DataField", {label}, designer::TppRowKind::Hidden},
        {&TppLabel::staticMetaObject, "DataPipeline", {label}, designer::TppRowKind::Hidden},
        {&TppDBText::staticMetaObject, "DataField", {dbText}, designer::TppRowKind::Shown},
        {&TppDBText::staticMetaObject, "DataPipeline", {dbText, label}, designer::TppRowKind::Hidden},
        {&TppFont::staticMetaObject, "Charset", {label}, designer::TppRowKind::Advanced},
        {&TppFont::staticMetaObject, "Height", {dbText}, designer::TppRowKind::Advanced},
        {&TppLabel::staticMetaObject, "Tag", {label}, designer::TppRowKind::Advanced},
        {&TppFont::staticMetaObject, "Size", {label}, designer::TppRowKind::Shown},
        {&TppLabel::staticMetaObject, "Caption", {label}, designer::TppRowKind::Shown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(r.Kind(c.holder, c.property, c.selection), c.kind);
    }
}

// Two things are checked after the edits: LastRefreshed() names just the rows that changed, and
// the editor widgets are still those recorded at the start, so a rebuilt table cannot pass for a
// refreshed one.
TEST(Inspector, ReReadsOnlyTheRowsWhoseValuesChanged)
{
    Surface s;
    s.layout.label->setAutoSize(false);  // its size stays as it is
    designer::TppInspector inspector(s.document);
    s.document.Select({s.layout.label});
    QStringList paths;
    QList<QWidget*> editors;
    // Column 0 holds the property path, which is also the key EditorOf() takes. The rows depend on
    // the selection, so they are recorded after Select().
    for (int r = 0; r < inspector.Table()->model()->rowCount(); ++r) {
        paths.append(inspector.Table()->model()->index(r, 0).data().toString());
        editors.append(inspector.EditorOf(paths.last()));
    }
    const auto sameEditors = [&] {
        for (int i = 0; i < paths.size(); ++i)
            if (inspector.EditorOf(paths[i]) != editors[i])
                return false;
        return true;
    };
    auto* caption = qobject_cast<QLineEdit*>(inspector.EditorOf("Caption"));
    ASSERT_NE(caption, nullptr);

    // setText() does not emit editingFinished(), so the signal that commits the edit is sent by
    // hand.
    caption->setText(QStringLiteral("Call"));
    emit caption->editingFinished();
    // The inspector refreshes when events run, so LastRefreshed() is read after this call.
    QApplication::processEvents();
    EXPECT_EQ(inspector.LastRefreshed(), QStringList{"Caption"});
    // Undo does not go through the line edit; its text returns to the old caption only if the row
    // is read again.
    s.document.UndoStack().undo();
    QApplication::processEvents();
    EXPECT_EQ(inspector.LastRefreshed(), QStringList{"Caption"});
    EXPECT_EQ(caption->text(), "Callsign");
    EXPECT_TRUE(sameEditors());

    // A change made elsewhere (the toolbar) reaches its row.
    s.document.SetProperty({s.layout.label}, "Font.Size", 14);
    QApplication::processEvents();
    // Font.Height follows the size as well, but it is an advanced row and not listed here, so a
    // single path is expected.
    EXPECT_EQ(inspector.LastRefreshed(), QStringList{"Font.Size"});
    EXPECT_EQ(qobject_cast<QSpinBox*>(inspector.EditorOf("Font.Size"))->value(), 14);

    // A name already taken is refused and the row shows the name again.
    auto* name = qobject_cast<QLineEdit*>(inspector.EditorOf("Name"));
    ASSERT_NE(name, nullptr);
    // The refused name must leave no undo step, so the count is taken before the attempt and
    // compared after it.
    const int steps = s.document.UndoStack().count();
    name->setText(QStringLiteral("ppDBText1"));
    // setText() clears the modified flag, so it is set again to make the text look typed.
    name->setModified(true);
    emit name->editingFinished();
    // No events are processed in between: the old name must be back by the time the signal
    // returns.
    EXPECT_EQ(name->text(), "ppLabel1");
    EXPECT_EQ(s.document.UndoStack().count(), steps);
    name->setText(QStringLiteral("ppCall"));
    name->setModified(true);
    emit name->editingFinished();
    EXPECT_EQ(s.layout.label->Name(), "ppCall");
    EXPECT_TRUE(sameEditors());
}

TEST(Inspector, ListsAdvancedPropertiesOnlyWhenAsked)
{
    Surface s;
    s.layout.label->setAutoSize(false);
    designer::TppInspector inspector(s.document);
    s.document.Select({s.layout.label});
    const QStringList advanced = {"Font.Charset", "Font.Height", "Tag"};
    for (const QString& path : advanced)
        EXPECT_EQ(inspector.RowOf(path), -1) << path.toStdString();
    // The selection stays as it is; the switch alone has to add the rows, which had index -1
    // before.
    inspector.ShowAdvanced(true);
    for (const QString& path : advanced)
        EXPECT_GE(inspector.RowOf(path), 0) << path.toStdString();
    // A size in points is a cell height too: both rows follow.
    s.document.SetProperty({s.layout.label}, "Font.Size", 20);
    QApplication::processEvents();
    // The lists are compared in order, so Font.Height has to come before Font.Size.
    EXPECT_EQ(inspector.LastRefreshed(), QStringList({"Font.Height", "Font.Size"}));
}

// The inspector and the font toolbar alike.
TEST(Inspector, FontNameShowsTheFamilyAskedForAndTheOneItPrintsWith)
{
    // Whether Arial resolves to another family depends on the fonts of the machine, so that
    // expectation is worked out at run time. The second case counts on DejaVu Sans resolving to
    // itself.
    const struct {
        const char* asked;
        bool printsOther;
    } cases[] = {
        {"Arial", draw::resolveFontFamily(QStringLiteral("Arial")) != "Arial"},
        {"DejaVu Sans", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        Surface s;
        // The name is set before the panels exist, so this tests what they show on selection, not
        // how they follow a change.
        s.layout.label->Font()->setName(QString::fromLatin1(c.asked));
        designer::TppInspector inspector(s.document);
        designer::TppFormatToolBar toolbar(s.document);
        s.document.Select({s.layout.label});
        auto* box = toolbar.findChild<QFontComboBox*>(QStringLiteral("fontName"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), c.asked);
        EXPECT_EQ(box->toolTip().contains(draw::resolveFontFamily(QString::fromLatin1(c.asked))), c.printsOther);
        QWidget* editor = inspector.EditorOf("Font.Name");
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->findChild<QLineEdit*>()->text(), c.asked);
        auto* printsWith = editor->findChild<QLabel*>("printsWith");
        ASSERT_NE(printsWith, nullptr);
        // The inspector is never shown here, so isVisible() would be false in both cases;
        // isHidden() tells whether the label itself was hidden.
        EXPECT_EQ(!printsWith->isHidden(), c.printsOther);
        if (c.printsOther) {
            EXPECT_EQ(printsWith->text(), "prints as " + draw::resolveFontFamily(QString::fromLatin1(c.asked)));
        }
    }
}
