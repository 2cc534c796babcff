// A label query made once, stored in the repository as a data module through
// the Data tab, and loaded into new label layouts that each print its rows.
#include "reporting/labelreport.h"

#include "datadir.h"
#include "labeldata.h"
#include "labels/records.h"

#include "engine/datasource.h"
#include "engine/engine.h"
#include "engine/table.h"
#include "report/dataworkspace/querybuilder.h"
#include "report/dataworkspace/workspace.h"
#include "report/designer/designer.h"
#include "report/explorer/explorer.h"
#include "report/generator/pagegenerator.h"
#include "report/labelstock/labelpage.h"
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/dataview.h"
#include "report/model/report.h"
#include "report/repository/repository.h"

#include "report/draw/drawcommand.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Gives the record one slot for each field of LabelRecord and fills in just the callsign. The slot
// is found by field name, so the fields may change order without harm. If no field were called
// "Call", the record would come back unfilled and without a test failure.
paradox::Record label(const std::string& call)
{
    paradox::Record r(labels::LabelRecord().size());
    for (qsizetype i = 0; i < labels::LabelRecord().size(); ++i)
        if (labels::LabelRecord()[i].Name == QLatin1String("Call"))
            r[std::size_t(i)] = call;
    return r;
}

// Answers the next modal dialog (the repository's item chooser) with `fill`.
void whenChooser(std::function<void(QDialog&)> fill)
{
    // The zero timer fires once an event loop runs, here the one of the modal dialog itself. So
    // this must be called before the call that opens the chooser, which blocks until the dialog is
    // accepted. If the active modal widget is no QDialog, or there is none, `fill` is not run.
    QTimer::singleShot(0, [fill] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            fill(*dialog);
            dialog->accept();
        }
    });
}

// Table, source and pipeline are all children of `owner`, so the pointer returned is valid as long
// as `owner` lives and must not be deleted by the caller. The directory itself serves as the
// database name, so no alias is needed for the repository tables.
TppBDEPipeline* tablePipeline(QObject& owner, const QString& dir, const QString& tableName)
{
    auto* table = new engine::TTable(&owner);
    table->SetDatabaseName(dir);
    table->SetTableName(tableName);
    table->Open();
    auto* source = new engine::TDataSource(&owner);
    source->SetDataSet(table);
    auto* pipeline = new TppBDEPipeline(&owner);
    pipeline->setDataSource(source);
    return pipeline;
}

// Lays out the whole report and keeps the texts that equal one of `calls` exactly, in page and
// drawing order. Repeats are kept, so comparing the result with the expected list checks order as
// well as count.
QStringList printedCalls(TppReport& report, const QStringList& calls)
{
    generator::TppPageGenerator generator(report);
    const TppPageList pages = TppPageList::collect(generator);
    QStringList out;
    for (int p = 0; p < pages.count(); ++p)
        for (const TppDrawCommand* c : pages.page(p)->drawCommands())
            if (auto* t = qobject_cast<const TppDrawText*>(c); t && calls.contains(t->Text()))
                out << t->Text();
    return out;
}

}  // namespace

