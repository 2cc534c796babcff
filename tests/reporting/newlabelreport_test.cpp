// "New Label Report..." for stocks of every size: the full layout where it
// fits, the nearest sound one once the user agrees, the bare label page
// where no layout fits, nothing when the user cancels.
#include "reporting/newlabelreport.h"

#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/report.h"

#include <gtest/gtest.h>

namespace {

// Looks in the default catalogue first and then in the built-in one, so a stock found in both
// comes from the default. A missing part number is a non-fatal failure with an empty stock
// returned, since ASSERT can't be used in a function that returns a value.
labelstock::TppLabelStock stockOf(const char* part)
{
    for (const labelstock::TppLabelStockCatalogue& c : {labelstock::TppLabelStockCatalogue::Default(), labelstock::TppLabelStockCatalogue::BuiltIn()})
        if (auto s = c.Find(QStringLiteral("Avery"), QLatin1String(part)))
            return *s;
    ADD_FAILURE() << "no stock Avery " << part;
    return {};
}

// Only the detail band is searched, and a report without one gives an empty list.
QStringList elementNames(TppReport& report)
{
    QStringList names;
    if (TppBand* detail = report.FindBand<TppDetailBand>())
        for (TppCustomComponent* c : detail->Objects())
            names << c->Name();
    return names;
}

// The full layout needs 50.0 x 18.5 mm. L7651 is high enough at 21.2 but too narrow at 38.1, so a
// smaller layout is offered; 5167 is 12.7 high, under the 18.0 that even the smallest needs, so
// only the bare page is left.
TEST(NewLabelReport, FillsTheLayoutForTheStockOrAsksFirstWhenItIsTooSmall)
{
    struct Case {
        const char* part;
        bool answer;
        bool asked;
        bool offered;      // the question offers a smaller layout
        bool filled;       // something goes into the report
        int columns;       // contact columns laid out; 0: the bare page
        bool country;
    };
    const QList<Case> cases{
        {"5160", false, false, false, true, 6, true},   // 66.7 x 25.4 mm
        {"5163", false, false, false, true, 6, true},   // 101.6 x 50.8 mm
        {"L7651", true, true, true, true, 5, false},    // 38.1 x 21.2 mm
        {"L7651", false, true, true, false, 0, false},
        {"5167", true, true, false, true, 0, false},    // 44.5 x 12.7 mm
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part) + (c.answer ? " yes" : " no"));
        bool asked = false;
        bool offered = false;
        // The callback stands in for the question box: it notes that it was called and whether a
        // layout was offered, then gives the case's answer. It captures locals by reference, so
        // the layouter must not outlive this pass of the loop.
        const labelstock::LabelLayouter layouter =
            reporting::QslLabelLayouter([&](const QString&, bool offers, QWidget*) {
                asked = true;
                offered = offers;
                return c.answer;
            });
        const labelstock::TppLabelStock stock = stockOf(c.part);
        const labelstock::LabelFill fill = layouter(stock, nullptr);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(offered, c.offered);
        // An empty fill is how a refusal comes back; there is then nothing to call, and the report
        // checks are skipped.
        ASSERT_EQ(bool(fill), c.filled);
        if (!fill)
            continue;
        TppReport report;
        fill(report);
        // Holds for the bare page too: the stock is set even when no layout goes in.
        EXPECT_EQ(report.LabelStock(), stock.Name());
        const QStringList names = elementNames(report);
        int columns = 0;
        // Counts the column headings found by name, so L7651 gives 5 because its QSL column is
        // dropped.
        for (const char* heading : {"Date", "UTC", "Band", "Mode", "RST", "QSL"})
            columns += names.contains(QStringLiteral("ppLabelHead") + QLatin1String(heading)) ? 1 : 0;
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(names.contains(QStringLiteral("ppDBCountry")), c.country);
        // The bare page prints no contact data and so gets no pipeline.
        EXPECT_EQ(report.DataPipeline() != nullptr, c.columns > 0);
        if (c.columns > 0) {
            EXPECT_EQ(report.DataPipeline()->Name(), QStringLiteral("QSLLabels"));
        }
    }
}

// The whole sentences are compared, so a change to the wording, the rounding or the minimum sizes
// has to be made here too. Passing std::nullopt as the layout selects the message for a stock that
// nothing fits.
TEST(NewLabelReport, TellsTheSizeALabelNeedsAndWhatTheSmallerLayoutLeavesOut)
{
    EXPECT_EQ(reporting::SmallStockMessage(stockOf("L7651"), reporting::NearestSoundLayout(stockOf("L7651"))).toStdString(),
              std::string("Labels of 38.1 x 21.2 mm (Avery L7651) are too small for a full QSL label, which needs "
                             "at least 50.0 x 18.5 mm. The nearest layout that fits leaves out the country line and "
                             "the QSL column. Use it?"));
    EXPECT_EQ(reporting::SmallStockMessage(stockOf("5167"), std::nullopt).toStdString(),
              std::string("Labels of 44.5 x 12.7 mm (Avery 5167) are too small for a QSL label: even without the "
                             "country line, the RST and QSL columns it needs at least 31.5 x 18.0 mm. The new report "
                             "gets the label page without a layout."));
}

}  // namespace
