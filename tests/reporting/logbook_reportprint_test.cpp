// The log book saved as a template and printed by the report-print program,
// from a file and from the item table; report-print's failures; the stored
// "log Book" replacing the built-in layout at start.
#include "harwick.h"
#include "logbookfixture.h"
#include "pdftext.h"

#include "reporting/logbook.h"

#include "report/model/pipeline.h"
#include "report/model/report.h"

#include "engine/engine.h"
#include "paradox/table.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

using namespace reportingtest;

namespace {

constexpr int kContacts = 240;
// After the 32 contacts of page 1, 208 remain; six pages of 34 take 204 of them, and the last 4
// need page 8. Changing kContacts means working this number out again.
constexpr int kPages = 8;  // 32 on the first page, then 34 a page
// kReportItem and kCodeModule go into the ItemType field, kRecycleBin into FolderId.
constexpr int kReportItem = 1;
constexpr int kCodeModule = 2;
constexpr int kRecycleBin = -2;

// Returns nothing because the ASSERT macros need a void function. A failed ASSERT leaves only this
// function, not the test that called it.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(data), data.size());
}

// The item table of the report repository, holding `layout` under `name`;
// with decoys, after records a lookup of reports by name alone would take
// first: one of that name in the Recycle Bin, a code module of that name.
void writeItemTable(const QString& dir, paradox::FieldType templateType, const QString& name, const QByteArray& layout,
                    bool decoys = true)
{
    using paradox::FieldType;
    // The order here is the order of the values in each row that `add` appends, so a field added
    // or moved here has to be added or moved there too.
    const std::vector<paradox::FieldDef> fields = {
        {"ItemId", FieldType::AutoInc, 0},   {"FolderId", FieldType::Long, 0},
        {"Name", FieldType::Alpha, 60},      {"ItemType", FieldType::Short, 0},
        {"Modified", FieldType::Timestamp, 0}, {"Size", FieldType::Long, 0},
        {"Template", templateType, 11},
        {"Deleted", FieldType::Timestamp, 0},
    };
    paradox::Table table = paradox::Table::create(QDir(dir).filePath("rbItem.DB").toStdString(), fields);
    // A memo field takes the layout as a plain string; blob and graphic fields take the same bytes
    // wrapped in paradox::Bytes. The graphic cases therefore differ from the good ones in the
    // field's type, not in what it holds.
    auto templateValue = [&](const QByteArray& data) -> paradox::Value {
        if (templateType == FieldType::Memo)
            return data.toStdString();
        return paradox::Bytes{data.toStdString()};
    };
    // Shared by the decoys and by "Other report": a lookup that settles on the wrong record ends
    // in a template that can't be read instead of quietly printing the right log book.
    const QByteArray corrupt("not a template at all");
    auto add = [&](int id, int folder, const QString& itemName, int type, const QByteArray& data) {
        table.append({std::int64_t(id), std::int64_t(folder), itemName.toStdString(), std::int64_t(type),
                      std::monostate{}, std::int64_t(data.size()), templateValue(data), std::monostate{}});
    };
    // The decoys differ from `name` in letter case only, so a search that ignores case meets both
    // before record 4. Record 1 is ruled out by its folder, record 2 by its item type.
    if (decoys) {
        add(1, kRecycleBin, name.toLower(), kReportItem, corrupt);
        add(2, 0, name.toUpper(), kCodeModule, corrupt);
    }
    // Written with or without decoys. The CorruptStoredTemplate case asks for this record, as
    // "other REPORT".
    add(3, 0, QStringLiteral("Other report"), kReportItem, corrupt);
    // Folder 7 is neither the root value 0 used above nor the Recycle Bin, so a lookup confined to
    // folder 0 would miss the wanted report.
    add(4, 7, name, kReportItem, layout);
}

class ReportPrint : public testing::Test {
protected:
    // Fixtures derived from this one inherit it, so GoogleTest runs it again for each of their
    // suites and refills the same static members. The database comes first, as it sets up the
    // configuration the rest runs under. The pipeline can be a local because only the two saved
    // templates outlive this function, not the report that points to it.
    static void SetUpTestSuite()
    {
        database = std::make_unique<HarwickDatabase>(kContacts);
        TppDataPipeline items;
        auto report = reporting::CreateLogBookReport(&items);
        textTemplate = report->SaveToText();
        binaryTemplate = report->SaveToBinary();
    }
    static void TearDownTestSuite() { database.reset(); }

