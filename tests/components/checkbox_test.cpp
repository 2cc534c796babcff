// The check boxes themselves: the glyph table, a new box, the guarded and
// unguarded writes, the edit toolbar, design painting and draw commands.
#include "checkfixture.h"

#include "report/draw/drawcommand.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "testname.h"

#include <memory>

using namespace chktest;

namespace {

// `style` is a plain int so that a case can hold values outside the enum's four, such as 4 or 200.
// It must stay within 0 to 255, because the test narrows it to a quint8.
struct GlyphCase {
    bool checked;
    int style;
    int code;
};

class GlyphTable : public testing::TestWithParam<GlyphCase> {};

// The box is never put in a band, so both setters act on it directly. The code is read once, after
// both writes, and depends on the pair: checked with csXMark gives 251, while unchecked with
// csXMark gives 32.
TEST_P(GlyphTable, StateAndStyleChooseTheCode)
{
    TmyCheckBox box;
    box.setChecked(GetParam().checked);
    // The cast goes through quint8, so 200 and 255 reach the box unchanged. A case of 256 would
    // arrive as 0 and silently test a valid style instead.
    box.setStyle(TmyCheckStyleType(quint8(GetParam().style)));
    EXPECT_EQ(box.GlyphCode(), GetParam().code);
}

// When checked, each of the four styles has its own code. When unchecked, the two boxed styles
// share the empty box, 168, and the two bare marks give 32, a space. The styles outside the enum
// give a space too, whatever the state.
INSTANTIATE_TEST_SUITE_P(Codes, GlyphTable,
                         testing::Values(GlyphCase{true, csCheckInBox, 254}, GlyphCase{true, csXInBox, 253},
                                         GlyphCase{true, csCheckMark, 252}, GlyphCase{true, csXMark, 251},
                                         GlyphCase{false, csCheckInBox, 168}, GlyphCase{false, csXInBox, 168},
                                         GlyphCase{false, csCheckMark, 32}, GlyphCase{false, csXMark, 32},
                                         GlyphCase{true, 4, 32}, GlyphCase{false, 4, 32},
                                         GlyphCase{true, 200, 32}, GlyphCase{false, 255, 32}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so state and number are joined as in "Checked_style4".
                             // Listing the same state and style twice would make two equal names.
                             return std::string(info.param.checked ? "Checked" : "Unchecked") + "_style" +
                                    std::to_string(info.param.style);
                         });

class ScreenResolution : public testing::TestWithParam<std::pair<int, int>> {
protected:
    // The resolution is set through a static call, so it outlasts the test that sets it. Setting
    // it back to 0 here, which also happens after a failed check, keeps 102 pixels per inch, for
    // example, from reaching the tests that run later.
    void TearDown() override { TppCustomComponent::setPixelsPerInch(0); }
};

// A quarter inch, rounded with halves to even: 24.5 gives 24, 25.5 gives 26.
TEST_P(ScreenResolution, NewBoxIsAQuarterInchSquare)
{
    const auto [ppi, side] = GetParam();
    // This has to come before the boxes are constructed, since the test is about the size a new
    // box takes from the resolution.
    TppCustomComponent::setPixelsPerInch(ppi);
    TmyCheckBox plain;
    TmyDBCheckBox data;
    // The casts give both elements one type, which a braced list needs. The class name in each
    // message tells which of the two boxes has the wrong size.
    for (TmyCustomCheckBox* box : {static_cast<TmyCustomCheckBox*>(&plain), static_cast<TmyCustomCheckBox*>(&data)}) {
        EXPECT_EQ(box->spWidth(), side) << box->metaObject()->className();
        EXPECT_EQ(box->spHeight(), side) << box->metaObject()->className();
    }
    // 6350 is a quarter of 25400, the thousandths of a millimetre in an inch. It is checked only
    // where a quarter inch is a whole number of pixels, 96 / 4 = 24 and 120 / 4 = 30. At 98 the
    // side is 24 pixels, and 24/98 of an inch is not a quarter.
    if (ppi == 96 || ppi == 120) {
        EXPECT_EQ(plain.mmWidth(), 6350);
    }
}

// 96 and 120 divide evenly by four. 98 and 102 land on a half, and the two are needed together:
// rounding halves up would give 25 instead of 24 at 98, and cutting the fraction off would give 25
// instead of 26 at 102.
INSTANTIATE_TEST_SUITE_P(PixelsPerInch, ScreenResolution,
                         testing::Values(std::pair{96, 24}, std::pair{120, 30}, std::pair{98, 24},
                                         std::pair{102, 26}),
                         [](const auto& info) { return std::to_string(info.param.first) + "ppi"; });

TEST(NewCheckBox, PlainBoxIsCheckedWithACheckInABoxAndEditsItsStyle)
{
    TmyCheckBox box;
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(box.Style(), csCheckInBox);
    EXPECT_EQ(box.GlyphCode(), 254);
    // The addresses of the meta-objects are compared, so the class must be TppDrawText itself; a
    // class derived from it would fail.
    EXPECT_EQ(box.DrawCommandClass(), &TppDrawText::staticMetaObject);
    EXPECT_FALSE(box.UsesDataField());
    EXPECT_EQ(box.DefaultPropName(), "Style");
    EXPECT_EQ(box.DefaultPropEditType(), model::EditType::PickList);
    EXPECT_EQ(box.DefaultPropHint(), "Checkbox Styles");

    // The list starts with an entry so that the comparison shows it is replaced. Had the call
    // appended, five texts would come back instead of four.
    QStringList values{"left over"};
    box.ListDefaultPropValues(values);
    // The order is part of the contract, because an entry's index is written as the style:
    // "Checkmark only" stands at 2, and writing 2 must give csCheckMark.
    EXPECT_EQ(values, QStringList({"Checkmark and Box", "X and Box", "Checkmark only", "X only"}));
}

// The edit toolbar writes the chosen entry's index to the default property.
TEST(NewCheckBox, StylePropertyTakesThePickListIndex)
{
    TmyCheckBox box;
    // setProperty returns false for a name that is not a declared property and for a value that
    // cannot be converted. The check therefore covers both the property's existence and the
    // conversion from int to the style type.
    ASSERT_TRUE(box.setProperty(box.DefaultPropName().toLatin1(), 2));
    EXPECT_EQ(box.Style(), csCheckMark);
    // The same property must also take the enum value itself, not only an index.
    ASSERT_TRUE(box.setProperty("Style", QVariant::fromValue(csXMark)));
    EXPECT_EQ(box.Style(), csXMark);
    EXPECT_EQ(box.property("Style").value<TmyCheckStyleType>(), csXMark);
}

TEST(NewCheckBox, DataAwareBoxComparesWithTrueAndFalseAndEditsItsDataField)
{
    TmyDBCheckBox box;
    EXPECT_EQ(box.BooleanTrue(), "True");
    EXPECT_EQ(box.BooleanFalse(), "False");
    EXPECT_EQ(box.Style(), csCheckInBox);
    EXPECT_TRUE(box.UsesDataField());
    EXPECT_EQ(box.DefaultPropName(), "DataField");
    EXPECT_EQ(box.DefaultPropEditType(), model::EditType::DataField);
    EXPECT_EQ(box.DrawCommandClass(), &TppDrawText::staticMetaObject);
    // It publishes no Checked of its own.
    EXPECT_LT(box.metaObject()->indexOfProperty("Checked"), 0);
}

// Each write while the report generates or not: whether the value is
// taken, and which notifications follow, in order.
struct WriteCase {
    const char* name;
    bool generating;
    std::function<void(TmyCustomCheckBox&)> write;
    // Returns true when the box holds what the case expects. For a write that is dropped this
    // means the old value, so the test expects true in every case.
    std::function<bool(const TmyCustomCheckBox&)> taken;
    // Compared as a whole, so order and repeats count. An empty list means the write must stay
    // silent.
    QStringList notifications;
    // Chooses the class the test creates. It has to agree with the wrappers used in `write` and
    // `taken`, whose casts are not checked at run time.
    bool dataAware;
};

class Writes : public testing::TestWithParam<WriteCase> {};

TEST_P(Writes, TakenAndAnnounced)
{
    const WriteCase& c = GetParam();
    TmyCustomCheckBox* box = c.dataAware ? static_cast<TmyCustomCheckBox*>(new TmyDBCheckBox)
                                         : static_cast<TmyCustomCheckBox*>(new TmyCheckBox);
    // `placed` takes ownership of the box, so the raw pointer stays valid until the test ends.
    // Listening starts only after the box is in its band, which keeps the placing itself out of
    // `heard`.
    Placed placed(box);
    Notifications heard(placed.report);
    placed.report.setGenerating(c.generating);
    c.write(*box);
    EXPECT_TRUE(c.taken(*box));
    EXPECT_EQ(heard.seen, c.notifications);
}

// What one write in design announces, in this order.
const QStringList kAll = {"designer", "output", "image"};

// Adapts a function on TmyCheckBox to the base-class signature of WriteCase, for writes such as
// setChecked that belong to the plain box. The cast is unchecked, so use it only where `dataAware`
// is false. `f` is captured by value because the returned function outlives this call.
auto plain(std::function<void(TmyCheckBox&)> f)
{
    return [f](TmyCustomCheckBox& b) { f(static_cast<TmyCheckBox&>(b)); };
}
// The counterpart of plain() for the data-aware box, for cases where `dataAware` is true.
auto data(std::function<void(TmyDBCheckBox&)> f)
{
    return [f](TmyCustomCheckBox& b) { f(static_cast<TmyDBCheckBox&>(b)); };
}
// Does the same for the check after the write, which gets the box as const.
auto dataIs(std::function<bool(const TmyDBCheckBox&)> f)
{
    return [f](const TmyCustomCheckBox& b) { return f(static_cast<const TmyDBCheckBox&>(b)); };
}

// Style and the two texts are guarded: a write during generation leaves the old value and
// announces nothing. Checked is not guarded and still tells the output. Writing a value the box
// already has is announced in full, so callers cannot take a notification as proof of a change.
INSTANTIATE_TEST_SUITE_P(
    Cases, Writes,
    testing::Values(
        WriteCase{"StyleInDesign", false, [](auto& b) { b.setStyle(csXMark); },
                  [](const auto& b) { return b.Style() == csXMark; }, kAll, false},
        WriteCase{"StyleWhileGeneratingIsDropped", true, [](auto& b) { b.setStyle(csXMark); },
                  [](const auto& b) { return b.Style() == csCheckInBox; }, {}, false},
        WriteCase{"SameStyleIsAnnouncedAnyway", false, [](auto& b) { b.setStyle(csCheckInBox); },
                  [](const auto& b) { return b.Style() == csCheckInBox; }, kAll, false},
        WriteCase{"CheckedInDesign", false, plain([](auto& b) { b.setChecked(false); }),
                  [](const auto& b) { return !b.ReadChecked(); }, kAll, false},
        // The designer and the design image are not told while generating;
        // the generated pages are.
        WriteCase{"CheckedWhileGeneratingIsTaken", true, plain([](auto& b) { b.setChecked(false); }),
                  [](const auto& b) { return !b.ReadChecked(); }, {"output"}, false},
        WriteCase{"DataStyleWhileGeneratingIsDropped", true, [](auto& b) { b.setStyle(csXInBox); },
                  [](const auto& b) { return b.Style() == csCheckInBox; }, {}, true},
        WriteCase{"TrueTextInDesign", false, data([](auto& b) { b.setBooleanTrue("Y"); }),
                  dataIs([](const auto& b) { return b.BooleanTrue() == "Y"; }), kAll, true},
        WriteCase{"TrueTextWhileGeneratingIsDropped", true, data([](auto& b) { b.setBooleanTrue("Y"); }),
                  dataIs([](const auto& b) { return b.BooleanTrue() == "True"; }), {}, true},
        WriteCase{"FalseTextInDesign", false, data([](auto& b) { b.setBooleanFalse(""); }),
                  dataIs([](const auto& b) { return b.BooleanFalse().isEmpty(); }), kAll, true},
        WriteCase{"FalseTextWhileGeneratingIsDropped", true, data([](auto& b) { b.setBooleanFalse("N"); }),
                  dataIs([](const auto& b) { return b.BooleanFalse() == "False"; }), {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A box without a band has no report that could be generating, so the guarded Style goes through
// just as Checked does. The parameterised suite is registered as "Cases/Writes", which keeps this
// plain test in a suite of its own.
TEST(Writes, OutsideABandNothingIsAnnouncedAndTheValueIsTaken)
{
    TmyCheckBox box;
    box.setStyle(csXInBox);
    box.setChecked(false);
    EXPECT_EQ(box.Style(), csXInBox);
    EXPECT_FALSE(box.Checked());
}

// The design image on a white canvas of the box's size.
QImage paint(TmyCustomCheckBox& box)
{
    // The size is in screen pixels, so 24 by 24 at 96 per inch. White stands for "not painted" in
    // the tests below, which is why they give the box other colours.
    QImage image(box.spWidth(), box.spHeight(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    box.PaintDesignImage(painter);
    return image;
}

// Counts exact matches only. Pixels on a smoothed glyph edge have a mixed colour and count neither
// as glyph nor as background, so tests on a drawn glyph use bounds instead of exact numbers.
int pixelsOf(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

TEST(DesignImage, GlyphOverTheBackground)
{
    Placed placed(new TmyCheckBox);
    placed.box->setColor(Qt::yellow);
    const QImage image = paint(*placed.box);
    const int all = image.width() * image.height();
    const int background = pixelsOf(image, QColor(Qt::yellow).rgb());
    // No white left means the background covered the whole canvas. The next two checks bound the
    // glyph: it must take some pixels, yet leave more than a third yellow, so more than 192 of 576
    // for a box of 24 by 24.
    EXPECT_EQ(pixelsOf(image, QColor(Qt::white).rgb()), 0);
    EXPECT_LT(background, all) << "no glyph drawn";
    EXPECT_GT(background, all / 3) << "no background";
}

// An unchecked bare mark has code 32, a space, so every pixel must be exactly the background
// colour.
TEST(DesignImage, UncheckedMarkOnlyShowsOnlyTheBackground)
{
    for (TmyCheckStyleType style : {csCheckMark, csXMark}) {
        // A new box is needed for each style, since Placed owns the one it gets and ends with the
        // loop body. The local pointer keeps the concrete type, which Placed hands back only as
        // the base class.
        auto* box = new TmyCheckBox;
        Placed placed(box);
        box->setChecked(false);
        box->setStyle(style);
        box->setColor(Qt::cyan);
        const QImage image = paint(*box);
        EXPECT_EQ(pixelsOf(image, QColor(Qt::cyan).rgb()), image.width() * image.height()) << int(style);
    }
}

// The colour is still set, so the missing yellow shows that Transparent outranks it.
TEST(DesignImage, TransparentBoxLeavesTheCanvasAroundTheGlyph)
{
    Placed placed(new TmyCheckBox);
    placed.box->setColor(Qt::yellow);
    placed.box->setTransparent(true);
    const QImage image = paint(*placed.box);
    EXPECT_EQ(pixelsOf(image, QColor(Qt::yellow).rgb()), 0);
    EXPECT_LT(pixelsOf(image, QColor(Qt::white).rgb()), image.width() * image.height());
}

TEST(DesignImage, NothingWithoutADesignControlOrWhileGenerating)
{
    Placed placed(new TmyCheckBox);
    placed.box->setColor(Qt::yellow);
    placed.report.setGenerating(true);
    const int all = placed.box->spWidth() * placed.box->spHeight();
    EXPECT_EQ(pixelsOf(paint(*placed.box), QColor(Qt::white).rgb()), all);
    // Generating is switched off again before the design control is removed, so that each blank
    // image has a single cause.
    placed.report.setGenerating(false);
    placed.box->setDesignControl(nullptr);
    EXPECT_EQ(pixelsOf(paint(*placed.box), QColor(Qt::white).rgb()), all);
}

struct FillCase {
    const char* name;
    bool checked;
    TmyCheckStyleType style;
    QString text;
};

class DrawCommand : public testing::TestWithParam<FillCase> {};

TEST_P(DrawCommand, FilledFromThePrintPass)
{
    auto* box = new TmyCheckBox;
    Placed placed(box);
    box->setTag(7);
    box->setChecked(GetParam().checked);
    box->setStyle(GetParam().style);
    box->setColor(Qt::green);
    box->setTransparent(true);
    // The print rectangle is given as left, top, right and bottom, while the command's rectangle
    // below has a width and height: 7350 - 1000 = 6350 and 8350 - 2000 = 6350.
    box->setPrintRect({1000, 2000, 7350, 8350});

    TppDrawText command;
    // Read before the filling, so that the last check can show the filling leaves the font's
    // colour alone.
    const QColor defaultFontColour = command.Font()->Color();
    // Word wrap and alignment start out opposite to what is expected below. Otherwise the checks
    // would pass even if the filling never touched them.
    command.setWordWrap(true);
    command.setTextAlignment(draw::taCentered);
    box->FillDrawCommand(command);

    EXPECT_EQ(command.Text(), GetParam().text);
    EXPECT_EQ(command.rect(), QRect(1000, 2000, 6350, 6350));
    EXPECT_EQ(command.Tag(), 7);
    EXPECT_EQ(command.Component(), box);
    EXPECT_EQ(command.TextAlignment(), draw::taLeftJustified);
    EXPECT_TRUE(command.AutoSize());
    EXPECT_FALSE(command.WordWrap());
    EXPECT_TRUE(command.Transparent());
    EXPECT_EQ(command.Color(), QColor(Qt::green));
    EXPECT_EQ(command.Font()->Name(), "WingDings");
    EXPECT_EQ(command.Font()->Charset(), draw::SYMBOL_CHARSET);
    // The font height follows the box's height in pixels, so the glyph grows with the box.
    EXPECT_EQ(command.Font()->Height(), box->spHeight());
    EXPECT_EQ(command.Font()->Color(), defaultFontColour);
}

INSTANTIATE_TEST_SUITE_P(Glyphs, DrawCommand,
                         testing::Values(FillCase{"CheckInBox", true, csCheckInBox, QString(QChar(254))},
                                         FillCase{"EmptyBox", false, csXInBox, QString(QChar(168))},
                                         FillCase{"XMark", true, csXMark, QString(QChar(251))},
                                         FillCase{"UncheckedMarkIsOneSpace", false, csCheckMark, " "}),
                         [](const auto& info) { return std::string(info.param.name); });

// A shape command gets the tag, but its rectangle stays empty although a print rectangle is set.
// The position is thus filled in only for the text command.
TEST(DrawCommand, OtherCommandClassesGetOnlyThePlatformsFilling)
{
    Placed placed(new TmyCheckBox);
    placed.box->setTag(3);
    placed.box->setPrintRect({1000, 2000, 3000, 4000});
    TppDrawShape shape;
    placed.box->FillDrawCommand(shape);
    EXPECT_EQ(shape.Tag(), 3);
    EXPECT_EQ(shape.rect(), QRect(0, 0, 0, 0));
}

}  // namespace
