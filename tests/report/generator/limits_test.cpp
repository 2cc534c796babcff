// Numbers a template cannot hold are refused when it loads, naming the
// property; numbers that reach layout some other way are held in range; and
// a report naming a pipeline that is not there is refused when it prints.
#include "tablereport.h"

#include "report/output/print.h"
#include "report/model/errors.h"
#include "report/model/limits.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A report with a label in its detail band; `extra` goes into the object
// named by `where` ("report", "band" or "label").
QByteArray templateWith(const char* where, const char* extra)
{
    // Gives the extra lines when the name is the chosen object and nothing otherwise, so they land
    // in one place only.
    const auto at = [&](const char* name) { return QByteArray(name) == where ? QByteArray(extra) + "\n" : QByteArray(); };
    // The extra lines replace the default height instead of joining it, so a case setting mmHeight
    // does not define it twice. With "label" chosen, the band keeps mmHeight = 5000 and the label
    // loses its mmWidth line instead.
    const QByteArray band = QByteArray(where) == "band" ? at("band") : "    mmHeight = 5000\n";
    const QByteArray label = QByteArray(where) == "label" ? at("label") : "      mmWidth = 10000\n";
    return "object rpt: TppReport\n" + at("report") + "  object ppDetailBand1: TppDetailBand\n" + band +
           "    object lbl: TppLabel\n" + label + "    end\n  end\nend\n";
}

// One refused template. The extra text may set several properties on separate lines when only
// their combination is wrong; the error is then expected to name just one of them.
struct BadNumber {
    const char* name;
    const char* where;
    const char* extra;
    const char* property;  // as the error names it
};

class OutOfRange : public ::testing::TestWithParam<BadNumber> {};

TEST_P(OutOfRange, RefusedWhenTheTemplateLoadsNamingTheProperty)
{
    const BadNumber& c = GetParam();
    TppReport report;
    try {
        report.LoadFromBytes(templateWith(c.where, c.extra));
        // Reached only when the load did not throw.
        FAIL() << "accepted";
    } catch (const ETemplateError& e) {
        // The quotes make the match exact: 'rpt.Columns' cannot be satisfied by an error about
        // rpt.ColumnPositions.
        EXPECT_TRUE(e.Message().contains(QString("'%1'").arg(c.property))) << e.what();
        EXPECT_TRUE(e.Message().contains("out of range")) << e.what();
    }
    // A refused template must not leave a half-loaded report, even when the bad number comes after
    // the band was opened.
    EXPECT_TRUE(report.Bands().isEmpty());
}

// Some cases are wrong only in relation to others: side margins of 50000 each are possible
// lengths, but together they use up the paper width of 100000 and leave no column. The column
// position 99999999999 does not fit in a 32-bit int, so it must be caught before it is narrowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutOfRange,
    ::testing::Values(BadNumber{"BandHeight", "band", "mmHeight = 2147483647", "ppDetailBand1.mmHeight"},
                      BadNumber{"NegativeBandHeight", "band", "mmHeight = -1", "ppDetailBand1.mmHeight"},
                      BadNumber{"ElementLeft", "label", "mmLeft = -2147483648", "lbl.mmLeft"},
                      BadNumber{"ElementTop", "label", "mmTop = 10000001", "lbl.mmTop"},
                      BadNumber{"ElementWidth", "label", "mmWidth = -5", "lbl.mmWidth"},
                      BadNumber{"FontSize", "label", "Font.Size = 100000", "lbl.Font.Size"},
                      BadNumber{"FontSizeLowest", "label", "Font.Size = -2147483648", "lbl.Font.Size"},
                      BadNumber{"PaperHeight", "report", "PrinterSetup.mmPaperHeight = 2000000000",
                                "rpt.PrinterSetup.mmPaperHeight"},
                      BadNumber{"Margin", "report", "PrinterSetup.mmMarginLeft = -1", "rpt.PrinterSetup.mmMarginLeft"},
                      BadNumber{"NoPaperHeight", "report", "PrinterSetup.mmPaperHeight = 0", "rpt.PrinterSetup.mmPaperHeight"},
                      BadNumber{"PaperOneThousandthHigh", "report", "PrinterSetup.mmPaperHeight = 1",
                                "rpt.PrinterSetup.mmPaperHeight"},
                      BadNumber{"NoPaperWidth", "report", "PrinterSetup.mmPaperWidth = 0", "rpt.PrinterSetup.mmPaperWidth"},
                      BadNumber{"PaperOneMicronEachWay", "report",
                                "PrinterSetup.mmPaperWidth = 1\nPrinterSetup.mmPaperHeight = 1", "rpt.PrinterSetup.mmPaperWidth"},
                      BadNumber{"TopMarginOfTenMetres", "report", "PrinterSetup.mmMarginTop = 10000000", "rpt.PrinterSetup.mmMarginTop"},
                      BadNumber{"SideMarginsMeetingOnThePaper", "report",
                                "PrinterSetup.mmPaperWidth = 100000\nPrinterSetup.mmMarginLeft = 50000\nPrinterSetup.mmMarginRight = 50000",
                                "rpt.PrinterSetup.mmMarginRight"},
                      BadNumber{"Columns", "report", "Columns = 100000", "rpt.Columns"},
                      BadNumber{"ColumnPosition", "report", "ColumnPositions = (\n'0'\n'99999999999')",
                                "rpt.ColumnPositions"}),
    [](const auto& info) { return std::string(info.param.name); });