    // Checks a printed log book of kContacts contacts.
    static void expectLogBook(const QString& pdf)
    {
        // Fatal, since the checks below look at pages 1, 2, 3 and kPages.
        ASSERT_EQ(pdftest::pageCount(pdf), kPages);
        const QList<pdftest::Word> words = pdftest::words(pdf);
        EXPECT_NE(pdftest::find(words, 1, QStringLiteral("Contacts")), nullptr);
        EXPECT_EQ(pdftest::find(words, 2, QStringLiteral("Contacts")), nullptr);
        const pdftest::Word* first = pdftest::find(words, 1, harwick::callsign(0));
        ASSERT_NE(first, nullptr);
        // 6350 is the left edge of the first column and 1323 the inset of the callsign text, in
        // thousandths of a millimetre; the 0.75 is in points.
        EXPECT_NEAR(first->box.left(), pdftest::points(6350 + 1323), 0.75);
        // The last contact, number 239, on the last page shows that the print ran to the end of
        // the table.
        EXPECT_NE(pdftest::find(words, kPages, harwick::callsign(kContacts - 1)), nullptr);
        EXPECT_NE(pdftest::pageText(pdf, 3).indexOf(QStringLiteral("Page 3")), -1);
    }

    static inline std::unique_ptr<HarwickDatabase> database;
    static inline QByteArray textTemplate;
    static inline QByteArray binaryTemplate;
};

