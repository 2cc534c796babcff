// Check boxes printed to PDF over a real Paradox table with a Logical field,
// in this process and by the report-print program from a template file and
// from the item table; the glyphs are read back from the PDF.
#include "myChkBoxRegistration.h"

#include "corpus.h"
#include "pdftext.h"

#include "report/output/print.h"
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/dataview.h"
#include "report/model/report.h"

#include "engine/database.h"
#include "paradox/table.h"

#include "myChkBox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace {

const QString kCorpus = QStringLiteral(KORVEL_SHARED_DIR "/corpus/paradox");
const QString kBoxed = QString(QChar(0x2611));   // WingDings 254
const QString kEmpty = QString(QChar(0x2610));   // WingDings 168
const QString kCrossed = QString(QChar(0x2612)); // WingDings 253
// Both in thousandths of a millimetre, and used twice: to lay out the detail band and to check
// where things landed in the PDF.
constexpr int kDetailHeight = 8000;
constexpr int kBoxLeft = 50800;

// The Logical field's values as the corpus lists them.
QList<bool> expectedValues()
{
    QFile file(kCorpus + "/expected/fields/logical.tsv");
    // An unreadable list gives no values, which the count check in SetUp turns into a failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<bool> values;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Starts at 1 to pass over the heading line. The empty piece after the last line break is
    // skipped as well: "X\ntrue\nfalse\n" gives true, false.
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            values << (lines[i] == "true");
    return values;
}

// Gives each test its own copy of the table in a temporary directory, reached through the alias
// "chkdata", with the expected values at hand.
class LogicalTable : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        KORVEL_REQUIRE_CORPUS();
        // Copied so that a test works on files of its own; the stored report test also creates its
        // item table in this directory.
        for (const char* file : {"logical.db", "logical.val"})
            ASSERT_TRUE(QFile::copy(kCorpus + "/fields/" + file, m_dir.filePath(file))) << file;
        m_config = qgetenv("XDG_CONFIG_HOME");
        QDir().mkpath(m_dir.filePath("config"));
        // Set before the alias is added, so that the session's configuration directory is inside
        // the temporary one. The report-print program gets the same value through its environment.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        engine::Session().AddStandardAlias("chkdata", m_dir.path(), "PARADOX");
        m_values = expectedValues();
        // Four records are expected; this also catches a list that could not be read.
        ASSERT_EQ(m_values.size(), 4);
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_config); }

    // A title with a fixed crossed box, and a detail line per record with
    // the field's text and a data-aware box bound to it.
    void build(TppReport& report)
    {
        report.setName("ppReport1");
        auto* view = new TdaBDEQueryDataView;
        view->setName("daLogical");
        // The data hangs together as a tree: the report's data module holds the view, and the view
        // holds both the pipeline and the SQL text that fills it.
        report.EnsureDataModule()->AddChild(view);
        auto* pipeline = new TppChildBDEPipeline;
        pipeline->setName("plLogical");
        view->AddChild(pipeline);
        auto* sql = new TdaSQL;
        sql->setDatabaseName("chkdata");
        sql->setSQLText({"SELECT L.BOOL FROM \"logical.db\" L"});
        view->AddChild(sql);
        // The report follows this pipeline, which makes the detail band print once for each
        // record.
        report.setDataPipeline(pipeline);

        auto* title = report.EnsureBand<TppTitleBand>();
        title->setmmHeight(12700);
        auto* fixed = new TmyCheckBox;
        fixed->setName("myCheckBox1");
        // A glyph the data-aware box does not print here, so expectGlyphs can tell the title's box
        // from those of the records.
        fixed->setStyle(csXInBox);
        title->AddChild(fixed);

        auto* detail = report.EnsureBand<TppDetailBand>();
        detail->setmmHeight(kDetailHeight);
        // Prints the field's value in words on the same line as the box, as a reference for the
        // glyph beside it.
        auto* text = new TppDBText;
        text->setName("ppDBText1");
        text->setDataPipeline(pipeline);
        text->setDataField("BOOL");
        text->setmmWidth(25400);
        text->setmmHeight(6350);
        detail->AddChild(text);
        auto* box = new TmyDBCheckBox;
        box->setName("myDBCheckBox1");
        box->setDataPipeline(pipeline);
        box->setDataField("BOOL");
        box->setmmLeft(kBoxLeft);
        detail->AddChild(box);
    }

    // Each record's field text and, on the same detail line, the glyph of
    // its value; the fixed box's glyph in the title.
    void expectGlyphs(const QString& pdf)
    {
        ASSERT_TRUE(QFile::exists(pdf));
        ASSERT_EQ(pdftest::pageCount(pdf), 1);
        const QList<pdftest::Word> words = pdftest::words(pdf);
        QList<pdftest::Word> values;
        QList<pdftest::Word> glyphs;
        for (const pdftest::Word& w : words) {
            // Sorts the words into values and record glyphs; the crossed glyph of the title falls
            // into neither list.
            if (w.text == "True" || w.text == "False")
                values << w;
            else if (w.text == kBoxed || w.text == kEmpty)
                glyphs << w;
        }
        // Both counts are asserted first, because the loop below reads the two lists by the same
        // index.
        ASSERT_EQ(values.size(), m_values.size()) << pdftest::pageText(pdf, 1).toStdString();
        ASSERT_EQ(glyphs.size(), m_values.size()) << pdftest::pageText(pdf, 1).toStdString();
        const double lineHeight = pdftest::points(kDetailHeight);
        for (qsizetype i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i].text, m_values[i] ? "True" : "False") << i;
            EXPECT_EQ(glyphs[i].text, m_values[i] ? kBoxed : kEmpty) << i;
            // A line is 8 mm or about 22.7 points high, so the tops may differ by about 11.3
            // points; a glyph from the neighbouring line would be too far off.
            EXPECT_LT(std::abs(glyphs[i].box.top() - values[i].box.top()), lineHeight / 2) << i;
            // 50800 is two inches, so the glyph should start 144 points right of the text, give or
            // take 2.
            EXPECT_NEAR(glyphs[i].box.left() - values[i].box.left(), pdftest::points(kBoxLeft), 2.0) << i;
        }
        const pdftest::Word* fixed = pdftest::find(words, 1, kCrossed);
        ASSERT_TRUE(fixed);
        // The title's box must end above the first record's text; positions grow down the page.
        EXPECT_LT(fixed->box.bottom(), values.first().box.top());
        for (const pdftest::Font& font : pdftest::fonts(pdf))
            EXPECT_TRUE(font.embedded) << font.name.toStdString();
    }

    QTemporaryDir m_dir;
    QByteArray m_config;
    QList<bool> m_values;
    // A member, so that it exists before a test's body builds its report and until after that
    // report is gone.
    components::TmyChkBoxRegistration m_registration;
};

