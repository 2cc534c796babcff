// The designer's own dialogs: page setup, columns and data settings.
#include "surfacekit.h"

#include "panels/propertypanel.h"
#include "surface/tool.h"
#include "window/datasettingsdialog.h"
#include "window/designerwindow.h"
#include "window/pagesetupdialog.h"

#include "report/designer/designer.h"
#include "report/dictionary/dictionary.h"
#include "engine/database.h"
#include "report/model/dbcalc.h"
#include "report/model/group.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

TEST(PageSetupDialog, ANamedPaperTurnedLandscapeAndACustomSize)
{
    TppPrinterSetup setup;
    // The dialog copies its values from the setup when it is built and writes nothing back until
    // Apply.
    designer::TppPageSetupDialog dialog(setup);
    EXPECT_EQ(dialog.Paper()->currentText(), "Letter");
    // Letter is 8.5 inches wide, and 8.5 times 25.4 is 215.9 millimetres.
    EXPECT_DOUBLE_EQ(dialog.PaperWidth()->value(), 215.9);
    dialog.Paper()->setCurrentIndex(dialog.Paper()->findText("A4"));
    dialog.Orientation()->setCurrentIndex(1);
    dialog.findChild<QDoubleSpinBox*>("marginLeft")->setValue(10);
    dialog.Apply(setup);
    EXPECT_EQ(setup.PaperName(), "A4");
    EXPECT_EQ(setup.PaperSize(), 9);
    EXPECT_EQ(setup.Orientation(), draw::poLandscape);
    // A4 is 210 by 297 millimetres. Landscape swaps the two, and the model keeps thousandths of a
    // millimetre, so the width is 297000.
    EXPECT_EQ(setup.mmPaperWidth(), 297000);
    EXPECT_EQ(setup.mmPaperHeight(), 210000);
    EXPECT_EQ(setup.mmMarginLeft(), 10000);
    EXPECT_EQ(setup.mmMarginTop(), 6350);  // left as it was, to the thousandth

    designer::TppPageSetupDialog custom(setup);
    custom.PaperWidth()->setValue(100);
    // Setting the value in code does not send editingFinished, which is what a user leaving the
    // field causes. It is sent by hand so the dialog turns the paper to "Custom".
    emit custom.PaperWidth()->editingFinished();
    EXPECT_EQ(custom.Paper()->currentText(), "Custom");
    custom.Apply(setup);
    EXPECT_EQ(setup.mmPaperWidth(), 100000);
    EXPECT_EQ(setup.PaperName(), "Custom");
}

namespace {

using fixture::ItemTexts;

// Runs the File menu's Data Settings in `window`, letting `fill` work on the
// dialog before it is accepted.
void runDataSettings(designer::TppDesignerWindow& window, const std::function<void(designer::TppDataSettingsDialog&)>& fill)
{
    // Queued before the action is triggered, because the trigger does not return until the modal
    // dialog closes. The function is captured by copy, so it does not depend on the caller's
    // argument. An assertion that fails in here leaves this function, not the test.
    QTimer::singleShot(0, [fill] {
        auto* dialog = qobject_cast<designer::TppDataSettingsDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        fill(*dialog);
        dialog->accept();
    });
    window.Action("actionDataSettings")->trigger();
}

}  // namespace

TEST(DataSettingsDialog, OfferedOnlyWhenAllowed)
{
    fixture::Layout layout;
    TppDesigner designer;
    designer.setReport(&layout.report);
    for (bool allowed : {false, true}) {
        designer.setAllowDataSettingsChange(allowed);
        // A new window for each value: the action is there or not from the window's construction,
        // and Action gives null for a name it doesn't have.
        designer::TppDesignerWindow window(designer, layout.report);
        EXPECT_EQ(window.Action("actionDataSettings") != nullptr, allowed);
    }
}

