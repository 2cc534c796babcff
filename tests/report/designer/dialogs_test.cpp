// The designer's own dialogs: page setup, columns and data settings.
#include "surfacekit.h"

#include "panels/propertypanel.h"
#include "surface/tool.h"
#include "window/datasettingsdialog.h"
#include "window/designerwindow.h"
#include "window/pagesetupdialog.h"

#include "report/designer/designer.h"
#include "report/model/dbcalc.h"
#include "report/model/group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

TEST(PageSetupDialog, ANamedPaperTurnedLandscapeAndACustomSize)
{
    TppPrinterSetup setup;
    TppPageSetupDialog dialog(setup);
    EXPECT_EQ(dialog.Paper()->currentText(), "Letter");
    EXPECT_DOUBLE_EQ(dialog.PaperWidth()->value(), 215.9);
    dialog.Paper()->setCurrentIndex(dialog.Paper()->findText("A4"));
    dialog.Orientation()->setCurrentIndex(1);
    dialog.findChild<QDoubleSpinBox*>("marginLeft")->setValue(10);
    dialog.Apply(setup);
    EXPECT_EQ(setup.PaperName(), "A4");
    EXPECT_EQ(setup.PaperSize(), 9);
    EXPECT_EQ(setup.Orientation(), pp::poLandscape);
    EXPECT_EQ(setup.mmPaperWidth(), 297000);
    EXPECT_EQ(setup.mmPaperHeight(), 210000);
    EXPECT_EQ(setup.mmMarginLeft(), 10000);
    EXPECT_EQ(setup.mmMarginTop(), 6350);  // left as it was, to the thousandth

    TppPageSetupDialog custom(setup);
    custom.PaperWidth()->setValue(100);
    emit custom.PaperWidth()->editingFinished();
    EXPECT_EQ(custom.Paper()->currentText(), "Custom");
    custom.Apply(setup);
    EXPECT_EQ(setup.mmPaperWidth(), 100000);
    EXPECT_EQ(setup.PaperName(), "Custom");
}

TEST(DataSettingsDialog, ChangesTheDesignersSettingsOnlyWhenAllowed)
{
    fixture::Layout layout;
    TppDesigner designer;
    designer.setReport(&layout.report);
    designer.DataSettings()->setDatabaseName(QStringLiteral("korvel"));
    for (bool allowed : {false, true}) {
        designer.setAllowDataSettingsChange(allowed);
        TppDesignerWindow window(designer, layout.report);
        EXPECT_EQ(window.Action("actionDataSettings") != nullptr, allowed);
    }
    TppDataSettingsDialog dialog(*designer.DataSettings());
    EXPECT_EQ(dialog.Database()->text(), "korvel");
    EXPECT_EQ(dialog.SQLType()->currentText(), "sqBDELocal");
    // No dictionary attached: it cannot be switched on.
    EXPECT_FALSE(dialog.UseDataDictionary()->isEnabled());
    dialog.Database()->setText(QStringLiteral("other"));
    dialog.SQLType()->setCurrentIndex(2);
    dialog.UseDataDictionary()->setChecked(true);
    dialog.Apply(*designer.DataSettings());
    EXPECT_EQ(designer.DataSettings()->DatabaseName(), "other");
    EXPECT_EQ(designer.DataSettings()->SQLType(), ppm::sqSQL2);
    EXPECT_FALSE(designer.DataSettings()->UseDataDictionary());
}

TEST(ColumnsDialog, CountWidthAndPositionsAsOneStep)
{
    fixture::Layout layout;
    TppDesigner designer;
    designer.setReport(&layout.report);
    TppDesignerWindow window(designer, layout.report);
    const QByteArray before = layout.report.SaveToText();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QSpinBox*>("columnCount")->setValue(2);
        dialog->findChild<QDoubleSpinBox*>("columnWidth")->setValue(4);
        dialog->findChild<QLineEdit*>("columnPositions")->setText("6350 114300");
        dialog->accept();
    });
    window.EditColumns();
    EXPECT_EQ(layout.report.Columns(), 2);
    EXPECT_EQ(layout.report.mmColumnWidth(), 101600);
    EXPECT_EQ(layout.report.ColumnPositions(), QStringList({"6350", "114300"}));
    EXPECT_EQ(window.Document().UndoStack().count(), 1);
    window.Document().UndoStack().undo();
    EXPECT_EQ(layout.report.SaveToText(), before);
}

