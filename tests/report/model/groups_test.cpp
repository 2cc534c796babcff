// Groups and DB calcs in stored templates: both forms carry them whole, a
// calc's reset group comes back as a reference to the loaded group, and a
// group holds one header and one footer band only.
#include "report/model/dbcalc.h"
#include "report/model/errors.h"
#include "report/model/group.h"
#include "report/model/report.h"

#include <gtest/gtest.h>

namespace {

// The outer group is added before the inner one, and the tests rely on that order: index 0 of the
// loaded groups is Country, index 1 is Band. The two groups get different flags, so a value that
// lands on the wrong group after loading shows up as a failed check.
void buildGrouped(TppReport& report)
{
    report.EnsureBand<TppDetailBand>()->setmmHeight(5000);
    TppGroup* outer = AddGroup(report, "Country");
    outer->setName("grpCountry");
    outer->setNewPage(true);
    outer->setKeepTogether(true);
    TppGroup* inner = AddGroup(report, "Band");
    inner->setName("grpBand");
    inner->setNewColumn(true);
    inner->setReprintOnSubsequentPage(false);
    inner->HeaderBand()->setmmHeight(4000);
    auto* calc = new TppDBCalc;
    calc->setName("calcPower");
    calc->setDataField("Power");
    calc->setDBCalcType(TppDBCalc::dcAverage);
    calc->setDisplayFormat("#,0.00");
    // The calc sits in the inner group's footer but resets on the outer group, so a loader cannot
    // get this right by taking the group the calc stands in. It has to follow the stored name
    // grpCountry.
    calc->setResetGroup(outer);
    calc->setmmWidth(20000);
    inner->FooterBand()->AddChild(calc);
}

class GroupStreaming : public ::testing::TestWithParam<bool> {};

TEST_P(GroupStreaming, BothFormsCarryGroupsTheirBandsAndCalcs)
{
    const bool binary = GetParam();
    TppReport original;
    buildGrouped(original);
    const QByteArray saved = binary ? original.SaveToBinary() : original.SaveToText();

    TppReport loaded;
    loaded.LoadFromBytes(saved);
    // Equal bytes alone would not catch a property that saving leaves out both times, which is why
    // the values are also read one by one below.
    EXPECT_EQ(binary ? loaded.SaveToBinary() : loaded.SaveToText(), saved);
    const QList<TppGroup*> groups = GroupsOf(loaded);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0]->BreakName(), "Country");
    EXPECT_TRUE(groups[0]->NewPage());
    EXPECT_TRUE(groups[0]->KeepTogether());
    // Column breaks were switched on for the inner group alone, so the outer one must still report
    // false.
    EXPECT_FALSE(groups[0]->NewColumn());
    EXPECT_TRUE(groups[0]->ReprintOnSubsequentPage());
    EXPECT_EQ(groups[1]->BreakName(), "Band");
    EXPECT_TRUE(groups[1]->NewColumn());
    EXPECT_FALSE(groups[1]->ReprintOnSubsequentPage());
    ASSERT_NE(groups[1]->HeaderBand(), nullptr);
    EXPECT_EQ(groups[1]->HeaderBand()->mmHeight(), 4000);
    ASSERT_NE(groups[1]->FooterBand(), nullptr);
    const auto calcs = groups[1]->FooterBand()->ChildrenOfType<TppDBCalc>();
    ASSERT_EQ(calcs.size(), 1);
    EXPECT_EQ(calcs[0]->DBCalcType(), TppDBCalc::dcAverage);
    EXPECT_EQ(calcs[0]->DisplayFormat(), "#,0.00");
    // This compares pointers: the reset group must be the object inside the loaded report, not one
    // belonging to the original.
    EXPECT_EQ(calcs[0]->ResetGroup(), groups[0]);
    // buildGrouped sets the group but makes no call for the reset type, so rtGroup is expected
    // without one.
    EXPECT_EQ(calcs[0]->ResetType(), TppDBCalc::rtGroup);
    EXPECT_EQ(calcs[0]->BandType(), model::BandCode::GroupFooter);
    EXPECT_EQ(calcs[0]->Report(), &loaded);
}

INSTANTIATE_TEST_SUITE_P(Forms, GroupStreaming, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Binary" : "Text"; });

TEST(GroupStreaming, TheTextFormNamesGroupsAndCalcsByTheirClasses)
{
    TppReport report;
    buildGrouped(report);
    const QString text = QString::fromUtf8(report.SaveToText());
    for (const char* part : {"object grpCountry: TppGroup", "BreakName = 'Country'", "object grpBand: TppGroup",
                             "TppGroupHeaderBand", "TppGroupFooterBand", "object calcPower: TppDBCalc",
                             "DBCalcType = dcAverage", "ResetGroup = grpCountry"})
        EXPECT_TRUE(text.contains(part)) << part << "\n" << text.toStdString();
}

TEST(GroupStreaming, AGroupWithTwoHeaderBandsIsRefused)
{
    TppReport report;
    try {
        // The clash is written by hand as text because EnsureHeaderBand returns the existing band
        // on a second call. The message must name h2, which shows that h1 was taken and the second
        // band was the one refused.
        report.LoadFromBytes("object r: TppReport\n  object g: TppGroup\n    object h1: TppGroupHeaderBand\n    end\n"
                             "    object h2: TppGroupHeaderBand\n    end\n  end\nend\n");
        FAIL() << "accepted";
    } catch (const ETemplateError& e) {
        EXPECT_TRUE(e.Message().contains("cannot hold 'h2'")) << e.what();
    }
}

TEST(GroupStreaming, AGroupPlacesItsBandsHeaderFirstWhateverTheOrderMadeIn)
{
    TppReport report;
    auto* group = new TppGroup;
    report.AddChild(group);
    // The footer is made first on purpose; the header made after it must still end up at index 0.
    group->EnsureFooterBand();
    group->EnsureHeaderBand();
    ASSERT_EQ(group->Children().size(), 2);
    EXPECT_NE(qobject_cast<TppGroupHeaderBand*>(group->Children().at(0)), nullptr);
    EXPECT_EQ(group->EnsureHeaderBand(), group->HeaderBand());
    EXPECT_EQ(group->Children().size(), 2);
}

}  // namespace