TEST(DataSettingsDialog, OffersTheAliasesAndTheSessionsDatabases)
{
    QTemporaryDir data;
    // The session is shared by the whole process, so the alias is added only if it is not there
    // yet.
    if (!engine::Session().IsAlias(QStringLiteral("korvel")))
        engine::Session().AddStandardAlias(QStringLiteral("korvel"), data.path(), QStringLiteral("PARADOX"));
    engine::TDatabase euDatabase;
    euDatabase.SetAliasName(QStringLiteral("korvel"));
    euDatabase.SetDatabaseName(QStringLiteral("euDatabase"));
    // A login prompt would wait for a user.
    euDatabase.SetLoginPrompt(false);
    euDatabase.Open();

    QObject owner;
    auto* dictionary = new TppDataDictionary(&owner);
    // One dictionary has a user name and the other only a component name. The list shows the user
    // name where there is one and the component name otherwise.
    dictionary->setUserName(QStringLiteral("DataDictionary1"));
    auto* other = new TppDataDictionary(&owner);
    other->setName(QStringLiteral("ppDataDictionary2"));
    designer::TppDataSettings settings;
    settings.setDatabaseName(QStringLiteral("korvel"));
    settings.setDataDictionary(dictionary);
    designer::TppDataSettingsDialog dialog(settings, {dictionary, other});

    const QStringList databases = ItemTexts(dialog.Database());
    EXPECT_TRUE(databases.contains("korvel"));
    EXPECT_TRUE(databases.contains("euDatabase"));
    // "korvel" is both an alias and the current setting, but must be listed once.
    EXPECT_EQ(databases.count("korvel"), 1);
    EXPECT_EQ(dialog.Database()->currentText(), "korvel");
    EXPECT_TRUE(dialog.Database()->isEditable());
    EXPECT_EQ(dialog.SessionType()->currentText(), "BDESession");
    EXPECT_EQ(dialog.DatabaseType()->currentText(), "dtParadox");
    EXPECT_EQ(dialog.SQLType()->currentText(), "sqBDELocal");
    EXPECT_EQ(ItemTexts(dialog.Dictionary()), (QStringList{"(none)", "DataDictionary1", "ppDataDictionary2"}));
    EXPECT_EQ(dialog.Dictionary()->currentText(), "DataDictionary1");
    EXPECT_TRUE(dialog.UseDataDictionary()->isEnabled());
    // A chosen dictionary makes the check box available but does not tick it.
    EXPECT_FALSE(dialog.UseDataDictionary()->isChecked());

    dialog.Database()->setCurrentText(QStringLiteral("euDatabase"));
    dialog.DatabaseType()->setCurrentText(QStringLiteral("dtOther"));
    dialog.SQLType()->setCurrentIndex(2);
    dialog.UseDataDictionary()->setChecked(true);
    // Apply writes to whatever settings object it is given. A fresh one shows that the values come
    // from the dialog and not from the settings it started with.
    designer::TppDataSettings changed;
    dialog.Apply(changed);
    EXPECT_EQ(changed.DatabaseName(), "euDatabase");
    EXPECT_EQ(changed.DatabaseType(), model::dtOther);
    EXPECT_EQ(changed.SQLType(), model::sqSQL2);
    EXPECT_EQ(changed.DataDictionary(), dictionary);
    EXPECT_TRUE(changed.UseDataDictionary());

    // No dictionary chosen: there is none to use.
    dialog.Dictionary()->setCurrentIndex(0);
    // The box was ticked above. With "(none)" chosen it is disabled, and Apply stores false for
    // it.
    EXPECT_FALSE(dialog.UseDataDictionary()->isEnabled());
    dialog.Apply(changed);
    EXPECT_EQ(changed.DataDictionary(), nullptr);
    EXPECT_FALSE(changed.UseDataDictionary());
    euDatabase.Close();
}

