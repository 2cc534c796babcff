// Check boxes in stored templates: both forms, the stored properties, a
// template written without Checked and Style, and the item table.
#include "checkfixture.h"

#include "myChkBoxRegistration.h"

#include "report/model/errors.h"
#include "report/model/pipeline.h"

#include "engine/datasource.h"
#include "engine/table.h"
#include "paradox/table.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace chktest;

namespace {

// Shared ground for the storing tests: build fills a report whose values differ from the defaults,
// so a value lost on the way shows up as a default after loading.
class Stored : public testing::Test {
protected:
    // Builds a report with one box of each class set away from its defaults.
    void build(TppReport& report)
    {
        report.setName("ppReport1");
        auto* band = report.EnsureBand<TppDetailBand>();
        auto* plain = new TmyCheckBox;
        plain->setName("myCheckBox1");
        band->AddChild(plain);
        plain->setChecked(false);
        plain->setStyle(csXMark);
        plain->setmmLeft(12700);
        plain->setmmWidth(7000);
        plain->setTransparent(true);
        auto* data = new TmyDBCheckBox;
        data->setName("myDBCheckBox1");
        band->AddChild(data);
        data->setBooleanTrue("Y");
        // Empty is not the default, which is "False". It has to be written out as '', or loading
        // would bring "False" back.
        data->setBooleanFalse("");
        data->setStyle(csXInBox);
        data->setDataField("BOOL");
        data->setColor(Qt::yellow);
    }

