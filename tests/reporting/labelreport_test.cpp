// The ready QSL label reports over a label table of known content: where each
// label lands on the sheet, what it prints, and that empty contact slots
// print nothing.
#include "labeldata.h"
#include "pdftext.h"

#include "reporting/labelreport.h"

#include "datadir.h"
#include "labels/records.h"

#include "engine/engine.h"
#include "report/devices/pdfdevice.h"
#include "report/generator/pagegenerator.h"
#include "report/model/components.h"
#include "report/model/report.h"
#include "report/repository/repository.h"

#include "engine/datasource.h"
#include "engine/table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Index of a label record field.
std::size_t at(const char* name)
{
    const auto& fields = labels::LabelRecord();
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].Name == QLatin1String(name))
            return std::size_t(i);
    ADD_FAILURE() << "no label field " << name;
    return 0;
}

paradox::Record label(const std::string& call, int filled, const std::string& via = {})
{
    paradox::Record r(labels::LabelRecord().size());
    r[at("Call")] = call;
    r[at("Country")] = std::string("Country of ") + call;
    if (!via.empty())
        r[at("Viacall")] = "Via: " + via;
    for (int n = 1; n <= filled; ++n) {
        const std::string s = std::to_string(n);
        r[at(("Date" + s).c_str())] = paradox::Date::fromYmd(2024, 3, n);
        r[at(("Utc" + s).c_str())] = paradox::Time{(12 * 60 + n) * 60 * 1000};
        r[at(("Band" + s).c_str())] = std::string(n % 2 ? "20m" : "40m");
        r[at(("Rst" + s).c_str())] = std::string("59") + char('0' + n);
        r[at(("2x" + s).c_str())] = std::string("SSB");
        r[at(("QSL" + s).c_str())] = std::string(n == 1 ? "QSL Rcvd THX" : "-Please QSL-");
    }
    return r;
}

struct Printed {
    QList<TppDrawText*> texts;  // of the first page
    int pages = 0;
};

class ReadyLabels : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        scratch = std::make_unique<QTemporaryDir>();
        // 35 labels: more than a 3 x 10 sheet holds. W1AW has two records
        // (five contacts); the others one contact each.
        std::vector<paradox::Record> records{label("W1AW", 4, "K1XX"), label("W1AW", 1)};
        for (int i = 0; i < 33; ++i)
            records.push_back(label(std::string("K").append(std::to_string(100 + i)), 1));
        data = LayLabelData(*scratch, records);
    }
    static void TearDownTestSuite() { scratch.reset(); }

    static TppReport* build(const reporting::ReadyLabelReport& ready)
    {
        auto* report = new TppReport;
        reporting::BuildQslLabelLayout(*report, reporting::StockOf(ready));
        return report;
    }

    static inline std::unique_ptr<QTemporaryDir> scratch;
    static inline QString data;
};

// The call's text command of each label on the first page, in label order.
QList<const TppDrawText*> callsOn(const TppPage& page)
{
    QList<const TppDrawText*> calls;
    for (const TppDrawCommand* c : page.drawCommands())
        if (auto* t = qobject_cast<const TppDrawText*>(c); t && t->Font()->Size() >= 10)
            calls.append(t);
    return calls;
}

TEST_F(ReadyLabels, EachLabelLandsOnItsPlaceOfTheSheet)
{
    for (const reporting::ReadyLabelReport& ready : reporting::ReadyLabelReports()) {
        SCOPED_TRACE(ready.Name.toStdString());
        std::unique_ptr<TppReport> report(build(ready));
        const labelstock::TppLabelStock stock = reporting::StockOf(ready);
        generator::TppPageGenerator generator(*report);
        const TppPageList pages = TppPageList::collect(generator);
        const int perSheet = stock.LabelsPerSheet();
        ASSERT_EQ(pages.count(), (35 + perSheet - 1) / perSheet);
        EXPECT_EQ(pages.setup().mmPaperWidth, stock.PageWidth);

        const QList<const TppDrawText*> calls = callsOn(*pages.page(0));
        ASSERT_EQ(calls.size(), perSheet);
        // Labels fill a row, then the next, as the sheet numbers them. The
        // call stands at the same place in every label.
        const QPoint inLabel = calls[0]->rect().topLeft() - stock.LabelRect(0).topLeft();
        for (int k = 0; k < perSheet; ++k) {
            const QPoint expected = stock.LabelRect(k).topLeft() + inLabel;
            EXPECT_NEAR(calls[k]->rect().left(), expected.x(), 100) << "label " << k;
            EXPECT_NEAR(calls[k]->rect().top(), expected.y(), 100) << "label " << k;
        }
        EXPECT_EQ(callsOn(*pages.page(1)).size(), 35 - perSheet);
    }
}