TEST_F(LogicalTable, EachRecordPrintsTheGlyphOfItsValue)
{
    TppReport report;
    build(report);
    const QString pdf = m_dir.filePath("boxes.pdf");
    EXPECT_EQ(output::printToPdf(report, pdf), 1);
    expectGlyphs(pdf);
}

struct RunResult {
    // Stays -1 unless the program ended by itself, so a check for 0 cannot pass by default.
    int exitCode = -1;
    QString err;
};

RunResult reportPrint(const QStringList& args)
{
    QProcess process;
    // Read at the time of the call, so it holds the XDG_CONFIG_HOME that SetUp put in place.
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.start(KORVEL_REPORT_PRINT, args);
    RunResult r;
    // Waits up to two minutes. A program that could not be started also ends up here, and the
    // message is then the same.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed.
        process.waitForFinished();
        r.err = "report-print did not finish";
        return r;
    }
    // After a crash the exit code means nothing, so it is reported as -1.
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.err = QString::fromLocal8Bit(process.readAllStandardError());
    return r;
}

TEST_F(LogicalTable, ReportPrintKnowsTheCheckBoxesInATemplateFile)
{
    TppReport report;
    build(report);
    const QString templateFile = m_dir.filePath("boxes.rtm");
    QFile file(templateFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(report.SaveToText());
    // Closing writes out what is still buffered, before another process reads the file.
    file.close();

    const QString pdf = m_dir.filePath("boxes-cli.pdf");
    // The program has only the template and the alias to go by, so the boxes must be rebuilt from
    // their saved text and print as they did in this process.
    const RunResult r = reportPrint({templateFile, pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    expectGlyphs(pdf);
}

TEST_F(LogicalTable, ReportPrintKnowsTheCheckBoxesInAStoredReport)
{
    TppReport report;
    build(report);
    const QByteArray layout = report.SaveToBinary();
    // Created in the directory "chkdata" points to, where the program is told to look for it.
    paradox::Table items = paradox::Table::create(m_dir.filePath("rbItem.DB").toStdString(),
                                                  {{"ItemId", paradox::FieldType::AutoInc, 0},
                                                   {"FolderId", paradox::FieldType::Long, 0},
                                                   {"Name", paradox::FieldType::Alpha, 60},
                                                   {"ItemType", paradox::FieldType::Short, 0},
                                                   {"Template", paradox::FieldType::Blob, 11}});
    // The values stand in the order of the fields above: item 1 in folder 0, named "Boxes", of
    // type 1, with the binary layout as its template.
    items.append({std::int64_t(1), std::int64_t(0), std::string("Boxes"), std::int64_t(1),
                  paradox::Bytes{layout.toStdString()}});

    const QString pdf = m_dir.filePath("boxes-item.pdf");
    // The item is stored as "Boxes" and asked for as "boxes", so the test also needs the name to
    // be matched without regard to case.
    const RunResult r = reportPrint({"--item", "boxes", "--alias", "chkdata", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    expectGlyphs(pdf);
}

}  // namespace
