// The new components in stored templates: both forms give back every
// property and what a region holds; bad values are refused by name.
#include "fixture.h"

#include "report/model/barcode.h"
#include "report/model/components.h"
#include "report/model/errors.h"
#include "report/model/region.h"
#include "report/model/richtext.h"
#include "report/model/streaming.h"
#include "report/model/templatetree.h"

#include <gtest/gtest.h>

namespace {

// One of each new class with its settings away from their defaults, a
// region holding a rich text and a region holding a barcode.
void buildLayout(TppReport& report, fixture::ListPipeline& pipeline)
{
    // Objects are named by hand because the tests find them again through FindComponent and match
    // these names in the stored text.
    report.setName(QStringLiteral("ppReport1"));
    auto* detail = report.EnsureBand<TppDetailBand>();
    detail->setName(QStringLiteral("ppDetailBand1"));
    detail->setmmHeight(40000);

    auto* region = fixture::place<TppRegion>(detail, QStringLiteral("ppRegion1"), 1000, 2000, 90000, 30000);
    region->Pen()->setColor(QColor(0, 0, 128));
    region->Pen()->setWidth(2);
    region->Brush()->setStyle(draw::bsSolid);
    region->Brush()->setColor(QColor(255, 255, 0));
    region->setShiftWithParent(true);

    // The region, not the band, is the parent here, so the rich text is stored one level deeper
    // than the region. Its text holds letters and a dash outside ASCII as well as single quotes,
    // and both stored forms must give these back unchanged.
    auto* notes = fixture::place<TppRichText>(region, QStringLiteral("ppRichText1"), 1000, 1000, 40000, 8000);
    notes->setRichText(QStringLiteral("<p><b>Gr\u00fc\u00dfe</b> \u2014 73 'de' DL1ABC</p>"));
    notes->setStretch(true);
    notes->setTransparent(true);

    // A region inside a region makes the nesting two deep: band, ppRegion1, ppRegion2, ppBarCode1.
    // A loader that handled just one level of contents would lose the barcode or hang it on the
    // wrong parent.
    auto* inner = fixture::place<TppRegion>(region, QStringLiteral("ppRegion2"), 45000, 1000, 40000, 25000);
    inner->Pen()->setStyle(draw::psClear);
    auto* code = fixture::place<TppBarCode>(inner, QStringLiteral("ppBarCode1"), 1000, 1000, 30000, 20000);
    code->setBarCodeType(model::bcQRCode);
    code->setData(QStringLiteral("DL1ABC 14.074"));
    code->setBarColor(QColor(128, 0, 0));
    code->setOrientation(model::orBottomToTop);
    code->setAlignment(draw::taCentered);
    code->setPrintHumanReadable(false);
    code->setCalcCheckSum(true);
    code->setmmBarWidth(330);

    // The data-aware components point at a pipeline that lives outside the report. The caller must
    // keep it alive while the report uses it, and a load can find it again only through the
    // resolver.
    auto* dbCode = fixture::place<TppDBBarCode>(detail, QStringLiteral("ppDBBarCode1"), 95000, 2000, 50000, 15000);
    dbCode->setBarCodeType(model::bcEAN_13);
    dbCode->setDataPipeline(&pipeline);
    dbCode->setDataField(QStringLiteral("Code"));
    auto* dbNotes = fixture::place<TppDBRichText>(detail, QStringLiteral("ppDBRichText1"), 95000, 20000, 50000, 10000);
    dbNotes->setDataPipeline(&pipeline);
    dbNotes->setDataField(QStringLiteral("Notes"));
    dbNotes->setColor(QColor(0, 128, 0));
}

// The parameter picks the stored form: true is binary, false is text.
class NewComponentTemplates : public ::testing::TestWithParam<bool> {};

// Saves the layout, loads it into a second report and compares the two in three ways: as component
// trees, as bytes stored again, and property by property.
TEST_P(NewComponentTemplates, LoadGivesBackEveryPropertyAndTheContents)
{
    const bool binary = GetParam();
    fixture::ListPipeline pipeline({"Code", "Notes"}, {});
    // The pipeline gets its name before the layout is saved, since the resolver below recognises
    // it by that name alone.
    pipeline.setName(QStringLiteral("plLabels"));
    TppReport original;
    buildLayout(original, pipeline);
    const QByteArray stored = binary ? original.SaveToBinary() : original.SaveToText();

    TppReport loaded;
    loaded.setName(original.Name());
    // The resolver has to be in place before the load, because the stored form cannot hold the
    // pipeline itself. It answers one name and returns null for others, so the loaded components
    // end up with this very object.
    loaded.setExternalResolver([&](const QString& name) -> TppComponent* {
        return name == pipeline.Name() ? &pipeline : nullptr;
    });
    loaded.LoadFromBytes(stored);
    // Both sides are dereferenced so that the trees' contents are compared; comparing the returned
    // pointers would compare addresses.
    EXPECT_EQ(*ComponentToTree(loaded), *ComponentToTree(original));
    // Storing the loaded report again in the same form must give identical bytes, which also
    // catches a change in the order of properties or objects.
    EXPECT_EQ(binary ? loaded.SaveToBinary() : loaded.SaveToText(), stored);

    // Values by value, where a slip in the tree's equality would hide.
    auto* code = qobject_cast<TppBarCode*>(loaded.FindComponent(QStringLiteral("ppBarCode1")));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->BarCodeType(), model::bcQRCode);
    EXPECT_EQ(code->Orientation(), model::orBottomToTop);
    EXPECT_EQ(code->BarColor(), QColor(128, 0, 0));
    EXPECT_EQ(code->mmBarWidth(), 330);
    EXPECT_FALSE(code->PrintHumanReadable());
    // The direct parent must be the inner region. Band and BandType are checked next, and they
    // must look past both regions to the detail band.
    auto* inner = qobject_cast<TppRegion*>(code->ParentComponent());
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->Name(), "ppRegion2");
    EXPECT_EQ(inner->Pen()->Style(), draw::psClear);
    EXPECT_EQ(code->Band(), loaded.FindBand<TppDetailBand>());
    EXPECT_EQ(code->BandType(), model::BandCode::Detail);
    auto* notes = qobject_cast<TppRichText*>(loaded.FindComponent(QStringLiteral("ppRichText1")));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->RichText(), QStringLiteral("<p><b>Gr\u00fc\u00dfe</b> \u2014 73 'de' DL1ABC</p>"));
    EXPECT_TRUE(notes->Stretch());
    auto* dbCode = qobject_cast<TppDBBarCode*>(loaded.FindComponent(QStringLiteral("ppDBBarCode1")));
    ASSERT_TRUE(dbCode);
    // Compares addresses, so a pipeline that merely has the same name would not pass.
    EXPECT_EQ(dbCode->DataPipeline(), &pipeline);
    EXPECT_EQ(dbCode->DataField(), "Code");
}

