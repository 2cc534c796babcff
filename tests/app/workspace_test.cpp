// The report workspace on the main window: every component with its
// designed settings, and the look for a stored "log Book" at creation.
#include "fixture.h"

#include "datadir.h"
#include "startup.h"

#include "engine/datasource.h"
#include "engine/table.h"
#include "report/dataworkspace/schema.h"
#include "report/designer/designer.h"
#include "report/dictionary/dictionary.h"
#include "report/explorer/explorer.h"
#include "report/model/band.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QMainWindow>

using namespace app;

namespace {

// Starts the application against a data directory laid for the test and checks the report
// components of the window that comes back. One test compares settings and links between
// components with fixed values, two store an item before start-up to see which layout the report
// ends up with, and one drives the designer's dialogs. The order matters for the stored items:
// layDataDirectory, then storeItem, then StartUp, because the stored item is looked for while the
// window is being created. Boxes raised on the way are collected in `shown`, and answerModal has
// to be given its answer before the call that opens the modal window.
class WorkspaceTest : public AppTest {
public:
    // Writes the item table with one stored template.
    void storeItem(const std::string& name, int folderId, int itemType, const QByteArray& layout)
    {
        // The table's definition is taken from RepositoryTables, so the row must follow that
        // column order. The std::monostate entries carry no value, and the number before the
        // layout is its length in bytes, for example 12 for "not a layout".
        for (const korvelsetup::TDataTable& t : korvelsetup::RepositoryTables())
            if (t.FileName == QLatin1String("rbItem.DB"))
                WriteTable(dataDir(), t,
                           {{std::monostate{}, std::int64_t(folderId), name, std::int64_t(itemType), std::monostate{},
                             std::int64_t(layout.size()), layout.toStdString(), std::monostate{}}});
    }
};

TEST_F(WorkspaceTest, EveryComponentCarriesItsDesignedSettings)
{
    const auto window = startUp();
    // An ASSERT leaves the test here, so the dereference below never meets a null window.
    ASSERT_NE(window, nullptr);
    const TmyEndUserSolution& w = *window;

    // One row of the check: a source must read the table, and the pipeline must read the source.
    struct Wiring {
        engine::TDataSource* source;
        engine::TTable* table;
        TppBDEPipeline* pipeline;
        const char* userName;
    };
    // User names don't simply repeat the component names: plFolder and plItem keep theirs, while
    // plTable and plField are called "Table" and "Field". The name is therefore spelled out in
    // each row.
    for (const Wiring& p : {Wiring{w.dsFolder, w.tblFolder, w.plFolder, "plFolder"},
                            Wiring{w.dsItem, w.tblItem, w.plItem, "plItem"},
                            Wiring{w.dsTable, w.tblTable, w.plTable, "Table"},
                            Wiring{w.dsField, w.tblField, w.plField, "Field"}}) {
        // The rows share the same EXPECT lines, so the trace tells which pipeline a failure
        // belongs to.
        SCOPED_TRACE(p.userName);
        EXPECT_EQ(p.source->DataSet(), p.table);
        EXPECT_EQ(p.pipeline->DataSource(), p.source);
        EXPECT_EQ(p.pipeline->UserName(), QLatin1String(p.userName));
        EXPECT_FALSE(p.pipeline->Visible());
        EXPECT_TRUE(p.pipeline->AutoCreateFields());
    }
    // The join set is wired differently from the four above: dsJoin has its table, but plJoin has
    // no source and stays visible. The dictionary below matches this, with a null join pipeline
    // and AutoJoin off.
    EXPECT_EQ(w.dsJoin->DataSet(), w.tbJoin);
    EXPECT_EQ(w.plJoin->DataSource(), nullptr);
    EXPECT_EQ(w.plJoin->UserName(), QStringLiteral("plJoin"));
    EXPECT_TRUE(w.plJoin->Visible());

    const TppDataDictionary& d = *w.ppDataDictionary1;
    EXPECT_EQ(d.TablePipeline(), w.plTable);
    EXPECT_EQ(d.FieldPipeline(), w.plField);
    EXPECT_EQ(d.JoinPipeline(), nullptr);
    EXPECT_FALSE(d.AutoJoin());
    EXPECT_EQ(d.UserName(), QStringLiteral("DataDictionary1"));
    EXPECT_EQ(w.ppDataDictionary1->BuilderSettings().DatabaseName, QStringLiteral("korvel"));
    EXPECT_EQ(w.ppDataDictionary1->BuilderSettings().SessionType, QStringLiteral("BDESession"));
    EXPECT_EQ(w.ppDataDictionary1->FieldFieldNames().Selectable, QStringLiteral("Selectable"));
    EXPECT_EQ(w.ppDataDictionary1->JoinFieldNames().Operators, QStringLiteral("Operators"));
    EXPECT_FALSE(d.AllowManualJoins());
    EXPECT_FALSE(d.UseTableOwnerName());
    EXPECT_TRUE(d.ValidateTableNames());
    EXPECT_TRUE(d.ValidateFieldNames());

    const TppDesigner& g = *w.ppDesigner1;
    EXPECT_EQ(g.Caption(), QStringLiteral("Report Designer"));
    EXPECT_EQ(g.Position(), designer::poScreenCenter);
    // Left, top, width and height are packed into one QRect, so one comparison covers all four
    // numbers.
    EXPECT_EQ(QRect(g.WindowLeft(), g.WindowTop(), g.WindowWidth(), g.WindowHeight()), QRect(100, 50, 600, 400));
    EXPECT_EQ(g.WindowState(), designer::wsMaximized);
    EXPECT_EQ(g.Report(), w.ppReport1);
    EXPECT_TRUE(g.AllowDataSettingsChange());
    // Comparing with a default-constructed value means that any option switched on in the designer
    // fails the test.
    EXPECT_EQ(g.RAPInterface(), designer::TppRAPInterface());
    const designer::TppDataSettings& data = *g.DataSettings();
    EXPECT_EQ(data.DatabaseName(), QStringLiteral("korvel"));
    EXPECT_EQ(data.SessionType(), QStringLiteral("BDESession"));
    EXPECT_EQ(data.DatabaseType(), model::dtParadox);
    EXPECT_EQ(data.SQLType(), model::sqBDELocal);
    EXPECT_TRUE(data.AllowEditSQL());
    // The dictionary is attached but not in use. The last test relies on this state: ticking the
    // box there is what makes DictionaryInUse return this dictionary.
    EXPECT_EQ(data.DataDictionary(), w.ppDataDictionary1);
    EXPECT_FALSE(data.UseDataDictionary());

    TppReportExplorer& x = *w.ppReportExplorer1;
    EXPECT_EQ(x.Designer(), w.ppDesigner1);
    EXPECT_EQ(x.FolderPipeline(), w.plFolder);
    EXPECT_EQ(x.ItemPipeline(), w.plItem);
    EXPECT_EQ(x.FolderFieldNames().ParentId, QStringLiteral("ParentId"));
    EXPECT_EQ(x.ItemFieldNames().Template, QStringLiteral("Template"));
    EXPECT_EQ(x.ItemFieldNames().ItemType, QStringLiteral("ItemType"));
    EXPECT_EQ(x.FormCaption(), QStringLiteral("Report Explorer"));
    // QIcon has no equality operator, so both icons are rendered at 32 by 32 and the images are
    // compared.
    EXPECT_EQ(x.FormIcon().pixmap(32, 32).toImage(), w.windowIcon().pixmap(32, 32).toImage());
    EXPECT_EQ(x.FormPosition(), designer::poScreenCenter);
    EXPECT_EQ(QRect(x.FormLeft(), x.FormTop(), x.FormWidth(), x.FormHeight()), QRect(100, 50, 600, 400));
    // The flag sets are compared whole, so an extra option fails just as a missing one does.
    EXPECT_EQ(x.FolderOptions(), explorer::foAllowNew | explorer::foAllowDelete | explorer::foAllowRename);
    EXPECT_EQ(x.ItemOptions(), explorer::ioAllowDesign | explorer::ioAllowNew | explorer::ioAllowDelete | explorer::ioAllowRename);
    EXPECT_EQ(x.ItemAction(), explorer::iaOpenToDesign);
    EXPECT_TRUE(x.ModalForm());
    EXPECT_TRUE(x.ValidateSettings());

    EXPECT_EQ(w.ppReport1->parent(), &w);
    EXPECT_EQ(w.ppReport1->Name(), QStringLiteral("ppReport1"));
    // The template loads through the same pipeline that the explorer uses for its items, so both
    // work on one item table.
    EXPECT_EQ(w.ppReport1->Template()->DatabaseSettings()->DataPipeline(), w.plItem);
}

TEST_F(WorkspaceTest, WithoutAStoredLogBookTheDesignedLayoutStays)
{
    // This test stores no item before the start. Two columns and a title band are the marks of the
    // designed layout, and the tests below use the same marks to tell which layout is in place.
    const auto window = startUp();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ppReport1->Columns(), 2);
    EXPECT_NE(window->ppReport1->FindBand<TppTitleBand>(), nullptr);
    EXPECT_TRUE(shown.size() <= 1u);   // at most "BDE Alias Added"
}

