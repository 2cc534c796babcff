// A report made from nothing in the designer the explorer configures: File >
// New, a data view over a label table, a group on a field with its own
// components, bound through the edit toolbar, saved in the repository, then
// opened again through File > Open and previewed.
#include "fixture.h"

#include "designerrun.h"

#include "core/document.h"
#include "panels/edittoolbar.h"
#include "panels/palettebar.h"
#include "surface/banditem.h"
#include "surface/scene.h"
#include "surface/view.h"
#include "window/designerwindow.h"

#include "report/dataworkspace/querybuilder.h"
#include "report/devices/previewwindow.h"
#include "report/draw/drawcommand.h"
#include "report/model/band.h"
#include "report/model/dataview.h"
#include "report/model/group.h"

#include "engine/database.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

using namespace repository;

// Once a dialog runs its modal loop over the designer, lets `act` answer it.
void whenDialogShown(std::function<void(QDialog&)> act)
{
    QTimer::singleShot(0, [act] {
        if (!QTest::qWaitFor([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr; }))
            return;
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        act(*dialog);
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
}

// The palette button of `cls` pressed, then a click at `micros` in the band's
// area; answers what was placed (it is selected).
TppCustomComponent* place(designer::TppDesignerWindow& w, const char* cls, const TppBand* band, QPoint micros)
{
    QAction* button = w.Palettes().ActionFor(QLatin1String(cls));
    if (!button)
        return nullptr;
    button->trigger();
    const QPointF scene(micros.x(), w.Scene().ItemOf(band)->AreaTop() + micros.y());
    QTest::mouseClick(w.View().viewport(), Qt::LeftButton, {}, w.View().mapFromScene(scene));
    const QList<TppCustomComponent*> selection = w.Document().Selection();
    return selection.size() == 1 ? selection.first() : nullptr;
}

// Chooses the entry `text` of a drop-down as a user's click does.
void choose(QComboBox* box, const QString& text)
{
    const int at = box->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    box->setCurrentIndex(at);
    emit box->activated(at);
}

// Binds the selected data component through the edit toolbar.
void bind(designer::TppDesignerWindow& w, const QString& pipeline, const QString& field)
{
    ASSERT_EQ(w.EditToolBar().Kind(), 2);
    choose(w.EditToolBar().PipelineBox(), pipeline);
    choose(w.EditToolBar().FieldBox(), field);
}

// Types the selected label's caption into the edit toolbar's text box.
void typeCaption(designer::TppDesignerWindow& w, const QString& caption)
{
    QLineEdit* box = w.EditToolBar().TextBox();
    box->setText(caption);
    emit box->editingFinished();
}

// The texts the pages draw, in order.
QStringList textsOf(const TppPageList& pages)
{
    QStringList texts;
    for (int i = 0; i < pages.count(); ++i)
        for (const TppDrawCommand* command : pages.page(i)->drawCommands())
            if (auto* text = qobject_cast<const TppDrawText*>(command))
                texts.append(text->Text());
    return texts;
}

class NewReport : public RepositoryTest {};

TEST_F(NewReport, MadeFromNothingGroupedAndBoundIsStoredReopenedAndPreviewed)
{
    layTables();
    korvelsetup::WriteTable(path(), {QStringLiteral("Contacts.DB"), {{"Call", paradox::FieldType::Alpha, 12},
                                                       {"Country", paradox::FieldType::Alpha, 20}}},
               {{std::string("DL1ABC"), std::string("Germany")}, {std::string("F5AA"), std::string("France")},
                {std::string("G4XYZ"), std::string("England")}, {std::string("DL2XX"), std::string("Germany")},
                {std::string("F6BB"), std::string("France")}});
    engine::Session().AddStandardAlias(QStringLiteral("contacts"), path(), QStringLiteral("PARADOX"));
    wire();
    whenModalShown();
    ASSERT_TRUE(explorer->Execute());
    report->EnsureBand<TppTitleBand>();  // what the designer had before

    runDesigner(*designer, [&](designer::TppDesignerWindow& w) {
        w.Action(QStringLiteral("actionNew"))->trigger();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Report Designer: Report1"));
        EXPECT_EQ(report->FindBand<TppTitleBand>(), nullptr);

        // The data view, as the Data tab's query wizard makes it.
        dataworkspace::QueryChoices choices;
        choices.databaseName = QStringLiteral("contacts");
        dataworkspace::TableChoice table;
        table.tableName = QStringLiteral("Contacts.DB");
        choices.tables = {table};
        choices.sort = {{QStringLiteral("Contacts.DB"), QStringLiteral("Country"), true},
                        {QStringLiteral("Contacts.DB"), QStringLiteral("Call"), true}};
        TdaBDEQueryDataView* view = dataworkspace::createQueryDataView(*report, QStringLiteral("Contacts"), choices);
        ASSERT_NE(view, nullptr);
        // Report > Data: the report runs over the view's pipeline.
        auto* data = w.findChild<QMenu*>(QStringLiteral("menuReportData"));
        ASSERT_NE(data, nullptr);
        emit data->aboutToShow();
        QAction* contacts = nullptr;
        for (QAction* a : data->actions())
            if (a->text() == QStringLiteral("Contacts"))
                contacts = a;
        ASSERT_NE(contacts, nullptr);
        contacts->trigger();
        EXPECT_EQ(report->DataPipeline(), view->Pipeline());

        whenDialogShown([](QDialog& dialog) {
            choose(dialog.findChild<QComboBox*>(QStringLiteral("groupField")), QStringLiteral("Country"));
            dialog.accept();
        });
        w.Action(QStringLiteral("actionAddGroup"))->trigger();
        const QList<TppGroup*> groups = GroupsOf(*report);
        ASSERT_EQ(groups.size(), 1);
        TppBand* header = groups.first()->HeaderBand();

        ASSERT_NE(place(w, "TppLabel", header, {3175, 1000}), nullptr);
        typeCaption(w, QStringLiteral("Country:"));
        ASSERT_NE(place(w, "TppDBText", header, {28575, 1000}), nullptr);
        bind(w, QStringLiteral("Contacts"), QStringLiteral("Country"));
        ASSERT_NE(place(w, "TppDBText", report->FindBand<TppDetailBand>(), {28575, 1000}), nullptr);
        bind(w, QStringLiteral("Contacts"), QStringLiteral("Call"));

        // The first save of a new report asks for its folder and name,
        // offering the name it was made under.
        QString offered;
        whenModalShown([&offered](QWidget& chooser) {
            offered = chooser.findChild<QLineEdit*>(QStringLiteral("chooserName"))->text();
            qobject_cast<QDialog*>(&chooser)->accept();
        });
        w.Action(QStringLiteral("actionSave"))->trigger();
        EXPECT_EQ(offered, QStringLiteral("Report1"));
        EXPECT_FALSE(w.Document().Modified());
        // Stored now: the next save asks nothing.
        EXPECT_TRUE(designer->Host()->ReportStored());
    });
    const QList<QVariantMap> rows = records(QStringLiteral("rbItem.DB"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("Name")), QStringLiteral("Report1"));
    EXPECT_EQ(rows[0].value(QStringLiteral("FolderId")), kRootFolderId);
    EXPECT_EQ(errors, QStringList());

    // Another layout in the designer; File > Open brings the stored one back.
    report->ClearLayout();
    QStringList shown;
    runDesigner(*designer, [&](designer::TppDesignerWindow& w) {
        whenDialogShown([](QDialog& chooser) {
            auto* list = chooser.findChild<QListWidget*>(QStringLiteral("chooserItems"));
            const QList<QListWidgetItem*> found = list->findItems(QStringLiteral("Report1"), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            list->setCurrentItem(found.first());
            chooser.accept();
        });
        w.Action(QStringLiteral("actionOpen"))->trigger();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Report Designer: Report1"));
        for (designer::TppBandItem* band : w.Scene().BandItems())
            if (!band->Band()->Objects().isEmpty())
                shown.append(designer::TppBandItem::Title(band->Band()));
        w.Tabs().setCurrentWidget(&w.Preview());
        const QStringList printed = textsOf(w.Preview().pages());
        EXPECT_EQ(printed, QStringList({"Country:", "England", "G4XYZ", "Country:", "France", "F5AA", "F6BB",
                                        "Country:", "Germany", "DL1ABC", "DL2XX"}));
    });
    EXPECT_EQ(shown, QStringList({"Group Header: Country", "Detail"}));
    EXPECT_EQ(errors, QStringList());
}

}  // namespace
