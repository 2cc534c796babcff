// Templates that cannot be read are refused with an error naming what is
// wrong, and the report keeps the layout it had.
#include "layoutfixture.h"

#include "report/model/errors.h"
#include "report/model/templatetree.h"

#include <gtest/gtest.h>

namespace {

struct BadText {
    const char* name;
    const char* text;
    const char* message;   // a part the error must contain
};

class BadTemplates : public ::testing::TestWithParam<BadText> {};

// Loads a good layout, then a bad template over it, and compares the saved text before and after.
// Several cases hold valid parts ahead of the error, such as "Columns = 2" in Truncated, so a
// reader that applied properties as it went would be caught.
TEST_P(BadTemplates, RefusedAndLayoutKept)
{
    TppReport report;
    fixture::buildLogBook(report);
    const QByteArray before = report.SaveToText();
    try {
        report.LoadFromBytes(GetParam().text);
        // FAIL() returns from the test, so the comparison at the end runs only after a refusal.
        FAIL() << "accepted";
    } catch (const ETemplateError& e) {
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(GetParam().message))) << e.what();
    }
    EXPECT_EQ(report.SaveToText(), before);
}

// Two sizes of integer are tried: 99999999999 fits 64 bits but not 32, while the longer one fits
// neither, and both must end in "out of range". Most texts break one rule only, so the expected
// message points to that rule.
INSTANTIATE_TEST_SUITE_P(
    Text, BadTemplates,
    ::testing::Values(
        BadText{"UnknownClass", "object r: TppReport\n object x: TNoSuchThing\n end\nend\n", "Unknown class 'TNoSuchThing'"},
        BadText{"UnknownProperty", "object r: TppReport\n Colums = 2\nend\n", "Unknown property 'Colums'"},
        BadText{"UnknownNested", "object r: TppReport\n PrinterSetup.Paper = 1\nend\n", "Unknown property 'Paper'"},
        BadText{"WrongTypeInteger", "object r: TppReport\n Columns = 'two'\nend\n", "expected an integer, found a string"},
        BadText{"WrongTypeBool", "object r: TppReport\n AutoStop = 1\nend\n", "'r.AutoStop': expected True or False"},
        BadText{"WrongTypeList", "object r: TppReport\n ColumnPositions = '6350'\nend\n", "expected a list of strings"},
        BadText{"WrongEnumName", "object r: TppReport\n PrinterSetup.Orientation = poSideways\nend\n", "'poSideways' is not a value"},
        BadText{"WrongSetElement", "object r: TppReport\n object b: TppTitleBand\n  object l: TppLabel\n   Font.Style = [fsBold, fsShiny]\n  end\n end\nend\n", "'fsShiny'"},
        BadText{"OutOfRange", "object r: TppReport\n Columns = 99999999999\nend\n", "out of range"},
        BadText{"HugeInteger", "object r: TppReport\n Columns = 99999999999999999999999\nend\n", "out of range"},
        BadText{"BadColour", "object r: TppReport\n object b: TppTitleBand\n  object l: TppLabel\n   Color = clPlaid\n  end\n end\nend\n", "'clPlaid' is not a colour"},
        BadText{"WrongChild", "object r: TppReport\n object l: TppLabel\n end\nend\n", "cannot hold 'l' (TppLabel)"},
        BadText{"WrongReference", "object r: TppReport\n DataPipeline = b\n object b: TppTitleBand\n end\nend\n", "'b' is a TppTitleBand, not a TppDataPipeline"},
        BadText{"NotAReport", "object l: TppLabel\nend\n", "not a report"},
        BadText{"Truncated", "object r: TppReport\n Columns = 2\n object b: TppTitleBand\n", "missing 'end'"},
        BadText{"TruncatedString", "object r: TppReport\n Version = '5.5", "ends inside a string"},
        BadText{"Garbage", "\x01\x02garbage", "expected 'object'"},
        BadText{"Empty", "", "line 1"},
        BadText{"TrailingText", "object r: TppReport\nend\nend\n", "after the final 'end'"},
        BadText{"DerivedProperty", "object r: TppReport\n object b: TppTitleBand\n  object l: TppLabel\n   spLeft = 99999999\n  end\n end\nend\n", "'l.spLeft' is not kept in templates"},
        BadText{"StorageSettings", "object r: TppReport\n Template.FileName = 'x'\nend\n", "'r.Template' is not kept in templates"},
        BadText{"DuplicateProperty", "object r: TppReport\n Columns = 2\n Columns = 3\nend\n", "given twice"}),
    [](const auto& info) { return std::string(info.param.name); });

