// Stored templates: the text form's rules and round trips of whole layouts
// through both forms.
#include "layoutfixture.h"

#include "report/model/errors.h"
#include "report/model/streaming.h"
#include "report/model/templatetree.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Builder = std::function<void(TppReport&)>;

// The name becomes part of the test's name, where GoogleTest allows letters, digits and
// underscores but no blanks.
struct LayoutCase {
    const char* name;
    Builder build;
};

class RoundTrip : public ::testing::TestWithParam<std::tuple<LayoutCase, bool>> {};

// Saving, loading into another report and saving again gives the same tree
// and the same bytes: every stored property came back.
TEST_P(RoundTrip, LoadGivesBackEveryProperty)
{
    const auto& [layout, binary] = GetParam();
    TppReport original;
    layout.build(original);
    const QByteArray stored = binary ? original.SaveToBinary() : original.SaveToText();

    TppReport loaded;
    // Gives both reports the same name before the comparison, so that a difference in tree or
    // bytes must come from something else.
    loaded.setName(original.Name());
    loaded.LoadFromBytes(stored);
    // The pointers are dereferenced to compare the contents of the trees; the trees themselves are
    // separate objects.
    EXPECT_EQ(*ComponentToTree(loaded), *ComponentToTree(original));
    EXPECT_EQ(binary ? loaded.SaveToBinary() : loaded.SaveToText(), stored);
}

// Two layouts times two forms makes four tests, such as LogBookText and EveryClassBinary. The
// prefix Layouts also keeps them apart from the plain tests that use the suite name RoundTrip.
INSTANTIATE_TEST_SUITE_P(Layouts, RoundTrip,
                         ::testing::Combine(::testing::Values(LayoutCase{"LogBook", fixture::buildLogBook},
                                                              LayoutCase{"EveryClass", fixture::buildEveryClass}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Binary" : "Text");
                         });

TEST(RoundTrip, BothFormsHoldTheSameTree)
{
    TppReport report;
    fixture::buildEveryClass(report);
    // Crosses the two readers: whatever one form stores, the other must store too, or the trees
    // differ.
    EXPECT_EQ(*ReadTemplateText(report.SaveToText()), *ReadTemplateBinary(report.SaveToBinary()));
    EXPECT_LT(report.SaveToBinary().size(), report.SaveToText().size());
}

// The loaded log book, value by value where the layout is most particular.
TEST(RoundTrip, LogBookValuesSurvive)
{
    TppReport original;
    fixture::buildLogBook(original);
    TppReport report;
    report.LoadFromBytes(original.SaveToBinary());

    EXPECT_EQ(report.PrinterSetup()->mmPaperWidth(), 279401);
    EXPECT_EQ(report.PrinterSetup()->Orientation(), draw::poLandscape);
    EXPECT_EQ(report.ColumnPositions(), QStringList({"6350", "139700"}));
    ASSERT_EQ(report.Bands().size(), 6);
    auto* module = report.DataModule();
    ASSERT_TRUE(module);
    // value(0) gives a null pointer when the list is empty, so a lost data view ends in the
    // assertion below instead of an index out of range.
    auto* view = qobject_cast<TdaBDEQueryDataView*>(module->DataViews().value(0));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Report(), &report);
    EXPECT_EQ(view->SQL()->SQLText(), fixture::contactsSql());
    EXPECT_EQ(view->SQL()->LinkColor(), QColor(128, 0, 0));
    ASSERT_TRUE(view->Pipeline());
    // Both sides must be the same object: the report's reference has to resolve to the pipeline
    // that was loaded inside the data view.
    EXPECT_EQ(report.DataPipeline(), view->Pipeline());
    EXPECT_EQ(view->Pipeline()->Fields().size(), 21);
    EXPECT_FALSE(view->Pipeline()->FieldForName("QSLMessage")->Searchable());
    auto* line = qobject_cast<TppLine*>(report.FindComponent("ppLine1"));
    ASSERT_TRUE(line);
    // 1.5 has an exact binary value, so comparing doubles for equality is sound here.
    EXPECT_EQ(line->Weight(), 1.5);
    EXPECT_EQ(line->Pen()->Color(), QColor(0, 0, 128));
    auto* text = qobject_cast<TppDBText*>(report.FindComponent("ppDBText7"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->DataPipeline(), view->Pipeline());
    // The number follows from the band holding the component: 4 for a text on the detail band and
    // 8, further down, for a variable on the page footer.
    EXPECT_EQ(text->BandType(), 4);
    auto* var = qobject_cast<TppSystemVariable*>(report.FindComponent("ppSystemVariable2"));
    ASSERT_TRUE(var);
    EXPECT_EQ(var->TextAlignment(), draw::taRightJustified);
    EXPECT_EQ(var->BandType(), 8);
}

// What the text form looks like: enumerations and colours by name, sets,
// nested objects under dotted names, references by name, defaults left out.
TEST(TextForm, WritesByTheRules)
{
    TppReport report;
    fixture::buildLogBook(report);
    const QString text = QString::fromUtf8(report.SaveToText());
    // The indentation is part of each match and grows by two blanks per level. A label inside a
    // band has its properties at six blanks, while the SQL object, one level deeper under module
    // and view, has them at eight.
    for (const char* expected : {
             "object ppReport1: TppReport\n",
             "  AutoStop = False\n",
             "  DataPipeline = Contacts\n",
             "  PrinterSetup.Orientation = poLandscape\n",
             "  PrinterSetup.mmPaperWidth = 279401\n",
             "      Font.Style = [fsBold, fsItalic]\n",
             "      Font.Color = clNavy\n",
             "      Pen.Color = clNavy\n",
             "      Weight = 1.5\n",
             "      VarType = vtPageNoDesc\n",
             "      BandType = 8\n",
             "        LinkColor = clMaroon\n",
             "          SelectOrder = 4\n",
             "      '       Contacts.\"Date\" Date_2, '\n",
         })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // DeviceType and the template settings are set by the builder and must still stay out of the
    // text. On failure the message shows 80 characters, starting 40 before the match.
    for (const char* absent : {"mmBottomOffset", "DeviceType", "spLeft", "Template.", "BandType = 0", "ppLabel2\n      mmLeft = 0"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent)))
            << absent << " in: " << text.mid(text.indexOf(QString::fromUtf8(absent)) - 40, 80).toStdString();
}