// Bool() supplies false and then true; the lambda turns them into the test name endings Text and
// Binary.
INSTANTIATE_TEST_SUITE_P(Forms, NewComponentTemplates, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Binary" : "Text"; });

// The text form names enumerated values and nests what a region holds.
TEST(NewComponentTemplates, TextFormNamesValuesAndNestsContents)
{
    fixture::ListPipeline pipeline({}, {});
    TppReport report;
    buildLayout(report, pipeline);
    const QString text = QString::fromUtf8(report.SaveToText());
    EXPECT_TRUE(text.contains(QLatin1String("BarCodeType = bcQRCode")));
    EXPECT_TRUE(text.contains(QLatin1String("Orientation = orBottomToTop")));
    EXPECT_TRUE(text.contains(QLatin1String("Brush.Style = bsSolid")));
    // A missing object gives -1. With the first position required to be at least 0 and each later
    // one greater than the one before, a missing line fails as surely as a wrong order. The
    // leading blanks count two per level: ppRegion2 has six, ppBarCode1 eight.
    const qsizetype region = text.indexOf(QLatin1String("object ppRegion1: TppRegion"));
    const qsizetype inner = text.indexOf(QLatin1String("      object ppRegion2: TppRegion"));
    const qsizetype code = text.indexOf(QLatin1String("        object ppBarCode1: TppBarCode"));
    EXPECT_GE(region, 0);
    EXPECT_GT(inner, region);
    EXPECT_GT(code, inner);
}

// A template that names only a component's class loads its defaults.
TEST(NewComponentTemplates, OmittedPropertiesLoadAsDefaults)
{
    // The rich text sits within the region, so defaults are also checked for an object loaded as a
    // region's content.
    const QByteArray text = "object ppReport1: TppReport\n"
                            "  object ppDetailBand1: TppDetailBand\n"
                            "    object ppBarCode1: TppBarCode\n"
                            "    end\n"
                            "    object ppRegion1: TppRegion\n"
                            "      object ppRichText1: TppRichText\n"
                            "      end\n"
                            "    end\n"
                            "  end\n"
                            "end\n";
    TppReport report;
    report.LoadFromBytes(text);
    auto* code = qobject_cast<TppBarCode*>(report.FindComponent(QStringLiteral("ppBarCode1")));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->BarCodeType(), model::bcCode128);
    EXPECT_TRUE(code->PrintHumanReadable());
    EXPECT_EQ(code->BarColor(), QColor(Qt::black));
    EXPECT_EQ(code->mmBarWidth(), 0);
    EXPECT_EQ(code->mmWidth(), 38100);
    auto* region = qobject_cast<TppRegion*>(report.FindComponent(QStringLiteral("ppRegion1")));
    ASSERT_TRUE(region);
    EXPECT_EQ(region->Brush()->Style(), draw::bsClear);
    EXPECT_EQ(region->Pen()->Style(), draw::psSolid);
    // This must stop the test on failure, since the next line takes the first element.
    ASSERT_EQ(region->Objects().size(), 1);
    EXPECT_FALSE(qobject_cast<TppRichText*>(region->Objects()[0])->Stretch());
}