// The other side of the refusals above: a band height of 10000000 is still accepted, while
// 10000001 is refused as a label's top. A band this high must also not make the run add pages
// without end.
TEST(InRange, TheLargestLengthsLoadAndPrint)
{
    TppReport report;
    report.LoadFromBytes(templateWith("band", "mmHeight = 10000000"));
    report.PrinterSetup()->setmmPaperHeight(model::kMostLength);
    const TppPageList pages = output::generatePages(report);
    EXPECT_EQ(pages.count(), 1);
}

// Lengths set in code, past what a template may hold, still lay out: the
// sums saturate and the run ends.
TEST(InRange, HugeLengthsSetInCodeStillEndTheRun)
{
    // Adding even 1 to this value overflows an int, which is undefined in C++, so any plain sum in
    // layout would be exposed here.
    constexpr int kMost = std::numeric_limits<int>::max();
    table::Report r({"Call"}, {{"A"}, {"B"}, {"C"}});
    r.detail->setmmHeight(kMost);
    TppDBText* text = r.addDBText(r.detail, "call", "Call", kMost, kMost);
    text->setmmWidth(kMost);
    text->Font()->setSize(kMost);
    r.report.EnsureBand<TppTitleBand>()->setmmHeight(kMost);
    r.report.EnsureBand<TppFooterBand>()->setmmHeight(kMost);
    r.report.PrinterSetup()->setmmMarginTop(kMost);
    // With this many columns, each record can take a column of its own and all three stay on page
    // 1.
    r.report.setColumns(kMost);
    // One record per column: each band is taller than any column.
    const auto pages = table::pages(r.report);
    ASSERT_EQ(pages.size(), 1u);
    const auto calls = table::printedBy(pages, "call");
    ASSERT_EQ(calls.size(), 3u);
    for (const auto& call : calls)
        EXPECT_EQ(call.text->Top(), kMost);
    // The column's position plus the text's own left would pass the int range; the result stays at
    // the maximum instead of wrapping to a negative number.
    EXPECT_EQ(calls[0].text->Left(), kMost);
}

TEST(MissingPipeline, ATemplateNamingAnAbsentPipelineIsRefusedWhenItPrints)
{
    // The report and its text element name different pipelines, so either one can be absent on its
    // own.
    const QByteArray text = "object rpt: TppReport\n  DataPipeline = plQSOs\n"
                            "  object ppDetailBand1: TppDetailBand\n    mmHeight = 5000\n"
                            "    object dbCall: TppDBText\n      DataPipeline = plLabels\n      DataField = 'Call'\n"
                            "      mmWidth = 10000\n      mmHeight = 4000\n    end\n  end\nend\n";
    // One record each, so the case with both present prints exactly one page.
    table::Pipeline qsos({"Call"}, {{"DL1A"}});
    qsos.setName("plQSOs");
    table::Pipeline labels({"Call"}, {{"DL1A"}});
    labels.setName("plLabels");

    struct Case {
        const char* name;
        QList<TppDataPipeline*> present;
        const char* missing;  // nullptr: prints
    };
    // With neither present, the error is expected to name the report's own pipeline rather than
    // the element's.
    const Case cases[] = {
        {"Neither", {}, "'plQSOs'"},
        {"OnlyTheElementsOne", {&labels}, "'plQSOs'"},
        {"OnlyTheReportsOne", {&qsos}, "'plLabels'"},
        {"Both", {&qsos, &labels}, nullptr},
    };
    for (const Case& c : cases) {
        TppReport report;
        // Set before loading so that names in the template can be looked up outside the report. A
        // null result means the name is unknown.
        report.setExternalResolver([&](const QString& name) -> TppComponent* {
            for (TppDataPipeline* p : c.present)
                if (p->Name() == name)
                    return p;
            return nullptr;
        });
        // Outside the try block on purpose: an absent pipeline must not stop the template from
        // loading, only from printing.
        report.LoadFromBytes(text);
        if (c.missing == nullptr) {
            EXPECT_EQ(output::generatePages(report).count(), 1) << c.name;
            continue;
        }
        try {
            output::generatePages(report);
            // Unlike FAIL, this does not leave the function, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": printed";
        } catch (const EReportError& e) {
            EXPECT_TRUE(e.Message().contains(c.missing)) << c.name << ": " << e.what();
        }
        // The refusal must also clear the generating state, or the report would look busy after
        // the error.
        EXPECT_FALSE(report.Generating()) << c.name;
    }
}

}  // namespace