TEST(TextForm, StringsStayAsciiAndComeBack)
{
    TppTemplateNode node;
    node.className = "TppLabel";
    // Holds the characters that could upset the text form: the apostrophe used for quoting, a hash
    // sign, control characters and letters beyond ASCII.
    const QString tricky = QString::fromUtf8("it's \u00e9\U0001F4E1\n\t#'' end");
    node.properties.emplace_back("Caption", TppTemplateValue::makeString(tricky));
    const QByteArray text = WriteTemplateText(node);
    // Where char is signed, bytes above 0x7F are negative and fail the lower bound; where it is
    // unsigned they fail the upper one. Either way, anything beyond printable ASCII except a
    // newline is caught.
    for (char c : text)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
    EXPECT_EQ(ReadTemplateText(text)->property("Caption")->text, tricky);
}

TEST(TextForm, FloatsRoundTripExactly)
{
    // Picks values that strain the writer: 0.1 + 0.2 needs 17 digits, 1e-300 an exponent, and 3.0
    // must come back as a real although it has no fraction.
    for (double v : {0.1 + 0.2, 1.5, -0.0, 1e-300, 123456789.125, 3.0}) {
        TppTemplateNode node;
        node.className = "TppLine";
        node.properties.emplace_back("Weight", TppTemplateValue::makeFloat(v));
        EXPECT_EQ(ReadTemplateText(WriteTemplateText(node))->property("Weight")->real, v);
        EXPECT_EQ(ReadTemplateBinary(WriteTemplateBinary(node))->property("Weight")->real, v);
    }
}

TEST(Files, SaveAndLoadInBothForms)
{
    QTemporaryDir dir;
    for (model::TppFormatType format : {model::ftASCII, model::ftBinary}) {
        TppReport report;
        fixture::buildEveryClass(report);
        report.Template()->setFileName(dir.filePath(format == model::ftASCII ? "all.txt" : "all.bin"));
        report.Template()->setFormat(format);
        report.Template()->Save();

        TppReport loaded;
        loaded.setName("rptAll");
        // The loading side is given the file name but no format, so Load has to cope with either
        // form by itself.
        loaded.Template()->setFileName(report.Template()->FileName());
        loaded.Template()->Load();
        // Compares through the text form for both files, which makes any difference readable.
        EXPECT_EQ(loaded.SaveToText(), report.SaveToText());
    }
}

TEST(Files, MissingFileIsAClearError)
{
    TppReport report;
    report.Template()->setFileName("/nonexistent/dir/report.rtm");
    try {
        report.Template()->LoadFromFile();
        // FAIL records the failure and returns from the test. An exception of another type would
        // not be caught below and would fail the test as well.
        FAIL() << "no error";
    } catch (const EReportError& e) {
        // The message must contain the full path, so that a user can tell which file was not
        // found.
        EXPECT_TRUE(e.Message().contains("/nonexistent/dir/report.rtm")) << e.what();
    }
}

}  // namespace
