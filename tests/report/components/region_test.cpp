// Regions: what they hold prints over their box, placed from their corner,
// on every record; hidden regions hide it; what they may hold.
#include "fixture.h"

#include "report/output/print.h"
#include "report/model/components.h"
#include "report/model/errors.h"
#include "report/model/region.h"

#include "pdftext.h"

#include <gtest/gtest.h>

namespace {

struct RegionReport {
    RegionReport()
    {
        r.report.setDataPipeline(&pipeline);
        region = fixture::place<TppRegion>(r.detail, QStringLiteral("ppRegion1"), 20000, 3000, 100000, 24000);
        region->Brush()->setStyle(draw::bsSolid);
        region->Brush()->setColor(QColor(230, 240, 255));
        call = fixture::place<TppDBText>(region, QStringLiteral("ppDBText1"), 4000, 2000, 40000, 6000);
        call->setDataPipeline(&pipeline);
        call->setDataField(QStringLiteral("Call"));
        call->setTransparent(true);
        inner = fixture::place<TppRegion>(region, QStringLiteral("ppRegion2"), 50000, 10000, 40000, 12000);
        mark = fixture::place<TppLabel>(inner, QStringLiteral("ppLabel1"), 1000, 1000, 20000, 5000);
        mark->setCaption(QStringLiteral("TNX"));
        mark->setTransparent(true);
    }

    fixture::ListPipeline pipeline{{"Call"}, {{"DL1ABC"}, {"K1ABC"}}};
    fixture::Report r;
    TppRegion* region;
    TppDBText* call;
    TppRegion* inner;
    TppLabel* mark;
};

// The band placed at the margin, the region from the band, what it holds
// from the region, a region in a region from that: box first, then contents.
TEST(Region, ContentsPrintOverTheBoxFromItsCorner)
{
    RegionReport f;
    const auto pages = fixture::generate(f.r.report);
    ASSERT_EQ(pages.size(), 1u);
    const auto& commands = pages[0]->drawCommands();
    ASSERT_EQ(commands.size(), 8);
    const int band0 = fixture::kMargin;
    struct Expected {
        const QObject* component;
        int left;
        int top;
    };
    for (int record = 0; record < 2; ++record) {
        const int band = band0 + record * 30000;
        const Expected expected[] = {
            {f.region, fixture::kMargin + 20000, band + 3000},
            {f.call, fixture::kMargin + 24000, band + 5000},
            {f.inner, fixture::kMargin + 70000, band + 13000},
            {f.mark, fixture::kMargin + 71000, band + 14000},
        };
        for (int i = 0; i < 4; ++i) {
            const TppDrawCommand* c = commands[record * 4 + i];
            SCOPED_TRACE(record * 4 + i);
            EXPECT_EQ(c->Component(), expected[i].component);
            EXPECT_EQ(c->Left(), expected[i].left);
            EXPECT_EQ(c->Top(), expected[i].top);
        }
        EXPECT_EQ(static_cast<TppDrawText*>(commands[record * 4 + 1])->Text(), record == 0 ? "DL1ABC" : "K1ABC");
    }
    const auto* box = qobject_cast<const TppDrawShape*>(commands[0]);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->ShapeType(), draw::stRectangle);
    EXPECT_EQ(box->Brush()->Color(), QColor(230, 240, 255));
    EXPECT_EQ(box->Pen()->Style(), draw::psSolid);
}

// A hidden region prints nothing it holds; a transparent one no fill.
TEST(Region, HiddenRegionHidesItsContents)
{
    RegionReport f;
    f.inner->setVisible(false);
    f.region->setTransparent(true);
    const auto pages = fixture::generate(f.r.report);
    QList<QObject*> printed;
    for (const TppDrawCommand* c : pages.at(0)->drawCommands())
        printed.append(c->Component());
    EXPECT_EQ(printed, (QList<QObject*>{f.region, f.call, f.region, f.call}));
    EXPECT_EQ(qobject_cast<const TppDrawShape*>(pages.at(0)->drawCommands().at(0))->Brush()->Style(), draw::bsClear);
}

// The PDF shows the contents where the layout puts them.
TEST(Region, PdfShowsContentsInPlace)
{
    RegionReport f;
    fixture::TempPdf pdf;
    ASSERT_EQ(output::printToPdf(f.r.report, pdf.path()), 1);
    const auto words = pdftest::words(pdf.path());
    const pdftest::Word* call = pdftest::find(words, 1, QStringLiteral("K1ABC"));
    const pdftest::Word* mark = pdftest::find(words, 1, QStringLiteral("TNX"));
    ASSERT_TRUE(call);
    ASSERT_TRUE(mark);
    EXPECT_NEAR(call->box.left(), pdftest::points(fixture::kMargin + 24000), 1.5);
    EXPECT_NEAR(mark->box.left(), pdftest::points(fixture::kMargin + 71000), 1.5);
    EXPECT_GT(call->box.top(), pdftest::points(fixture::kMargin + 30000 + 5000) - 1);
}

// What a region holds belongs to the region's band and report.
TEST(Region, ContentsBelongToTheBand)
{
    RegionReport f;
    EXPECT_EQ(f.mark->Band(), f.r.detail);
    EXPECT_EQ(f.mark->Report(), &f.r.report);
    EXPECT_EQ(f.mark->BandType(), model::BandCode::Detail);

    // Moved with its region to another band, it takes that band's code.
    auto* footer = f.r.report.EnsureBand<TppFooterBand>();
    footer->AddChild(f.region);
    EXPECT_EQ(f.mark->Band(), footer);
    EXPECT_EQ(f.mark->BandType(), model::BandCode::Footer);
    EXPECT_EQ(f.call->BandType(), model::BandCode::Footer);

    TppLabel loose;
    EXPECT_EQ(loose.Band(), nullptr);
    EXPECT_EQ(loose.Report(), nullptr);
}

// A region holds printable elements only, and never itself or a region
// that holds it.
TEST(Region, HoldsPrintableElementsOnly)
{
    RegionReport f;
    EXPECT_TRUE(f.region->CanHold(f.mark));
    EXPECT_FALSE(f.region->CanHold(f.region));
    EXPECT_FALSE(f.inner->CanHold(f.region));
    TppDetailBand band;
    EXPECT_FALSE(f.region->CanHold(&band));
    EXPECT_THROW(f.inner->AddChild(f.region), EReportError);
    EXPECT_EQ(f.region->ParentComponent(), f.r.detail);
}

}  // namespace