TEST_F(WorkspaceTest, AStoredLogBookInAnyFolderReplacesTheLayoutAtCreation)
{
    // The directory has to exist before storeItem writes into dataDir(), and both must be done
    // before StartUp creates the window.
    layDataDirectory();
    // The stored report differs from the designed one in both marks: one column instead of two,
    // and a detail band without a title band.
    TppReport stored;
    stored.setColumns(1);
    stored.EnsureBand<TppDetailBand>();
    // Upper case and folder 5 show that neither the letter case of the name nor the folder keeps
    // the item from being found.
    storeItem("LOG BOOK", 5, 2, stored.SaveToText());
    const auto window = StartUp(app());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ppReport1->Columns(), 1);
    EXPECT_EQ(window->ppReport1->FindBand<TppTitleBand>(), nullptr);
    EXPECT_NE(window->ppReport1->FindBand<TppDetailBand>(), nullptr);
    // The template settings are the report's own and stay.
    EXPECT_EQ(window->ppReport1->Template()->DatabaseSettings()->Name(), QStringLiteral("log Book"));
}

TEST_F(WorkspaceTest, AStoredLogBookThatCannotBeReadIsIgnored)
{
    layDataDirectory();
    // The name matches exactly, so what fails is the reading of the text and not the search for
    // the item.
    storeItem("log Book", 0, 1, "not a layout");
    const auto window = StartUp(app());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->ppReport1->Columns(), 2);
    // Other kinds of box may appear during start-up; just an error box would show that the
    // unreadable item was reported.
    for (const TShownBox& box : shown)
        EXPECT_NE(box.Kind, QStringLiteral("error")) << box.Text.toStdString();
}

