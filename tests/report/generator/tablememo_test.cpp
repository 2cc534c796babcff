// Memos of megabytes read from a Paradox table print as the same memos held
// as strings did: the same lines on the same pages, every line once and in
// order in the PDF, accented text of the table's code page as it reads, and
// blank, short and absent memos as before.
#include "report/output/print.h"

#include "pdftext.h"
#include "tablereport.h"

#include "engine/datasource.h"
#include "engine/table.h"

#include <paradox/table.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kLines = 20000;   // some 2 MB of numbered lines

// "n000001 ..." to "n<kLines> ...", a line each of some hundred characters.
std::string numberedMemo()
{
    std::string text;
    char number[16];
    for (int i = 1; i <= kLines; ++i) {
        std::snprintf(number, sizeof number, "n%06d", i);
        text += number;
        text += " contact band QSL via bureau signal report 59 antenna dipole thanks for the nice chat 73";
        if (i < kLines)
            text += '\n';
    }
    return text;
}

// Over a megabyte of text of code page 850's own letters, 46 a line.
constexpr int kAccentedLines = 23000;
std::string accentedMemo()
{
    std::string text;
    for (int i = 0; i < kAccentedLines; ++i)
        text += "Grüße aus Köln, señor; très bien. Ærø Ålesund\n";
    return text;
}

class TableMemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        paradox::Table table = paradox::Table::create(
            QDir(dir_.path()).filePath(QStringLiteral("memos.db")).toStdString(),
            {{"Call", paradox::FieldType::Alpha, 10}, {"Notes", paradox::FieldType::Memo, 11}}, paradox::CreateOptions{850, 4});
        table.append({std::string("A"), numberedMemo()});
        table.append({std::string("B"), std::monostate{}});
        table.append({std::string("C"), std::string("short é")});
        table.append({std::string("D"), accentedMemo()});
        table_.SetDatabaseName(dir_.path());
        table_.SetTableName(QStringLiteral("memos.db"));
        source_.SetDataSet(&table_);
        pipeline_.setName("plMemos");
        pipeline_.setDataSource(&source_);
    }

    // A call and its memo, 190 mm wide at 7 points, over `pipeline`;
    // stretching, or a box of 60 mm.
    void layOut(table::Report& r, TppDataPipeline& pipeline, const QString& memoField = QStringLiteral("Notes"),
                bool stretch = true)
    {
        r.report.setDataPipeline(&pipeline);
        r.addDBText(r.detail, "call", "Call")->setDataPipeline(&pipeline);
        TppDBMemo* memo = r.addDBMemo(r.detail, "memo", memoField, 4000, stretch ? 1000 : 60000);
        memo->setStretch(stretch);
        memo->setDataPipeline(&pipeline);
        memo->setmmWidth(190000);
        memo->Font()->setSize(7);
    }

    // The records as strings, as a memo's text was held before it was kept as bytes.
    std::vector<QVariantList> asStrings()
    {
        std::vector<QVariantList> rows;
        table_.Open();
        for (; !table_.Eof(); table_.Next()) {
            const engine::TField* notes = table_.FieldByName(QStringLiteral("Notes"));
            rows.push_back({table_.FieldByName(QStringLiteral("Call"))->AsString(),
                            notes->IsNull() ? QVariant() : QVariant(notes->AsString())});
        }
        table_.Close();
        return rows;
    }

    QTemporaryDir dir_;
    engine::TTable table_;
    engine::TDataSource source_;
    TppBDEPipeline pipeline_;
};

TEST_F(TableMemo, PrintsTheSamePagesAsTheMemosHeldAsStrings)
{
    struct Case {
        QString field;
        bool stretch;
        std::size_t leastPages;
    };
    const Case cases[] = {{QStringLiteral("Notes"), true, 100}, {QStringLiteral("Notes"), false, 1},
                          {QStringLiteral("Nowhere"), true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString() + (c.stretch ? " stretching" : " in its box"));
        table::Report strings({"Call", "Notes"}, asStrings());
        layOut(strings, strings.pipeline, c.field, c.stretch);
        const auto before = table::pages(strings.report);
        table::Report fromTable({"Call", "Notes"}, {});
        layOut(fromTable, pipeline_, c.field, c.stretch);
        const auto after = table::pages(fromTable.report);
        EXPECT_EQ(after.size(), before.size());
        EXPECT_TRUE(table::transcript(after) == table::transcript(before));
        EXPECT_GE(after.size(), c.leastPages);
    }
}

TEST_F(TableMemo, EveryLinePrintsOnceAndInOrderWithItsAccentedNeighbours)
{
    table::Report r({"Call", "Notes"}, {});
    layOut(r, pipeline_);
    const QString pdf = QDir(dir_.path()).filePath(QStringLiteral("memos.pdf"));
    const int pages = output::printToPdf(r.report, pdf);
    EXPECT_EQ(pdftest::pageCount(pdf), pages);
    const QList<pdftest::Word> words = pdftest::words(pdf);
    static const QRegularExpression numbered(QStringLiteral("^n(\\d{6})$"));
    int expected = 1;
    int outOfOrder = 0;
    QStringList calls;
    int accented = 0;
    for (const pdftest::Word& w : words) {
        if (const auto m = numbered.match(w.text); m.hasMatch())
            outOfOrder += m.captured(1).toInt() != expected++;
        else if (w.text.size() == 1 && w.text[0].isUpper())
            calls << w.text;
        else if (w.text == u"Grüße")
            ++accented;
    }
    EXPECT_EQ(expected - 1, kLines);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(calls, (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(accented, kAccentedLines);
    EXPECT_NE(pdftest::find(words, pages, QStringLiteral("Ålesund")), nullptr);
    EXPECT_NE(std::find_if(words.begin(), words.end(), [](const pdftest::Word& w) { return w.text == u"é"; }), words.end());
}

}  // namespace
