/*
 * Checks how report fonts turn into fonts Qt can draw with: Windows face names are mapped to
 * installed families, size and height are kept in step, and a device font is scaled for its target
 * resolution. The sign of the height runs through these tests: negative is an em height, positive
 * a cell height that includes extra room above the letters. The name tests need the Liberation
 * families to be installed.
 */
#include "report/draw/font.h"
#include "report/draw/fonts.h"

#include <QFontInfo>
#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "testname.h"

namespace {

struct Resolution {
    const char* windowsName;
    const char* family;
};

// Carries no state; it exists to bind the table of names below to the parameterised test.
class FontResolution : public testing::TestWithParam<Resolution> {};

INSTANTIATE_TEST_SUITE_P(WindowsNames, FontResolution,
                         testing::Values(Resolution{"TIMES NEW ROMAN", "Liberation Serif"},
                                         Resolution{"Times New Roman", "Liberation Serif"},
                                         Resolution{"ARIAL", "Liberation Sans"},
                                         Resolution{"Courier New", "Liberation Mono"},
                                         Resolution{"MS Sans Serif", "Liberation Sans"}),
                         [](const auto& info) { return korvel_test::testName(info.param.windowsName, info.index); });

TEST_P(FontResolution, ResolvesToMetricCompatibleFamily)
{
    const QString family = draw::resolveFontFamily(QString::fromLatin1(GetParam().windowsName));
    EXPECT_EQ(family, QString::fromLatin1(GetParam().family));
    // The family really is what Qt draws with.
    EXPECT_EQ(QFontInfo(QFont(family)).family(), family);
}

TEST(FontResolution, UnknownNameFallsBackToAnInstalledFamily)
{
    const QString family = draw::resolveFontFamily(QStringLiteral("No Such Face 123"));
    EXPECT_FALSE(family.isEmpty());
    // The fallback must be a family that exists, whichever one that is on this machine.
    EXPECT_EQ(QFontInfo(QFont(family)).family(), family);
}

TEST(TppFont, SizeAndHeightFollowEachOtherAtTheFontsResolution)
{
    TppFont font;
    font.setPixelsPerInch(96);
    font.setSize(20);
    // 20 points at 96 per inch is 26.67 pixels, rounded to 27 and negative as an em height. The
    // points stay exactly 20, where converting 27 back would give 20.25.
    EXPECT_EQ(font.Height(), -27);
    EXPECT_DOUBLE_EQ(font.drawPoints(), 20.0);
    EXPECT_FALSE(font.isCellHeight());

    font.setHeight(24);  // a cell height, as the check boxes set it
    // 24 * 72 / 96 = 18, and the size takes the opposite sign of the height. drawPoints drops the
    // sign.
    EXPECT_EQ(font.Size(), -18);
    EXPECT_TRUE(font.isCellHeight());
    EXPECT_DOUBLE_EQ(font.drawPoints(), 18.0);

    font.setHeight(-15);
    // 15 * 72 / 96 = 11.25, rounded to 11.
    EXPECT_EQ(font.Size(), 11);
    EXPECT_FALSE(font.isCellHeight());
}

TEST(TppFont, AssignCopiesEveryValueAndSignalsOnce)
{
    TppFont from;
    from.setName(QStringLiteral("TIMES NEW ROMAN"));
    from.setSize(11);
    from.setStyle(draw::fsBold | draw::fsItalic);
    from.setColor(QColor(0, 0, 128));
    from.setCharset(draw::SYMBOL_CHARSET);

    TppFont to;
    QSignalSpy spy(&to, &TppFont::changed);
    to.assign(from);
    EXPECT_TRUE(to.sameAs(from));
    // Five values were set on the source, yet listeners hear one change. Assigning equal values
    // again emits nothing.
    EXPECT_EQ(spy.count(), 1);
    to.assign(from);
    EXPECT_EQ(spy.count(), 1);
}

TEST(TppFont, PublishesItsValuesAsProperties)
{
    TppFont font;
    ASSERT_TRUE(font.setProperty("Style", QVariant::fromValue(draw::TFontStyles(draw::fsBold | draw::fsUnderline))));
    EXPECT_EQ(font.Style(), draw::fsBold | draw::fsUnderline);
    const QMetaObject* mo = font.metaObject();
    const QMetaProperty style = mo->property(mo->indexOfProperty("Style"));
    ASSERT_TRUE(style.isFlagType());
    // The flags are read back by their key names, joined with a bar, so renaming an enum key
    // breaks this check.
    EXPECT_EQ(QByteArray(style.enumerator().valueToKeys(draw::fsBold | draw::fsItalic)), QByteArray("fsBold|fsItalic"));
    const QMetaProperty height = mo->property(mo->indexOfProperty("Height"));
    // Height is marked as not stored, so code that saves only stored properties leaves it out.
    EXPECT_FALSE(height.isStored());
}

TEST(DeviceFont, CellHeightBecomesASmallerEmHeight)
{
    TppFont font;
    font.setPixelsPerInch(96);
    font.setName(QStringLiteral("WingDings"));
    font.setHeight(24);
    const QFont f = draw::deviceFont(font, 96, 96);
    EXPECT_EQ(f.family(), draw::symbolFamily());
    // As an em height, 24 pixels at 96 dpi would be 18 points. A cell height includes leading, so
    // the em must be smaller; the exact value depends on the font, hence only a range.
    EXPECT_LT(f.pointSizeF(), 18.0);
    EXPECT_GT(f.pointSizeF(), 10.0);
}

TEST(DeviceFont, TargetResolutionScalesThePointSizeForTheDevice)
{
    TppFont font;
    font.setName(QStringLiteral("ARIAL"));
    font.setSize(8);
    font.setStyle(draw::fsBold | draw::fsItalic);
    const QFont f = draw::deviceFont(font, 300, 96);
    // 8 * 300 / 96 = 25 points. Drawn at 96 dpi that gives the same 33.3 pixels as 8 points at 300
    // dpi.
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 8.0 * 300 / 96);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
}

}  // namespace