    // Held for the whole test because loading finds classes by their registered names. The reports
    // are locals of the test bodies, so they are gone before this withdraws the classes.
    components::TmyChkBoxRegistration registration;
};

TEST_F(Stored, TextFormNamesTheClassesAndWritesByTheRules)
{
    TppReport report;
    build(report);
    const QString text = QString::fromUtf8(report.SaveToText());
    // The line breaks and the six leading spaces are part of the match: they pin a property to the
    // level of the boxes inside a band and make sure nothing follows the value.
    for (const char* expected : {"object myCheckBox1: TmyCheckBox\n", "      Checked = False\n",
                                 "      Style = csXMark\n", "      Transparent = True\n", "      mmLeft = 12700\n",
                                 "      mmWidth = 7000\n",
                                 "object myDBCheckBox1: TmyDBCheckBox\n", "      BooleanTrue = 'Y'\n",
                                 "      BooleanFalse = ''\n", "      Style = csXInBox\n", "      DataField = 'BOOL'\n",
                                 "      Color = clYellow\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in:\n" << text.toStdString();
    // The line break and indentation before Left and Width keep mmLeft and mmWidth from matching,
    // so only properties with exactly those names would fail the test.
    for (const char* absent : {"spWidth", "\n      Left = ", "\n      Width = ", "BooleanTrue = 'True'"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;

    // At their defaults Checked and Style are left out.
    TmyCheckBox* plain = qobject_cast<TmyCheckBox*>(report.FindComponent("myCheckBox1"));
    plain->setChecked(true);
    plain->setStyle(csCheckInBox);
    const QString defaults = QString::fromUtf8(report.SaveToText());
    // Cuts out the plain box's part, from its object line up to the next box. The data-aware box
    // still writes its own Style, which would spoil a search of the whole text.
    const QString plainPart = defaults.section("object myCheckBox1", 1).section("object myDBCheckBox1", 0, 0);
    EXPECT_FALSE(plainPart.contains("Checked")) << plainPart.toStdString();
    EXPECT_FALSE(plainPart.contains("Style")) << plainPart.toStdString();
}

// Puts the text form and the binary form through the same checks. Single values are compared first
// to make a failure easy to read; the comparison of the whole saved text then covers the
// properties not named here.
TEST_F(Stored, BothFormsLoadBackTheSameBoxes)
{
    TppReport report;
    build(report);
    for (const QByteArray& stored : {report.SaveToText(), report.SaveToBinary()}) {
        TppReport loaded;
        // The same name that build gives, as the report's name stands in the first line of the
        // text compared below.
        loaded.setName("ppReport1");
        loaded.LoadFromBytes(stored);
        auto* plain = qobject_cast<TmyCheckBox*>(loaded.FindComponent("myCheckBox1"));
        auto* data = qobject_cast<TmyDBCheckBox*>(loaded.FindComponent("myDBCheckBox1"));
        // The first four bytes in the message tell which of the two forms failed.
        ASSERT_TRUE(plain && data) << stored.left(4).toStdString();
        EXPECT_FALSE(plain->Checked());
        EXPECT_EQ(plain->Style(), csXMark);
        EXPECT_EQ(plain->mmLeft(), 12700);
        EXPECT_EQ(data->BooleanTrue(), "Y");
        EXPECT_EQ(data->BooleanFalse(), "");
        EXPECT_EQ(data->Style(), csXInBox);
        EXPECT_EQ(data->DataField(), "BOOL");
        EXPECT_EQ(loaded.SaveToText(), report.SaveToText());
    }
}

// Leaves properties out on purpose to see what fills the gaps. The plain box keeps its stored
// width of 5000, while the data-aware box, stored without one, gets 6350, and the missing texts
// become True and False.
TEST_F(Stored, TemplateWithoutCheckedAndStyleLoadsACheckedCheckInABox)
{
    const QByteArray text = "object ppReport1: TppReport\n"
                            "  object ppDetailBand1: TppDetailBand\n"
                            "    object myCheckBox1: TmyCheckBox\n"
                            "      mmHeight = 5000\n"
                            "      mmLeft = 1000\n"
                            "      mmWidth = 5000\n"
                            "    end\n"
                            "    object myDBCheckBox1: TmyDBCheckBox\n"
                            "      mmLeft = 9000\n"
                            "    end\n"
                            "  end\n"
                            "end\n";
    TppReport report;
    report.LoadFromBytes(text);
    auto* plain = qobject_cast<TmyCheckBox*>(report.FindComponent("myCheckBox1"));
    auto* data = qobject_cast<TmyDBCheckBox*>(report.FindComponent("myDBCheckBox1"));
    ASSERT_TRUE(plain && data);
    EXPECT_TRUE(plain->Checked());
    EXPECT_EQ(plain->Style(), csCheckInBox);
    EXPECT_EQ(plain->GlyphCode(), 254);
    EXPECT_EQ(plain->mmWidth(), 5000);
    EXPECT_EQ(data->Style(), csCheckInBox);
    EXPECT_EQ(data->BooleanTrue(), "True");
    EXPECT_EQ(data->BooleanFalse(), "False");
    EXPECT_EQ(data->mmWidth(), 6350);
}

// The styles run from 0 to 3, so 5 has no name and is written as a bare number. It must come back
// as 5 rather than be forced into the range, and its glyph is code 32, a space.
TEST_F(Stored, OrdinalOutsideTheStylesSurvivesAndShowsNothing)
{
    TppReport report;
    build(report);
    qobject_cast<TmyCheckBox*>(report.FindComponent("myCheckBox1"))->setStyle(TmyCheckStyleType(5));
    const QByteArray text = report.SaveToText();
    EXPECT_TRUE(text.contains("      Style = 5\n"));
    TppReport loaded;
    loaded.setName("ppReport1");
    loaded.LoadFromBytes(text);
    auto* plain = qobject_cast<TmyCheckBox*>(loaded.FindComponent("myCheckBox1"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(int(plain->Style()), 5);
    EXPECT_EQ(plain->GlyphCode(), 32);
}

// The inner block writes the text while the class is known; leaving it withdraws the registration,
// so the load below meets an unknown name.
TEST(Unregistered, TemplateHoldingACheckBoxIsRefusedAndTheLayoutKept)
{
    QByteArray text;
    {
        components::TmyChkBoxRegistration registration;
        TppReport report;
        report.setName("ppReport1");
        report.EnsureBand<TppDetailBand>()->AddChild(new TmyDBCheckBox);
        text = report.SaveToText();
    }
    TppReport report;
    // A marker for the layout before the load: if the refused template had replaced anything, this
    // band would be gone at the end.
    report.EnsureBand<TppTitleBand>();
    try {
        report.LoadFromBytes(text);
        FAIL() << "loaded";
    } catch (const ETemplateError& e) {
        EXPECT_TRUE(e.Message().contains("Unknown class 'TmyDBCheckBox'")) << e.Message().toStdString();
    }
    EXPECT_TRUE(report.FindBand<TppTitleBand>());
}

// The report repository's item table, memo and blob templates alike.
class ItemTable : public Stored, public testing::WithParamInterface<paradox::FieldType> {
protected:
    // Ties a report to the item table: table, data source, pipeline, then the template's database
    // settings. Both reports of a test go through the same table and pipeline and differ only in
    // the report and the name they pass.
    void bind(TppReport& report, const QString& name)
    {
        m_table.SetDatabaseName(m_dir.path());
        m_table.SetTableName("rbItem.DB");
        m_source.SetDataSet(&m_table);
        m_pipeline.setName("plItem");
        m_pipeline.setDataSource(&m_source);
        report.Template()->setSaveTo(model::stDatabase);
        report.Template()->DatabaseSettings()->setDataPipeline(&m_pipeline);
        report.Template()->DatabaseSettings()->setName(name);
        report.Template()->DatabaseSettings()->setNameField("Name");
        report.Template()->DatabaseSettings()->setTemplateField("Template");
    }

    // Declared before the table, so it is destroyed after it, and the directory is removed only
    // once the table object is gone.
    QTemporaryDir m_dir;
    engine::TTable m_table;
    engine::TDataSource m_source;
    TppBDEPipeline m_pipeline;
};

TEST_P(ItemTable, StoredReportWithCheckBoxesLoadsBack)
{
    ASSERT_TRUE(m_dir.isValid());
    // The file has to exist before a template is saved to it. The Template column's type comes
    // from the test parameter, which is the only difference between the two runs.
    paradox::Table::create(QDir(m_dir.path()).filePath("rbItem.DB").toStdString(),
                           {{"ItemId", paradox::FieldType::AutoInc, 0},
                            {"Name", paradox::FieldType::Alpha, 60},
                            {"Template", GetParam(), 11}});
    TppReport report;
    build(report);
    bind(report, "Boxes");
    report.Template()->Save();
    // The second report uses this same table object, so it is closed to make the load start from a
    // closed table rather than from the record the save left current.
    m_table.Close();

    TppReport loaded;
    loaded.setName("ppReport1");
    // Saved as "Boxes" and asked for as "boxes": the item is found whatever the letter case of its
    // name.
    bind(loaded, "boxes");
    loaded.Template()->Load();
    auto* data = qobject_cast<TmyDBCheckBox*>(loaded.FindComponent("myDBCheckBox1"));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->BooleanTrue(), "Y");
    EXPECT_EQ(loaded.SaveToText(), report.SaveToText());
}

// The lambda names the runs Memo and Blob instead of by number. It calls everything but Memo
// "Blob", so a third field type needs a name of its own here, as GoogleTest does not accept two
// runs with the same name.
INSTANTIATE_TEST_SUITE_P(Forms, ItemTable, testing::Values(paradox::FieldType::Memo, paradox::FieldType::Blob),
                         [](const auto& info) { return info.param == paradox::FieldType::Memo ? "Memo" : "Blob"; });

}  // namespace