TEST_F(ReportPrint, PrintsTheLogBookSavedAsATextTemplate)
{
    const QString templateFile = outputPath(QStringLiteral("logbook-template.txt"));
    const QString pdf = outputPath(QStringLiteral("logbook-report-print.pdf"));
    writeFile(templateFile, textTemplate);
    // The output folder outlives a test run, so a PDF left by an earlier one could otherwise be
    // taken for this run's result.
    QFile::remove(pdf);

    const RunResult r = runReportPrint({templateFile, pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    expectLogBook(pdf);
}

TEST_F(ReportPrint, PrintsTheLogBookSavedAsABinaryTemplate)
{
    const QString templateFile = outputPath(QStringLiteral("logbook-template.bin"));
    const QString pdf = outputPath(QStringLiteral("logbook-report-print-binary.pdf"));
    writeFile(templateFile, binaryTemplate);
    const RunResult r = runReportPrint({templateFile, pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    expectLogBook(pdf);
}

// One way of storing the template. The label also goes into the alias, the PDF's name and the
// test's name, so it has to be unique and made of characters GoogleTest accepts in a name.
struct StoredCase {
    const char* label;
    paradox::FieldType templateType;  // memo: the text form; blob: the binary form
};

class ReportPrintStored : public ReportPrint, public testing::WithParamInterface<StoredCase> {};

// The table holds "log Book" and the program is asked for "LOG BOOK". The decoys are in the table
// too, so the test also shows that the search passes over the Recycle Bin and the code module and
// reaches record 4 in folder 7.
TEST_P(ReportPrintStored, FindsTheReportByNameWithoutRegardToCase)
{
    QTemporaryDir repository;
    ASSERT_TRUE(repository.isValid());
    const bool memo = GetParam().templateType == paradox::FieldType::Memo;
    writeItemTable(repository.path(), GetParam().templateType, QStringLiteral("log Book"), memo ? textTemplate : binaryTemplate);
    const QString alias = QStringLiteral("repo_%1").arg(GetParam().label);
    // The program is given the repository only by this name, so the alias must exist before it
    // starts. Each parameter has its own alias because the session is shared by the tests of this
    // process.
    engine::Session().AddStandardAlias(alias, repository.path(), QStringLiteral("PARADOX"));

    const QString pdf = outputPath(QStringLiteral("logbook-item-%1.pdf").arg(GetParam().label));
    const RunResult r = runReportPrint({"--item", "LOG BOOK", "--alias", alias, pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    expectLogBook(pdf);
}

INSTANTIATE_TEST_SUITE_P(TemplateFields, ReportPrintStored,
                         testing::Values(StoredCase{"memo", paradox::FieldType::Memo}, StoredCase{"blob", paradox::FieldType::Blob}),
                         [](const auto& info) { return std::string(info.param.label); });

struct FailureCase {
    const char* label;
    // DIR and ALIAS are replaced as well, by the scratch folder and by the alias made for this
    // case.
    QStringList args;       // TEMPLATE is replaced by the log book's text template
    const char* message;    // part of the one line on standard error
    // Runs the program with an empty configuration folder, where it finds no "Harwick" alias.
    bool withoutHarwick = false;
};

class ReportPrintFails : public ReportPrint, public testing::WithParamInterface<FailureCase> {};

// Each case gets the whole set of good and bad inputs, and its arguments pick the ones it needs.
// Every failure has to look the same from outside: exit code 1, a single line on standard error
// that contains the expected text, and no out.pdf left behind.
TEST_P(ReportPrintFails, WithOneLineOnStandardErrorAndExitOne)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString templateFile = scratch.filePath(QStringLiteral("logbook.txt"));
    writeFile(templateFile, textTemplate);
    // The text breaks off where the value of Columns should follow, inside an object that is never
    // closed.
    writeFile(scratch.filePath(QStringLiteral("garbage.txt")), QByteArray("object ppReport1: TppReport\n  Columns = "));
    writeItemTable(scratch.path(), paradox::FieldType::Memo, QStringLiteral("log Book"), textTemplate);
    const QString alias = QStringLiteral("scratch_%1").arg(GetParam().label);
    engine::Session().AddStandardAlias(alias, scratch.path(), QStringLiteral("PARADOX"));
    QTemporaryDir graphic;
    // Same name and same good template as in the memo table above, so the field's type is the one
    // thing left to object to.
    writeItemTable(graphic.path(), paradox::FieldType::Graphic, QStringLiteral("log Book"), textTemplate);
    engine::Session().AddStandardAlias(alias + QStringLiteral("_graphic"), graphic.path(), QStringLiteral("PARADOX"));
    // Named pipes where a template, an output and an item table belong.
    QTemporaryDir piped;
    // Nothing opens the other end of these pipes, and a plain open of a named pipe waits until
    // something does. The program therefore has to look at the kind of file before opening it, or
    // it would hang instead of failing.
    for (const QString& pipe : {scratch.filePath(QStringLiteral("pipe.txt")), scratch.filePath(QStringLiteral("pipe.pdf")),
                                piped.filePath(QStringLiteral("rbItem.DB"))})
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    engine::Session().AddStandardAlias(alias + QStringLiteral("_pipe"), piped.path(), QStringLiteral("PARADOX"));

    QStringList args;
    // Taken by value because replace() edits the string in place and the parameters are const. In
    // the GraphicTemplateField case "ALIAS_graphic" becomes
    // "scratch_GraphicTemplateField_graphic", the alias registered above.
    for (QString a : GetParam().args)
        args << a.replace(QLatin1String("TEMPLATE"), templateFile)
                    .replace(QLatin1String("DIR"), scratch.path())
                    .replace(QLatin1String("ALIAS"), alias);

    // Declared outside the `if` so that the folder still exists while the program runs.
    QTemporaryDir emptyConfig;
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (GetParam().withoutHarwick)
        qputenv("XDG_CONFIG_HOME", emptyConfig.path().toLocal8Bit());
    const RunResult r = runReportPrint(args);
    // Put back before any check, since later tests in this process rely on the fixture's
    // configuration.
    qputenv("XDG_CONFIG_HOME", config);

    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.endsWith(QLatin1Char('\n')));
    // Together with the closing newline checked above, a count of one means exactly one line.
    EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String(GetParam().message), Qt::CaseInsensitive)) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(scratch.filePath(QStringLiteral("out.pdf"))));
}

// Where the reader's wording is not the point, as with the truncated and the corrupt template,
// only the program's own prefix is expected. The other cases expect the name or the reason the
// user needs to find the culprit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportPrintFails,
    testing::Values(
        FailureCase{"MissingTemplateFile", {"DIR/nothing.txt", "DIR/out.pdf"}, "nothing.txt"},
        FailureCase{"TruncatedTemplate", {"DIR/garbage.txt", "DIR/out.pdf"}, "report-print:"},
        FailureCase{"UnknownAlias", {"--item", "log Book", "--alias", "nosuch", "DIR/out.pdf"}, "nosuch"},
        FailureCase{"NoSuchReport", {"--item", "Nothing", "--alias", "ALIAS", "DIR/out.pdf"}, "Nothing"},
        FailureCase{"CorruptStoredTemplate", {"--item", "other REPORT", "--alias", "ALIAS", "DIR/out.pdf"},
                    "report-print:"},
        FailureCase{"GraphicTemplateField", {"--item", "log Book", "--alias", "ALIAS_graphic", "DIR/out.pdf"},
                    "not a memo or blob field"},
        FailureCase{"MissingDatabase", {"TEMPLATE", "DIR/out.pdf"}, "Harwick", true},
        FailureCase{"TemplateIsANamedPipe", {"DIR/pipe.txt", "DIR/out.pdf"}, "pipe.txt': not a regular file"},
        FailureCase{"OutputIsANamedPipe", {"TEMPLATE", "DIR/pipe.pdf"}, "pipe.pdf\": it is not a regular file"},
        FailureCase{"ItemTableIsANamedPipe", {"--item", "log Book", "--alias", "ALIAS_pipe", "DIR/out.pdf"},
                    "rbItem.DB: is a named pipe, not a regular file"}),
    [](const auto& info) { return std::string(info.param.label); });

