// The explorer's launch: each check in its order with its text, the
// hourglass, the first-launch binding and the modal window.
#include "fixture.h"

#include "report/dataworkspace/workspace.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTest>
#include <QTimer>

namespace {

using paradox::FieldType;

// One row of the launch table. `adjust` runs before the tables are written and `configure` after
// the objects are wired, so a case can spoil the files, the settings or both.
struct LaunchCase {
    const char* name;
    std::function<void(korvelsetup::TDataTable&)> adjust;          // the tables as laid
    std::function<void(RepositoryTest&)> configure;   // settings changed after wiring
    QString expected;                                 // empty: the checks pass
};

void noChange(korvelsetup::TDataTable&) {}
void asIs(RepositoryTest&) {}

// Limits a change to one file, since layTables offers every table in turn to the same function.
// The name is kept as a bare pointer, so pass a string literal.
auto onTable(const char* file, std::function<void(korvelsetup::TDataTable&)> change)
{
    return [file, change](korvelsetup::TDataTable& t) {
        if (t.FileName == QLatin1String(file))
            change(t);
    };
}

class LaunchChecks : public RepositoryTest, public ::testing::WithParamInterface<LaunchCase> {};

// Changes the configured settings, not a run's own copy. Until a run replaces them both are the
// same object, so the launch check sees the switch.
void dictionaryOn(RepositoryTest& t)
{
    (*t.designer).DataSettings()->setUseDataDictionary(true);
}

// Called after wiring, when the table already has its directory and name: the pipeline stays fully
// assigned and only the opening can fail.
void removeFile(engine::TTable* table)
{
    QFile::remove(table->FilePath());
}

// Cases with two faults pin the order of the checks. FolderIdCheckedBeforeName drops both Name and
// FolderId and expects the text about FolderId. Cases with an empty expectation pin what the
// launch tolerates, such as a missing ItemType or a binary Template. A new check needs a case of
// its own and, where its place matters, one that combines it with a neighbour's fault.
const LaunchCase kCases[] = {
    {"AllInPlace", noChange, asIs, {}},
    {"NoDesigner", noChange, [](RepositoryTest& t) { (*t.explorer).setDesigner(nullptr); },
     QStringLiteral("Designer property is not assigned.")},
    {"DesignerWithoutReport", noChange, [](RepositoryTest& t) { (*t.designer).setReport(nullptr); },
     QStringLiteral("Report property of Designer is not assigned.")},
    {"NoItemPipeline", noChange, [](RepositoryTest& t) { (*t.explorer).setItemPipeline(nullptr); },
     QStringLiteral("ItemPipeline property is not assigned.")},
    {"FolderTableMissing", noChange, [](RepositoryTest& t) { removeFile(t.folders.Table); },
     QStringLiteral("FolderPipeline: 'plFolder' could not be opened.")},
    {"ItemTableMissing", noChange, [](RepositoryTest& t) { removeFile(t.items.Table); },
     QStringLiteral("ItemPipeline: 'plItem' could not be opened.")},
    {"FolderPipelineWithoutSource", noChange,
     [](RepositoryTest& t) { t.folders.Pipeline->setDataSource(nullptr); },
     QStringLiteral("FolderPipeline: 'plFolder' could not be opened.")},
    {"FolderTableWithoutParentId", onTable("rbFolder.db", [](korvelsetup::TDataTable& t) { dropColumn(t, "ParentId"); }), asIs,
     QStringLiteral("FolderPipeline ParentId field: 'ParentId' could not be found.")},
    {"FolderIdCheckedBeforeName",
     onTable("rbFolder.db", [](korvelsetup::TDataTable& t) { dropColumn(t, "Name"); dropColumn(t, "FolderId"); }), asIs,
     QStringLiteral("FolderPipeline FolderId field: 'FolderId' could not be found.")},
    {"ItemFieldConfiguredUnderAnotherName", noChange,
     [](RepositoryTest& t) { (*t.explorer).ItemFieldNames().Size = QStringLiteral("Bytes"); },
     QStringLiteral("ItemPipeline Size field: 'Bytes' could not be found.")},
    {"ItemTableWithoutDeleted", onTable("rbItem.DB", [](korvelsetup::TDataTable& t) { dropColumn(t, "Deleted"); }), asIs,
     QStringLiteral("ItemPipeline Deleted field: 'Deleted' could not be found.")},
    {"ModifiedCheckedBeforeItemId",
     onTable("rbItem.DB", [](korvelsetup::TDataTable& t) { dropColumn(t, "ItemId"); dropColumn(t, "Modified"); }), asIs,
     QStringLiteral("ItemPipeline Modified field: 'Modified' could not be found.")},
    {"ItemTableWithoutItemTypePasses", onTable("rbItem.DB", [](korvelsetup::TDataTable& t) { dropColumn(t, "ItemType"); }),
     asIs, {}},
    {"BinaryTemplatePasses", onTable("rbItem.DB", [](korvelsetup::TDataTable& t) { retypeColumn(t, "Template", FieldType::Blob, 20); }),
     asIs, {}},
    {"FormattedMemoTemplatePasses",
     onTable("rbItem.DB", [](korvelsetup::TDataTable& t) { retypeColumn(t, "Template", FieldType::FmtMemo, 20); }), asIs, {}},
    {"GraphicTemplateFails",
     onTable("rbItem.DB", [](korvelsetup::TDataTable& t) { retypeColumn(t, "Template", FieldType::Graphic, 20); }), asIs,
     QStringLiteral("ItemPipeline Template field: 'Template' is not a memo or blob field.")},
    {"TextTemplateFails",
     onTable("rbItem.DB", [](korvelsetup::TDataTable& t) { retypeColumn(t, "Template", FieldType::Alpha, 40); }), asIs,
     QStringLiteral("ItemPipeline Template field: 'Template' is not a memo or blob field.")},
    {"DictionaryOffSkipsItsCheck", onTable("rbField.db", [](korvelsetup::TDataTable& t) { dropColumn(t, "Sortable"); }), asIs, {}},
    {"DictionaryOnChecksTheFieldList", onTable("rbField.db", [](korvelsetup::TDataTable& t) { dropColumn(t, "Sortable"); }),
     dictionaryOn, QStringLiteral("FieldPipeline.Sortable field: 'Sortable' could not be found.")},
    {"DictionaryFieldKeysInTheirOrder",
     onTable("rbField.db", [](korvelsetup::TDataTable& t) { dropColumn(t, "Mandatory"); dropColumn(t, "FieldAlias"); }),
     dictionaryOn, QStringLiteral("FieldPipeline.FieldAlias field: 'FieldAlias' could not be found.")},
    {"DictionaryOnWithoutTablePipeline", noChange,
     [](RepositoryTest& t) {
         // Without the switch the dictionary is not looked at, and the missing pipeline would go
         // unnoticed.
         dictionaryOn(t);
         (*t.dictionary).setTablePipeline(nullptr);
     },
     QStringLiteral("DataDictionary.TablePipeline property is not assigned.")},
    {"DictionaryOnWithTableListMissing", noChange,
     [](RepositoryTest& t) {
         dictionaryOn(t);
         // The pipeline is still assigned here, so the expected text is the one about opening, not
         // the one about an unassigned property.
         removeFile(t.tables.Table);
     },
     QStringLiteral("DataDictionary.TablePipeline 'plTable' could not be opened.")},
    {"DictionaryCheckedBeforeTheItemPipeline", onTable("rbTable.db", [](korvelsetup::TDataTable& t) { dropColumn(t, "TableAlias"); }),
     [](RepositoryTest& t) {
         // Two faults again: the dropped TableAlias column must be reported ahead of the item
         // pipeline removed below.
         dictionaryOn(t);
         (*t.explorer).setItemPipeline(nullptr);
     },
     QStringLiteral("TablePipeline.TableAlias field: 'TableAlias' could not be found.")},
    {"ValidateSettingsOffSkipsEveryCheck", onTable("rbFolder.db", [](korvelsetup::TDataTable& t) { dropColumn(t, "ParentId"); }),
     [](RepositoryTest& t) { (*t.explorer).setValidateSettings(false); }, {}},
};

// Runs each case in the order the fixture needs: adjusted tables, wiring, changed settings, then
// the check. The text must come back as the result and also stay readable in ErrorText.
TEST_P(LaunchChecks, GiveTheFirstFailingChecksText)
{
    layAndWire(GetParam().adjust);
    GetParam().configure(*this);
    EXPECT_EQ(explorer->CheckSettings(), GetParam().expected);
    EXPECT_EQ(explorer->ErrorText(), GetParam().expected);
    // No override cursor may be left over, whether the checks passed or stopped at a failure.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The case name becomes the suffix of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Each, LaunchChecks, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

// A pipeline that notes the cursor shown while the launch opens it.
class CursorWatchingPipeline : public TppBDEPipeline {
public:
    using TppBDEPipeline::TppBDEPipeline;
    // The cursor is read before the base class opens the table, while the launch still has it set.
    void Open() override
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shapeAtOpen = cursor ? cursor->shape() : Qt::ArrowCursor;
        TppBDEPipeline::Open();
    }
    // The arrow stands for no override cursor. It is also the starting value, so a launch that
    // never opens the pipeline fails the hourglass test too.
    Qt::CursorShape shapeAtOpen = Qt::ArrowCursor;
};

class Launch : public RepositoryTest {};

TEST_F(Launch, FailureShowsNothingAndKeepsTheText)
{
    layAndWire([](korvelsetup::TDataTable& t) {
        if (t.FileName == QLatin1String("rbFolder.db"))
            dropColumn(t, "ParentId");
    });
    // One sighting is enough: the timer looks every millisecond and `|=` never takes a true back.
    bool windowShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { windowShown |= QApplication::activeModalWidget() != nullptr; });
    watch.start(1);
    EXPECT_FALSE(explorer->Execute());
    // Execute may have returned before the timer had a chance to fire. These 20 ms let it run and
    // would also catch a window that opens late.
    QTest::qWait(20);
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(explorer->ErrorText(), QStringLiteral("FolderPipeline ParentId field: 'ParentId' could not be found."));
    // A failed launch must stop before the binding, so the report is still not stored as a
    // template.
    EXPECT_FALSE(report->SaveAsTemplate());
    EXPECT_FALSE(explorer->Bound());
}