TEST(DataModuleInTheRepository, OneLabelQueryServesTwoNewLabelLayouts)
{
    QTemporaryDir scratch;
    // Must come before the alias is added below, so that the engine's settings go into the scratch
    // directory and not into the user's own.
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    const QString data = scratch.filePath(QStringLiteral("data"));
    const QString store = scratch.filePath(QStringLiteral("store"));
    QDir().mkpath(data);
    QDir().mkpath(store);
    // Deliberately not in call order: the printed order can then come only from the query's sort,
    // not from the table.
    WriteLabels(data, {label("W1AW"), label("DL1ABC"), label("K100")});
    engine::Session().AddStandardAlias(QStringLiteral("korvel"), data, QStringLiteral("PARADOX"));
    for (const korvelsetup::TDataTable& table : korvelsetup::RepositoryTables())
        korvelsetup::WriteTable(store, table);

    // Declared before the explorer, so it is destroyed after it and the pipelines outlive their
    // user.
    QObject owner;
    TppReport source;
    TppDesigner designer;
    TppReportExplorer explorer;
    explorer.setDesigner(&designer);
    explorer.setFolderPipeline(tablePipeline(owner, store, QStringLiteral("rbFolder.db")));
    explorer.setItemPipeline(tablePipeline(owner, store, QStringLiteral("rbItem.DB")));
    designer.setReport(&source);
    // The explorer, launched once and closed, answers for the repository.
    QTimer::singleShot(0, [] {
        if (QWidget* window = QApplication::activeModalWidget())
            window->close();
    });
    // Execute blocks in a modal window, so the timer that closes it has to be queued first;
    // otherwise the test would wait here for a user.
    ASSERT_TRUE(explorer.Execute()) << explorer.ErrorText().toStdString();
    // The designer now shares the explorer's host. The workspaces below are given only the
    // designer, and reach the repository by way of it.
    ASSERT_EQ(designer.Host(), explorer.DesignerHost());

    // The query, made once and saved from the Data tab as "Label query".
    dataworkspace::QueryChoices choices;
    choices.databaseName = QStringLiteral("korvel");
    dataworkspace::TableChoice labels;
    labels.tableName = QStringLiteral("QSLLabels.DB");
    choices.tables = {labels};
    choices.sort = {{QStringLiteral("QSLLabels.DB"), QStringLiteral("Call"), true}};
    dataworkspace::createQueryDataView(source, QStringLiteral("Labels"), choices);
    {
        // The inner block ends this workspace before any layout loads the module, so the later
        // ones start without it.
        dataworkspace::TdaDataWorkspace workspace(&source, [] { return QStringLiteral("korvel"); });
        workspace.SetDesigner(&designer);
        whenChooser([](QDialog& chooser) {
            chooser.findChild<QLineEdit*>(QStringLiteral("chooserName"))->setText(QStringLiteral("Label query"));
        });
        workspace.SaveDataModule();
    }
    // Read through the explorer's repository rather than the workspace, which shows that the
    // module was really stored, and in the root folder.
    const QList<repository::TppItemRecord> items = explorer.Repository().Items(repository::kRootFolderId);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].Name, "Label query");
    EXPECT_EQ(items[0].ItemType, repository::kDataModule);
    EXPECT_EQ(repository::ItemTypeName(items[0].ItemType), "Data Module");

    const QStringList calls{"DL1ABC", "K100", "W1AW"};
    for (const labelstock::TppLabelStock& stock :
         {*labelstock::TppLabelStockCatalogue::BuiltIn().Find(QStringLiteral("Avery"), QStringLiteral("L7160")),
          reporting::StockOf(reporting::ReadyLabelReports().at(0))}) {
        SCOPED_TRACE(stock.Part.toStdString());
        // A fresh report for each stock: it has no query of its own, so whatever data it prints
        // must come from the stored module.
        TppReport layout;
        labelstock::SetUpLabelPage(layout, stock);
        dataworkspace::TdaDataWorkspace workspace(&layout, [] { return QStringLiteral("korvel"); });
        workspace.SetDesigner(&designer);
        // Only data modules are offered.
        int offered = -1;
        // Capturing `offered` by reference works because the chooser runs inside LoadDataModule,
        // while the variable is in scope. If no chooser appears it stays -1, and the check for 1
        // fails.
        whenChooser([&](QDialog& chooser) {
            auto* list = chooser.findChild<QListWidget*>(QStringLiteral("chooserItems"));
            offered = list->count();
            list->setCurrentRow(0);
        });
        workspace.LoadDataModule();
        EXPECT_EQ(offered, 1);
        // These are assertions, not expectations, because the lines after them use the module and
        // its pipeline and cannot go on without them.
        ASSERT_TRUE(layout.DataModule());
        ASSERT_EQ(layout.DataModule()->DataViews().size(), 1);
        ASSERT_TRUE(layout.DataPipeline());

        auto* call = new TppDBText;
        call->setName(QStringLiteral("CallText"));
        call->setDataPipeline(layout.DataPipeline());
        call->setDataField(QStringLiteral("Call"));
        call->SetBounds(2000, 2000, 30000, 6000);
        layout.EnsureBand<TppDetailBand>()->AddChild(call);
        // Equal lists mean that each call printed once and in sorted order: written as W1AW,
        // DL1ABC, K100, they must come out as DL1ABC, K100, W1AW.
        EXPECT_EQ(printedCalls(layout, calls), calls);
    }
}