// The item table as the main window reads it: a pipeline over "rbItem.DB".
class StoredLogBook : public ReportPrint {
protected:
    // Links pipeline to data source to table, but writes no table file: each test puts its own
    // rbItem.DB into the folder afterwards. The database name is the folder's path here, not an
    // alias.
    void SetUp() override
    {
        ASSERT_TRUE(repository.isValid());
        table.SetDatabaseName(repository.path());
        table.SetTableName(QStringLiteral("rbItem.DB"));
        source.SetDataSet(&table);
        items.setName(QStringLiteral("plItem"));
        items.setDataSource(&source);
    }

    // Members are destroyed in reverse order, so the pipeline goes before the source, the source
    // before the table, and the folder last.
    QTemporaryDir repository;
    engine::TTable table;
    engine::TDataSource source;
    TppBDEPipeline items;
};

TEST_F(StoredLogBook, ReplacesTheBuiltInLayoutWhateverItsFolder)
{
    // Built without a pipeline and given 3 columns where the built-in layout has 2. Both
    // differences show below: the columns must come from the stored template, the pipeline must
    // not.
    auto stored = reporting::CreateLogBookReport(nullptr);
    stored->setColumns(3);
    // No decoys, because this lookup takes the first record of the name, whatever its folder or
    // type.
    writeItemTable(repository.path(), paradox::FieldType::Memo, QStringLiteral("LOG book"), stored->SaveToText(), false);

    auto report = reporting::CreateLogBookReport(&items);
    EXPECT_TRUE(reporting::LoadStoredLogBook(*report));
    EXPECT_EQ(report->Columns(), 3);
    // The template settings are the report's own and stay.
    EXPECT_EQ(report->Template()->DatabaseSettings()->DataPipeline(), &items);
}

// Each case must make LoadStoredLogBook return false and leave the report as built. The third case
// uses the decoys: the corrupt Recycle Bin record comes first and counts, although a good template
// follows in record 4. The report-print program passes over that same record.
TEST_F(StoredLogBook, KeepsTheBuiltInLayoutWhenNothingCanBeLoaded)
{
    struct Case {
        const char* label;
        std::function<void(const QString&)> prepare;
    };
    const std::vector<Case> cases = {
        {"no item table", [](const QString&) {}},
        {"no such record",
         [](const QString& dir) { writeItemTable(dir, paradox::FieldType::Memo, QStringLiteral("Labels"), textTemplate); }},
        // The first record of that name counts, in any folder and of any type.
        {"first of that name unreadable",
         [](const QString& dir) { writeItemTable(dir, paradox::FieldType::Memo, QStringLiteral("log Book"), textTemplate); }},
        {"template field neither memo nor blob",
         [](const QString& dir) {
             writeItemTable(dir, paradox::FieldType::Graphic, QStringLiteral("log Book"), textTemplate, false);
         }},
        {"unreadable template",
         [](const QString& dir) { writeItemTable(dir, paradox::FieldType::Memo, QStringLiteral("log Book"), "object x: TppNothing", false); }},
    };
    // Folder, table and pipeline are new for each case, so nothing read in one can carry over to
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        c.prepare(dir.path());
        engine::TTable itemTable;
        itemTable.SetDatabaseName(dir.path());
        itemTable.SetTableName(QStringLiteral("rbItem.DB"));
        engine::TDataSource itemSource;
        itemSource.SetDataSet(&itemTable);
        TppBDEPipeline pipeline;
        pipeline.setDataSource(&itemSource);

        auto report = reporting::CreateLogBookReport(&pipeline);
        EXPECT_FALSE(reporting::LoadStoredLogBook(*report));
        // The column count, the number of bands and one known component together show that a
        // failed load has not left the layout half replaced.
        EXPECT_EQ(report->Columns(), 2);
        EXPECT_EQ(report->Bands().size(), 6);
        EXPECT_NE(report->FindComponent(QStringLiteral("ppDBText7")), nullptr);
    }
}

}  // namespace