// Refused with the object and property at fault; the layout is kept.
TEST(NewComponentTemplates, BadValuesAreRefusedByName)
{
    // The body is the faulty object as template text, and the other member is a fragment the error
    // message must contain.
    struct Case {
        const char* body;
        const char* says;
    };
    // The cases are an unknown enumeration name, a number where Data takes a string, a band placed
    // in a region, and a number where Stretch takes a Boolean.
    const Case cases[] = {
        {"    object ppBarCode1: TppBarCode\n      BarCodeType = bcNoSuch\n    end\n", "'bcNoSuch' is not a value"},
        {"    object ppBarCode1: TppBarCode\n      Data = 12\n    end\n", "ppBarCode1.Data"},
        {"    object ppRegion1: TppRegion\n      object ppTitleBand1: TppTitleBand\n      end\n    end\n",
         "cannot hold 'ppTitleBand1'"},
        {"    object ppRichText1: TppRichText\n      Stretch = 1\n    end\n", "True or False"},
    };
    for (const Case& c : cases) {
        TppReport report;
        // The template below has no summary band, so finding this one after the failed load shows
        // that the old contents were not replaced.
        report.EnsureBand<TppSummaryBand>()->setName(QStringLiteral("kept"));
        // Wraps the body in a report and a detail band and closes both, which is why the bodies
        // start four blanks in and end only their own objects.
        const QByteArray text = QByteArray("object ppReport1: TppReport\n  object ppDetailBand1: TppDetailBand\n") + c.body
                                + "  end\nend\n";
        // A load that returns normally reaches ADD_FAILURE. Only ETemplateError is caught, so an
        // exception of an unrelated type fails the test too.
        try {
            report.LoadFromBytes(text);
            ADD_FAILURE() << "loaded: " << c.body;
        } catch (const ETemplateError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.says))) << e.what();
        }
        EXPECT_TRUE(report.FindComponent(QStringLiteral("kept")));
    }
}

}  // namespace