TEST_F(Launch, ChecksRunUnderTheHourglass)
{
    layTables();
    wire();
    // Takes the place of the wired folder pipeline under the same name and over the same data
    // source, so the checks meet the usual table. The owner deletes it with the rest.
    auto* watched = new CursorWatchingPipeline(owner.get());
    watched->setName(QStringLiteral("plFolder"));
    watched->setDataSource(folders.Source);
    explorer->setFolderPipeline(watched);
    // The result is not examined here, as only the cursor at the moment of opening matters.
    explorer->CheckSettings();
    EXPECT_EQ(watched->shapeAtOpen, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Launch, SuccessShowsTheWindowModallyAndReturnsWhenItCloses)
{
    layAndWire();
    QString caption;
    QSize size;
    bool modal = false;
    // The values are copied out while the window exists. whenModalShown then closes it, which lets
    // Execute return; the captured locals are still alive because Execute blocks until then.
    whenModalShown([&](QWidget& window) {
        caption = window.windowTitle();
        size = window.size();
        modal = window.isModal();
    });
    EXPECT_TRUE(explorer->Execute());
    EXPECT_EQ(explorer->ErrorText(), QString());
    EXPECT_EQ(caption, QStringLiteral("Report Explorer"));
    EXPECT_EQ(size, QSize(600, 400));
    EXPECT_TRUE(modal);
    // The explorer must not keep a pointer to the window that has closed.
    EXPECT_EQ(explorer->Window(), nullptr);
}

// What the Data Settings command leaves behind: the run's settings with the
// dictionary switched on (and another database).
void switchDictionaryOnForTheRun(TppDesigner& designer)
{
    // Works on a copy, so the designer's configured settings keep their values and only the run's
    // settings change. Assign first takes over everything that the two setters do not touch.
    designer::TppDataSettings changed;
    changed.Assign(*designer.RunDataSettings());
    changed.setUseDataDictionary(true);
    changed.setDatabaseName(QStringLiteral("euDatabase"));
    designer.SetRunDataSettings(changed);
}

TEST_F(Launch, TheDictionarySwitchedOnForTheRunIsCheckedFromTheNextLaunchOn)
{
    // The Sortable column is missing from the start, yet the first check passes because the
    // dictionary is off. Only the switch makes the fault count.
    const auto noSortable = [](korvelsetup::TDataTable& t) {
        if (t.FileName == QLatin1String("rbField.db"))
            dropColumn(t, "Sortable");
    };
    layAndWire(noSortable);
    EXPECT_EQ(explorer->CheckSettings(), QString());
    switchDictionaryOnForTheRun(*designer);
    const QString failure = QStringLiteral("FieldPipeline.Sortable field: 'Sortable' could not be found.");
    EXPECT_FALSE(explorer->Execute());
    EXPECT_EQ(explorer->ErrorText(), failure);
    // The launch failed on the run's settings; the configured ones must still have the dictionary
    // off.
    EXPECT_FALSE(designer->DataSettings()->UseDataDictionary());

    // The next run starts from the configured settings: no dictionary check.
    wire();
    // Compares pointers: after a new wiring the run uses the configured settings object itself and
    // no changed copy.
    EXPECT_EQ(designer->RunDataSettings(), designer->DataSettings());
    EXPECT_EQ(explorer->CheckSettings(), QString());
}

TEST_F(Launch, TheDataTabWorksOnTheRunsSettings)
{
    layAndWire();
    switchDictionaryOnForTheRun(*designer);
    // Lives outside the callback because the workspace goes away with the window. If no workspace
    // is found it stays at its defaults and the expectations below fail.
    dataworkspace::SchemaSource source;
    whenModalShown([&](QWidget& window) {
        if (auto* workspace = window.findChild<dataworkspace::TdaDataWorkspace*>())
            source = workspace->Source();
    });
    // Blocks until the callback has read the source and the window has been closed.
    designer->ShowModal();
    EXPECT_EQ(source.databaseName, QStringLiteral("euDatabase"));
    EXPECT_EQ(source.dictionary, dictionary);
}

// Pairs the type of the Template column with the form in which the report must be stored: text for
// a memo, binary for a blob.
struct BindingCase {
    const char* name;
    paradox::FieldType templateType;
    model::TppFormatType form;
};

class FirstLaunchBinding : public RepositoryTest, public ::testing::WithParamInterface<BindingCase> {};

// Follows one binding through its life: the first launch sets it up, choosing an item names the
// record, saving writes the row, and a second launch must leave it alone. The steps build on each
// other, so their order matters.
TEST_P(FirstLaunchBinding, StoresTheReportThroughTheItemPipelineInTheFieldsForm)
{
    layAndWire([](korvelsetup::TDataTable& t) {
        if (t.FileName == QLatin1String("rbItem.DB"))
            retypeColumn(t, "Template", GetParam().templateType, 20);
    });
    // With no action given, the window is simply closed as soon as it appears, and Execute can
    // return.
    whenModalShown();
    ASSERT_TRUE(explorer->Execute());
    TppTemplate* stored = report->Template();
    EXPECT_TRUE(report->SaveAsTemplate());
    EXPECT_EQ(stored->SaveTo(), model::stDatabase);
    EXPECT_EQ(stored->Format(), GetParam().form);
    EXPECT_EQ(stored->DatabaseSettings()->DataPipeline(), items.Pipeline);
    EXPECT_EQ(stored->DatabaseSettings()->NameField(), QStringLiteral("Name"));
    EXPECT_EQ(stored->DatabaseSettings()->TemplateField(), QStringLiteral("Template"));
    // No item has been chosen yet, so the binding names the fields but no record.
    EXPECT_EQ(stored->DatabaseSettings()->Name(), QString());
    EXPECT_EQ(designer->Host(), explorer->DesignerHost());

    // The template's own save goes by folder, type and name; its form
    // follows the field.
    explorer->setCurrentItem({0, 1, QStringLiteral("Labels"), -1});
    // Choosing an item in the explorer is what fills in the record name that the save below uses.
    EXPECT_EQ(stored->DatabaseSettings()->Name(), QStringLiteral("Labels"));
    stored->Save();
    const QList<QVariantMap> rows = records(QStringLiteral("rbItem.DB"));
    // The item table was laid empty, so the one row is the one this save has added.
    ASSERT_EQ(rows.size(), 1);
    const QVariant kept = rows[0].value(QStringLiteral("Template"));
    // A memo reads back as a string and a blob as bytes. Both are brought to bytes so that one
    // comparison serves the two cases.
    const QByteArray bytes = kept.typeId() == QMetaType::QString ? kept.toString().toUtf8() : kept.toByteArray();
    // The stored bytes must equal what the report itself writes in that form, which shows that the
    // form really reached the file and not just the setting.
    EXPECT_EQ(bytes, GetParam().form == model::ftASCII ? report->SaveToText() : report->SaveToBinary());

    // A later launch leaves the binding as it is.
    stored->DatabaseSettings()->setNameField(QStringLiteral("Other"));
    whenModalShown();
    ASSERT_TRUE(explorer->Execute());
    // The name field changed above would be back at Name if the second launch had bound the
    // template again.
    EXPECT_EQ(stored->DatabaseSettings()->NameField(), QStringLiteral("Other"));
}

// One case for each storage form; the Template column is retyped before the tables are written, so
// the launch finds the type in the file.
INSTANTIATE_TEST_SUITE_P(TemplateFieldTypes, FirstLaunchBinding,
                         ::testing::Values(BindingCase{"Memo", paradox::FieldType::Memo, model::ftASCII},
                                           BindingCase{"Binary", paradox::FieldType::Blob, model::ftBinary}),
                         [](const ::testing::TestParamInfo<BindingCase>& info) { return std::string(info.param.name); });

}  // namespace