// Items of a combo box found by name in `dialog`.
QStringList comboItems(const QWidget& dialog, const char* name)
{
    // A missing combo box gives an empty list, so the caller's contains() checks fail with a
    // message instead of a crash.
    QStringList items;
    if (const auto* box = dialog.findChild<QComboBox*>(QLatin1String(name)))
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
    return items;
}

TEST_F(WorkspaceTest, DataSettingsOfferTheSessionsDatabasesAndLastForThisRunOnly)
{
    // The window isn't const here because it is released later, before the second start.
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    TppDesigner& designer = *window->ppDesigner1;
    // Filled inside the nested answers while ShowModal runs and checked after it returns, so they
    // must outlive the lambdas.
    QStringList databases, dictionaries;
    // In the designer window: File, Data Settings; the database becomes the
    // window's connection and the dictionary is switched on.
    answerModal<QMainWindow>([&](QMainWindow& designerWindow) {
        // The answer for the dialog is registered before the action is triggered, because
        // trigger() doesn't return until the modal dialog has closed.
        answerModal<QDialog>([&](QDialog& dialog) {
            databases = comboItems(dialog, "databaseName");
            dictionaries = comboItems(dialog, "dataDictionary");
            dialog.findChild<QComboBox*>(QStringLiteral("databaseName"))->setCurrentText(QStringLiteral("euDatabase"));
            dialog.findChild<QCheckBox*>(QStringLiteral("useDataDictionary"))->setChecked(true);
            dialog.accept();
        });
        // Once the dialog is accepted, control comes back here, and closing the window is what
        // lets ShowModal below return.
        designerWindow.findChild<QAction*>(QStringLiteral("actionDataSettings"))->trigger();
        designerWindow.close();
    });
    designer.ShowModal(window.get());
    EXPECT_TRUE(databases.contains(QStringLiteral("korvel")));
    EXPECT_TRUE(databases.contains(QStringLiteral("euDatabase")));
    EXPECT_TRUE(dictionaries.contains(QStringLiteral("DataDictionary1")));
    // The dialog changes the settings of the run: they now say "euDatabase" and use the
    // dictionary, while the configured DataSettings still say "korvel".
    EXPECT_EQ(designer.RunDataSettings()->DatabaseName(), QStringLiteral("euDatabase"));
    EXPECT_EQ(designer.DictionaryInUse(), window->ppDataDictionary1);
    EXPECT_EQ(designer.DataSettings()->DatabaseName(), QStringLiteral("korvel"));
    // The window's connection serves the query tools like the alias.
    QStringList tables;
    // The names are gathered into a list so that a failure can print which tables were offered.
    for (const dataworkspace::OfferedTable& t : dataworkspace::offeredTables({QStringLiteral("euDatabase"), nullptr}))
        tables << t.tableName;
    EXPECT_TRUE(tables.contains(QStringLiteral("QSLLabels.DB"))) << tables.join(u' ').toStdString();

    // The next run starts from the configured settings.
    window.reset();
    // A second start within one test: the new window must show none of the dialog's choices,
    // neither the database nor the dictionary.
    const auto next = startUp();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->ppDesigner1->RunDataSettings()->DatabaseName(), QStringLiteral("korvel"));
    EXPECT_FALSE(next->ppDesigner1->RunDataSettings()->UseDataDictionary());
    EXPECT_EQ(next->ppDesigner1->DictionaryInUse(), nullptr);
}

}  // namespace