TEST(DataSettingsDialog, ChangesLastForTheRunAndLeaveTheConfiguredSettings)
{
    fixture::Layout layout;
    QObject owner;
    auto* dictionary = new TppDataDictionary(&owner);
    auto* designer = new TppDesigner(&owner);
    designer->setReport(&layout.report);
    designer->setAllowDataSettingsChange(true);
    designer->DataSettings()->setDatabaseName(QStringLiteral("korvel"));
    designer->DataSettings()->setDataDictionary(dictionary);
    // Until something is changed, the settings of the run are the configured object itself, not a
    // copy.
    EXPECT_EQ(designer->RunDataSettings(), designer->DataSettings());
    // A dictionary is set but its use is not switched on, so none is in use.
    EXPECT_EQ(designer->DictionaryInUse(), nullptr);
    {
        // The window is gone at the end of this block. The changed settings are read afterwards,
        // so they have to be kept by the designer and not by the window.
        designer::TppDesignerWindow window(*designer, layout.report);
        runDataSettings(window, [](designer::TppDataSettingsDialog& d) {
            EXPECT_EQ(d.Database()->currentText(), "korvel");
            d.Database()->setCurrentText(QStringLiteral("euDatabase"));
            d.UseDataDictionary()->setChecked(true);
        });
    }
    EXPECT_EQ(designer->RunDataSettings()->DatabaseName(), "euDatabase");
    EXPECT_EQ(designer->DictionaryInUse(), dictionary);
    // The change went to the settings of the run. The configured object still has its first
    // database name and its dictionary switch off.
    EXPECT_EQ(designer->DataSettings()->DatabaseName(), "korvel");
    EXPECT_FALSE(designer->DataSettings()->UseDataDictionary());

    // A designer window opened later in the run starts from the changed
    // settings, and a second change builds on them.
    designer::TppDesignerWindow later(*designer, layout.report);
    runDataSettings(later, [](designer::TppDataSettingsDialog& d) {
        EXPECT_EQ(d.Database()->currentText(), "euDatabase");
        EXPECT_TRUE(d.UseDataDictionary()->isChecked());
        // Only the SQL type is changed here. That the database name is still "euDatabase"
        // afterwards shows that the dialog started from the settings of the run.
        d.SQLType()->setCurrentIndex(1);
    });
    EXPECT_EQ(designer->RunDataSettings()->DatabaseName(), "euDatabase");
    EXPECT_EQ(designer->RunDataSettings()->SQLType(), model::sqSQL1);
    EXPECT_EQ(designer->DataSettings()->SQLType(), model::sqBDELocal);
}

TEST(ColumnsDialog, CountWidthAndPositionsAsOneStep)
{
    fixture::Layout layout;
    TppDesigner designer;
    designer.setReport(&layout.report);
    designer::TppDesignerWindow window(designer, layout.report);
    const QByteArray before = layout.report.SaveToText();
    // The answers are queued first, since EditColumns blocks in its modal dialog until that is
    // accepted.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QSpinBox*>("columnCount")->setValue(2);
        // The width is entered in inches: 4 times 25400 gives the 101600 thousandths of a
        // millimetre checked below.
        dialog->findChild<QDoubleSpinBox*>("columnWidth")->setValue(4);
        // Positions are plain thousandths of a millimetre separated by a space. The first column
        // runs from 6350 to 107950, and the second starts 6350 further on, at 114300.
        dialog->findChild<QLineEdit*>("columnPositions")->setText("6350 114300");
        dialog->accept();
    });
    window.EditColumns();
    EXPECT_EQ(layout.report.Columns(), 2);
    EXPECT_EQ(layout.report.mmColumnWidth(), 101600);
    EXPECT_EQ(layout.report.ColumnPositions(), QStringList({"6350", "114300"}));
    // Count, width and positions together make one step, so one undo gives back the whole
    // template.
    EXPECT_EQ(window.Document().UndoStack().count(), 1);
    window.Document().UndoStack().undo();
    EXPECT_EQ(layout.report.SaveToText(), before);
}

TEST(Groups, AGroupOnAFieldStacksItsBandsAroundTheDetailAndUndoes)
{
    fixture::Layout layout;
    TppDesigner designer;
    designer.setReport(&layout.report);
    designer::TppDesignerWindow window(designer, layout.report);
    const QByteArray before = layout.report.SaveToText();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QComboBox*>("groupField");
        ASSERT_EQ(field->count(), 3);  // the fields of the report's pipeline
        field->setCurrentIndex(field->findText("Country"));
        dialog->findChild<QCheckBox*>("groupNewPage")->setChecked(true);
        dialog->accept();
    });
    window.AddGroup();
    const QList<TppGroup*> groups = GroupsOf(layout.report);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first()->BreakName(), "Country");
    EXPECT_TRUE(groups.first()->NewPage());
    EXPECT_EQ(groups.first()->DataPipeline(), layout.pipeline.get());
    // Collects the titles in the order of the scene. The group's header must stand right before
    // the detail and its footer right after it.
    QStringList shown;
    for (designer::TppBandItem* b : window.Scene().BandItems())
        shown << designer::TppBandItem::Title(b->Band());
    EXPECT_EQ(shown, QStringList({"Page Header", "Group Header: Country", "Detail", "Group Footer: Country",
                                  "Page Footer", "Summary"}));
    // Components go on a group band like on any other.
    TppCustomComponent* placed = window.Scene().Tool().Place(QStringLiteral("TppDBText"), groups.first()->HeaderBand(), {});
    ASSERT_NE(placed, nullptr);
    EXPECT_NE(window.Scene().ItemOf(placed), nullptr);
    // The first undo removes the component placed on the group's header and the second the group
    // with its bands. That leaves page header, detail, page footer and summary.
    window.Document().UndoStack().undo();
    window.Document().UndoStack().undo();
    EXPECT_EQ(layout.report.SaveToText(), before);
    EXPECT_EQ(window.Scene().BandItems().size(), 4);
}