TEST_F(ReadyLabels, APartlyUsedSheetStartsAtTheChosenLabelAndLeavesTheOthersEmpty)
{
    const auto ready = reporting::ReadyLabelReports().at(0);
    std::unique_ptr<TppReport> report(build(ready));
    const labelstock::TppLabelStock stock = reporting::StockOf(ready);
    report->setStartLabel(6);  // label 7: row 3, column 1
    generator::TppPageGenerator generator(*report);
    const TppPageList pages = TppPageList::collect(generator);
    ASSERT_EQ(pages.count(), 2);
    const QList<const TppDrawText*> first = callsOn(*pages.page(0));
    ASSERT_EQ(first.size(), 24);
    const QPoint inLabel = first[0]->rect().topLeft() - stock.LabelRect(6).topLeft();
    EXPECT_EQ(inLabel, callsOn(*pages.page(1))[0]->rect().topLeft() - stock.LabelRect(0).topLeft());
    for (int k = 0; k < 24; ++k)
        EXPECT_EQ(first[k]->rect().topLeft(), stock.LabelRect(6 + k).topLeft() + inLabel) << "label " << k;
    // Nothing at all is drawn in the six places left empty.
    for (const TppDrawCommand* c : pages.page(0)->drawCommands())
        EXPECT_GE(c->rect().top(), stock.LabelRect(6).top()) << "something above the start label";
    // The next sheet is whole again: 35 - 24 labels from its first place.
    EXPECT_EQ(callsOn(*pages.page(1)).size(), 11);

    // Filled down the columns, the places skipped are those of the first column.
    report->setColumnTraversal(model::ctTopToBottom);
    report->setStartLabel(12);
    generator::TppPageGenerator down(*report);
    const TppPageList downPages = TppPageList::collect(down);
    const QList<const TppDrawText*> downCalls = callsOn(*downPages.page(0));
    ASSERT_EQ(downCalls.size(), 18);
    EXPECT_EQ(downCalls[0]->rect().topLeft(), stock.LabelRect(2 * 3 + 1).topLeft() + inLabel);  // column 2, row 3
}

TEST_F(ReadyLabels, PrintTheCallTheRouteTheFilledSlotsAndTheCountryAndNothingForEmptySlots)
{
    const auto ready = reporting::ReadyLabelReports().at(0);
    std::unique_ptr<TppReport> report(build(ready));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("labels.pdf"));
    generator::TppPageGenerator generator(*report);
    ASSERT_EQ(devices::TppPdfDevice(pdf).print(generator), 2);
    // Calls in Call order: the thirty K labels fill the first sheet.
    const QString first = pdftest::pageText(pdf, 1);
    EXPECT_EQ(first.count(QStringLiteral("To Radio")), 30);
    EXPECT_EQ(first.count(QStringLiteral("Mode")), 30);
    EXPECT_EQ(first.count(QStringLiteral("SSB")), 30);
    EXPECT_EQ(first.count(QStringLiteral("QSL Rcvd THX")), 30);
    EXPECT_EQ(first.count(QStringLiteral("W1AW")), 0);

    // Both W1AW records print, as two labels; the first has the route. One
    // contact row for each filled slot only: three K labels of one contact,
    // then four and one for W1AW.
    const QString second = pdftest::pageText(pdf, 2);
    EXPECT_EQ(second.count(QStringLiteral("To Radio")), 5);
    EXPECT_EQ(second.count(QStringLiteral("W1AW")), 4);  // the call and its country, twice
    EXPECT_EQ(second.count(QStringLiteral("Country of W1AW")), 2);
    EXPECT_EQ(second.count(QStringLiteral("Via: K1XX")), 1);
    EXPECT_EQ(second.count(QStringLiteral("SSB")), 3 + 4 + 1);
    EXPECT_EQ(second.count(QStringLiteral("-Please QSL-")), 3);
    EXPECT_EQ(second.count(QStringLiteral("594")), 1);
    EXPECT_EQ(second.count(QStringLiteral("2024-03-04")), 1);
    // Dates and times print in their display formats; a time without seconds.
    EXPECT_EQ(second.count(QStringLiteral("12:04")), 1);
    EXPECT_EQ(second.count(QStringLiteral("12:04:00")), 0);
}