TEST(Groups, AGroupOnAFieldStacksItsBandsAroundTheDetailAndUndoes)
{
    fixture::Layout layout;
    TppDesigner designer;
    designer.setReport(&layout.report);
    TppDesignerWindow window(designer, layout.report);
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
    QStringList shown;
    for (TppBandItem* b : window.Scene().BandItems())
        shown << TppBandItem::Title(b->Band());
    EXPECT_EQ(shown, QStringList({"Page Header", "Group Header: Country", "Detail", "Group Footer: Country",
                                  "Page Footer", "Summary"}));
    // Components go on a group band like on any other.
    TppCustomComponent* placed = window.Scene().Tool().Place(QStringLiteral("TppDBText"), groups.first()->HeaderBand(), {});
    ASSERT_NE(placed, nullptr);
    EXPECT_NE(window.Scene().ItemOf(placed), nullptr);
    window.Document().UndoStack().undo();
    window.Document().UndoStack().undo();
    EXPECT_EQ(layout.report.SaveToText(), before);
    EXPECT_EQ(window.Scene().BandItems().size(), 4);
}

TEST(Groups, ADBCalcResetsPerGroupChosenInTheInspector)
{
    Surface s;
    TppGroup* group = AddGroup(s.layout.report, QStringLiteral("Country"));
    auto* calc = qobject_cast<TppDBCalc*>(s.scene.Tool().Place(QStringLiteral("TppDBCalc"), group->FooterBand(), {}));
    ASSERT_NE(calc, nullptr);
    TppInspector inspector(s.document);
    auto* type = qobject_cast<QComboBox*>(inspector.EditorOf("DBCalcType"));
    auto* reset = qobject_cast<QComboBox*>(inspector.EditorOf("ResetType"));
    auto* resetGroup = qobject_cast<QComboBox*>(inspector.EditorOf("ResetGroup"));
    ASSERT_TRUE(type && reset && resetGroup);
    EXPECT_EQ(type->currentText(), "dcSum");
    type->setCurrentIndex(type->findText("dcCount"));
    emit type->activated(type->currentIndex());
    reset->setCurrentIndex(reset->findText("rtGroup"));
    emit reset->activated(reset->currentIndex());
    inspector.Reload();
    resetGroup = qobject_cast<QComboBox*>(inspector.EditorOf("ResetGroup"));
    ASSERT_NE(resetGroup, nullptr);
    const int at = resetGroup->findText("Country");
    ASSERT_GT(at, 0);
    resetGroup->setCurrentIndex(at);
    emit resetGroup->activated(at);
    EXPECT_EQ(calc->DBCalcType(), TppDBCalc::dcCount);
    EXPECT_EQ(calc->ResetType(), TppDBCalc::rtGroup);
    EXPECT_EQ(calc->ResetGroup(), group);
    EXPECT_EQ(s.document.UndoStack().count(), 4);
}

TEST(Groups, SettingsOfAnExistingGroupChangeAsOneStep)
{
    fixture::Layout layout;
    TppDesigner designer;
    designer.setReport(&layout.report);
    TppDesignerWindow window(designer, layout.report);
    TppGroup* group = AddGroup(layout.report, QStringLiteral("Country"));
    window.Scene().Rebuild();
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
    EXPECT_EQ(TppBandItem::Title(group->HeaderBand()), "Group Header: Call");
    window.Document().UndoStack().undo();
    EXPECT_EQ(layout.report.SaveToText(), before);
}