TEST(Groups, ADBCalcResetsPerGroupChosenInTheInspector)
{
    Surface s;
    // Adds the group straight to the report without an undo step, so it does not count among the
    // steps at the end.
    TppGroup* group = AddGroup(s.layout.report, QStringLiteral("Country"));
    auto* calc = qobject_cast<TppDBCalc*>(s.scene.Tool().Place(QStringLiteral("TppDBCalc"), group->FooterBand(), {}));
    ASSERT_NE(calc, nullptr);
    designer::TppInspector inspector(s.document);
    auto* type = qobject_cast<QComboBox*>(inspector.EditorOf("DBCalcType"));
    auto* reset = qobject_cast<QComboBox*>(inspector.EditorOf("ResetType"));
    auto* resetGroup = qobject_cast<QComboBox*>(inspector.EditorOf("ResetGroup"));
    ASSERT_TRUE(type && reset && resetGroup);
    EXPECT_EQ(type->currentText(), "dcSum");
    type->setCurrentIndex(type->findText("dcCount"));
    emit type->activated(type->currentIndex());
    reset->setCurrentIndex(reset->findText("rtGroup"));
    emit reset->activated(reset->currentIndex());
    // Reloading renews the rows after the reset type has changed. The editor for the group is then
    // fetched again and the earlier pointer is no longer used.
    inspector.Reload();
    resetGroup = qobject_cast<QComboBox*>(inspector.EditorOf("ResetGroup"));
    ASSERT_NE(resetGroup, nullptr);
    const int at = resetGroup->findText("Country");
    // findText gives -1 when the group is missing, and index 0 is not a group either, so the index
    // has to be above zero.
    ASSERT_GT(at, 0);
    resetGroup->setCurrentIndex(at);
    emit resetGroup->activated(at);
    EXPECT_EQ(calc->DBCalcType(), TppDBCalc::dcCount);
    EXPECT_EQ(calc->ResetType(), TppDBCalc::rtGroup);
    EXPECT_EQ(calc->ResetGroup(), group);
    // Placing the component is the first step; the calculation type, the reset type and the reset
    // group add one each.
    EXPECT_EQ(s.document.UndoStack().count(), 4);
}

TEST(Groups, SettingsOfAnExistingGroupChangeAsOneStep)
{
    fixture::Layout layout;
    TppDesigner designer;
    designer.setReport(&layout.report);
    designer::TppDesignerWindow window(designer, layout.report);
    TppGroup* group = AddGroup(layout.report, QStringLiteral("Country"));
    // The group was added to the report directly and not through the window, so the scene is
    // rebuilt by hand to have its bands.
    window.Scene().Rebuild();
    // Taken with the group already in place: the undo at the end has to restore its settings, not
    // remove it.
    const QByteArray before = layout.report.SaveToText();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QComboBox*>("groupField")->currentText(), "Country");
        dialog->findChild<QComboBox*>("groupField")->setCurrentText("Call");
        dialog->findChild<QCheckBox*>("groupKeepTogether")->setChecked(true);
        dialog->findChild<QCheckBox*>("groupNewColumn")->setChecked(true);
        dialog->accept();
    });
    window.EditGroup(group);
    EXPECT_EQ(group->BreakName(), "Call");
    EXPECT_TRUE(group->KeepTogether());
    EXPECT_TRUE(group->NewColumn());
    // The title is worked out from the group's current field, so it follows the change from
    // Country to Call.
    EXPECT_EQ(designer::TppBandItem::Title(group->HeaderBand()), "Group Header: Call");
    // Field, keep together and new column go back with one undo.
    window.Document().UndoStack().undo();
    EXPECT_EQ(layout.report.SaveToText(), before);
}