TEST_F(ReadyLabels, SurviveTheStoredFormsUnchanged)
{
    for (const reporting::ReadyLabelReport& ready : reporting::ReadyLabelReports()) {
        std::unique_ptr<TppReport> report(build(ready));
        const QByteArray text = report->SaveToText();
        TppReport loaded;
        loaded.LoadFromBytes(report->SaveToBinary());
        EXPECT_EQ(loaded.SaveToText(), text) << ready.Name.toStdString();
        EXPECT_EQ(loaded.Columns(), reporting::StockOf(ready).Columns);
    }
}

// A new repository laid with the ready reports, read back through the
// explorer's repository rules.
TEST(ReadyLabelsInTheRepository, ANewRepositoryHoldsThemInTheirFolderAsBuilt)
{
    for (bool text : {true, false}) {
        SCOPED_TRACE(text ? "memo" : "blob");
        QTemporaryDir dir;
        for (korvelsetup::TDataTable table : korvelsetup::RepositoryTables()) {
            std::vector<paradox::Record> records;
            if (table.FileName == QLatin1String("rbFolder.db"))
                records = reporting::ReadyLabelFolderRecords(table.Fields);
            if (table.FileName == QLatin1String("rbItem.DB")) {
                if (!text)
                    for (paradox::FieldDef& f : table.Fields)
                        if (f.name == "Template")
                            f.type = paradox::FieldType::Blob;
                records = reporting::ReadyLabelItemRecords(table.Fields, 1);
            }
            WriteTable(dir.path(), table, records);
        }

        QObject owner;
        auto pipeline = [&](const char* tableName) {
            auto* table = new engine::TTable(&owner);
            table->SetDatabaseName(dir.path());
            table->SetTableName(QString::fromLatin1(tableName));
            table->Open();
            auto* source = new engine::TDataSource(&owner);
            source->SetDataSet(table);
            auto* p = new TppBDEPipeline(&owner);
            p->setDataSource(source);
            return p;
        };
        repository::TppRepository repository(pipeline("rbFolder.db"), pipeline("rbItem.DB"), {}, {});
        EXPECT_EQ(repository.TemplateIsText(), text);
        const QList<repository::TppFolderRecord> folders = repository.Folders();
        ASSERT_EQ(folders.size(), 1);
        EXPECT_EQ(folders[0].Name, QStringLiteral("QSL Labels"));
        EXPECT_EQ(folders[0].FolderId, 1);
        EXPECT_EQ(folders[0].ParentId, repository::kRootFolderId);
        const QList<repository::TppItemRecord> items = repository.Items(1);
        const QList<reporting::ReadyLabelReport> ready = reporting::ReadyLabelReports() + reporting::BureauLabelReports();
        ASSERT_EQ(items.size(), 4);
        for (const reporting::ReadyLabelReport& one : ready) {
            SCOPED_TRACE(one.Name.toStdString());
            const QByteArray stored = repository.LoadTemplate({1, repository::kReport, one.Name});
            TppReport built;
            reporting::BuildReadyLabelLayout(built, one);
            TppReport loaded;
            loaded.LoadFromBytes(stored);
            EXPECT_EQ(loaded.SaveToText(), built.SaveToText());
        }
        EXPECT_EQ(items[0].ItemType, repository::kReport);
        EXPECT_TRUE(items[0].Modified.isValid());
        EXPECT_EQ(items[0].Size, repository.LoadTemplate({1, repository::kReport, items[0].Name}).size());
    }
}

}  // namespace
