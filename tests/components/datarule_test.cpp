// The data-aware box's state, taken from its field at every read.
#include "checkfixture.h"

#include "report/model/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace chktest;

namespace {

struct RuleCase {
    const char* name;
    QString trueText;
    QString falseText;
    QString field;
    bool checked;
};

class DataRule : public testing::TestWithParam<RuleCase> {};

TEST_P(DataRule, FieldTextDecides)
{
    const RuleCase& c = GetParam();
    // Declared before the box, so it is destroyed after it and the box never holds a dangling
    // pipeline.
    OneRecordPipeline pipeline;
    pipeline.text = c.field;
    TmyDBCheckBox box;
    box.setDataPipeline(&pipeline);
    box.setDataField("Value");
    box.setBooleanTrue(c.trueText);
    box.setBooleanFalse(c.falseText);
    EXPECT_EQ(box.ReadChecked(), c.checked);
    // The box keeps its default style, so the two states appear as the checked box 254 and the
    // empty box 168.
    EXPECT_EQ(box.GlyphCode(), c.checked ? 254 : 168);
}

// A true text that is not empty decides alone: the field must equal it exactly, including case and
// spaces. With an empty true text, the box is checked unless the field equals the false text. With
// both empty, "x" therefore checks the box and an empty field does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataRule,
    testing::Values(
        RuleCase{"DefaultsTrue", "True", "False", "True", true},
        RuleCase{"DefaultsFalse", "True", "False", "False", false},
        RuleCase{"DefaultsEmpty", "True", "False", "", false},
        RuleCase{"DefaultsOtherText", "True", "False", "Yes", false},
        RuleCase{"LetterCaseDiffersFromTrue", "True", "False", "TRUE", false},
        RuleCase{"TrueTextWinsOverFalseText", "Y", "Y", "Y", true},
        RuleCase{"OnlyFalseSetOtherText", "", "N", "maybe", true},
        RuleCase{"OnlyFalseSetEmptyText", "", "N", "", true},
        RuleCase{"OnlyFalseSetMatching", "", "N", "N", false},
        RuleCase{"OnlyFalseSetLetterCase", "", "N", "n", true},
        RuleCase{"BothEmptyAnyText", "", "", "x", true},
        RuleCase{"BothEmptyEmptyText", "", "", "", false},
        RuleCase{"TextsTakenAsTyped", " True", "False", "True", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a pipeline the result is the same as for an empty field.
TEST(DataRule, NoPipelineIsUnchecked)
{
    TmyDBCheckBox box;
    box.setDataField("Value");
    box.setBooleanTrue("");
    box.setBooleanFalse("");
    EXPECT_FALSE(box.ReadChecked());
    EXPECT_EQ(box.GlyphCode(), 168);
}

TEST(DataRule, FollowsTheCurrentRecordAtEveryRead)
{
    OneRecordPipeline pipeline;
    TmyDBCheckBox box;
    box.setDataPipeline(&pipeline);
    box.setDataField("Value");
    for (const char* value : {"True", "False", "True"}) {
        // Only the pipeline changes between reads, so a box that remembered its state would fail
        // at the second value.
        pipeline.text = value;
        EXPECT_EQ(box.ReadChecked(), QString(value) == "True") << value;
    }
}

TEST(DataRule, DataErrorGivesUncheckedAndOtherFailuresPass)
{
    OneRecordPipeline pipeline;
    pipeline.text = "True";
    TmyDBCheckBox box;
    box.setDataPipeline(&pipeline);
    box.setDataField("Value");
    // Shows that the field reads as checked first, so the unchecked result below can only come
    // from the exception.
    ASSERT_TRUE(box.ReadChecked());

    pipeline.read = [] { throw EDataError("plData: the table is locked"); };
    EXPECT_FALSE(box.ReadChecked());
    EXPECT_EQ(box.GlyphCode(), 168);

    // Only EDataError is turned into an unchecked box. Other exceptions, EReportError included,
    // must reach the caller, so a broader catch in the box fails here.
    pipeline.read = [] { throw std::runtime_error("out of order"); };
    EXPECT_THROW(box.ReadChecked(), std::runtime_error);
    pipeline.read = [] { throw EReportError("not a data error"); };
    EXPECT_THROW(box.ReadChecked(), EReportError);
}

}  // namespace