// Feeds prefixes of a valid binary template, from 4 bytes up to less than the whole. The step
// keeps this to roughly 400 loads for large data: 8000 bytes give a step of 20, while anything
// below 800 bytes is tried at every length.
TEST(BadBinary, EveryTruncationIsRefused)
{
    TppReport source;
    fixture::buildEveryClass(source);
    const QByteArray full = source.SaveToBinary();
    TppReport report;
    fixture::buildLogBook(report);
    const QByteArray before = report.SaveToText();
    for (int n = 4; n < full.size(); n += std::max<int>(1, int(full.size()) / 400)) {
        try {
            report.LoadFromBytes(full.left(n));
            FAIL() << "accepted a prefix of " << n << " bytes";
        } catch (const ETemplateError& e) {
            // Either opening is accepted, so the test does not fix which reader refuses a very
            // short prefix.
            EXPECT_TRUE(e.Message().startsWith("Binary template") || e.Message().startsWith("Template text")) << e.what();
        }
    }
    // One check is enough for the whole loop, because the same report took every failed load.
    EXPECT_EQ(report.SaveToText(), before);
}

struct BadBytes {
    const char* name;
    // A QByteArray and not a C string, since the data holds zero bytes that would end a string
    // early.
    QByteArray data;
    const char* message;
};

class BadBinaryCases : public ::testing::TestWithParam<BadBytes> {};

// Calls the binary reader directly, with no report involved, so the error comes from decoding and
// not from building objects.
TEST_P(BadBinaryCases, Refused)
{
    try {
        ReadTemplateBinary(GetParam().data);
        FAIL() << "accepted";
    } catch (const ETemplateError& e) {
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(GetParam().message))) << e.what();
    }
}

// Puts the "KRPT" mark and format byte 2 in front, so that a case lists only the bytes after them
// and gets past the format check. The values are int because 0xFF in braces would not convert to a
// signed char without a cast.
QByteArray bin(std::initializer_list<int> bytes)
{
    QByteArray out("KRPT\x02", 5);
    for (int b : bytes)
        out.append(char(b));
    return out;
}

// WrongFormat writes its own header because bin() would supply the accepted format. In
// NameIndexOutOfRange one name, "X", is followed by index 5, where only index 0 exists. BadUtf8
// has 0xC3, which opens a two-byte sequence, followed by 0x28, which cannot continue it. The tag
// 0x42 is reported in decimal, as 66.
INSTANTIATE_TEST_SUITE_P(
    Binary, BadBinaryCases,
    ::testing::Values(
        BadBytes{"WrongFormat", QByteArray("KRPT\x07", 5), "unknown format 7"},
        BadBytes{"HugeCount", bin({1, 1, 'X', 0, 0, 0xFF, 0xFF, 0x03}), "exceeds the data"},
        BadBytes{"UnknownTag", bin({1, 1, 'X', 0, 0, 1, 0, 0x42}), "unknown value tag 66"},
        BadBytes{"BadUtf8", bin({1, 2, 0xC3, 0x28}), "not valid UTF-8"},
        BadBytes{"TrailingBytes", bin({1, 1, 'X', 0, 0, 0, 0, 0}), "follow the end"},
        BadBytes{"LongVarint", bin({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), "too large"},
        BadBytes{"NameIndexOutOfRange", bin({1, 1, 'X', 5}), "name index 5 is out of range"},
        BadBytes{"EmptyName", bin({1, 0}), "an empty name"}),
    [](const auto& info) { return std::string(info.param.name); });

// A corrupt byte anywhere gives an error or a layout, never a crash; the
// fuzz targets press this much harder.
TEST(BadBinary, FlippedBytesNeverCrash)
{
    TppReport source;
    fixture::buildLogBook(source);
    const QByteArray full = source.SaveToBinary();
    // Starts after the four-byte mark and the format byte, so the damage reaches the content
    // instead of being refused at the header.
    for (int i = 5; i < full.size(); i += 7) {
        QByteArray bad = full;
        // XOR with a non-zero value changes the byte whatever it was, so no pass tests intact
        // data.
        bad[i] = char(bad[i] ^ 0x5A);
        // A new report for each pass, because a damaged template may still load and would
        // otherwise carry over into the next.
        TppReport report;
        try {
            // Both outcomes pass, a load or an ETemplateError; an exception of another type leaves
            // the handler and fails the test.
            report.LoadFromBytes(bad);
        } catch (const ETemplateError&) {
        }
    }
}

}  // namespace
