// Defaults of published properties as a new object has them, and the
// streaming rule that leaves out a property equal to its default.
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/dataview.h"
#include "report/model/registry.h"
#include "report/model/report.h"
#include "report/model/streaming.h"

#include <QMetaProperty>

#include <gtest/gtest.h>

#include "testname.h"

#include <memory>

namespace {

// Follows a dotted path: for "PrinterSetup.mmMarginTop" it reads PrinterSetup as an object, then
// mmMarginTop from that object. Every part before the last must name a property that holds a
// QObject; a path without dots skips the loop.
QVariant readPath(QObject* object, const QString& path)
{
    const QStringList parts = path.split('.');
    for (int i = 0; i + 1 < parts.size(); ++i)
        object = object->property(parts[i].toLatin1()).value<QObject*>();
    return object->property(parts.last().toLatin1());
}

struct DefaultCase {
    const char* className;
    const char* property;
    // Enum defaults are stored here as int, the rest in the property's own type.
    QVariant expected;
};

class Defaults : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(Defaults, NewObjectHasTheDefault)
{
    const DefaultCase& c = GetParam();
    // The registry returns a plain pointer that the test owns, so the unique_ptr frees it even
    // when an assertion leaves early.
    std::unique_ptr<TppComponent> object(CreateRegisteredObject(c.className));
    ASSERT_TRUE(object) << c.className;
    const QVariant actual = readPath(object.get(), c.property);
    // QObject::property() gives an invalid QVariant for an unknown name, so a misspelled property
    // is reported here and not as a wrong default.
    ASSERT_TRUE(actual.isValid()) << c.className << "." << c.property;
    // The table writes enum values as int, so both sides are compared as integers; other types
    // compare as QVariant.
    if (actual.metaType().flags() & QMetaType::IsEnumeration)
        EXPECT_EQ(actual.toInt(), c.expected.toInt()) << c.className << "." << c.property;
    else
        EXPECT_EQ(actual, c.expected) << c.className << "." << c.property;
}

// A default belongs to the class, not to the property name: AutoSize is true for TppLabel but
// false for TppDBText. A changed default also changes which values templates leave out, so a row
// here should change only together with that decision.
INSTANTIATE_TEST_SUITE_P(
    Model, Defaults,
    ::testing::Values(
        DefaultCase{"TppReport", "AutoStop", true}, DefaultCase{"TppReport", "Columns", 1},
        DefaultCase{"TppReport", "DeviceType", QString("Screen")}, DefaultCase{"TppReport", "SaveAsTemplate", false},
        DefaultCase{"TppReport", "Units", int(model::utInches)},
        DefaultCase{"TppReport", "PrinterSetup.Orientation", int(draw::poPortrait)},
        DefaultCase{"TppReport", "PrinterSetup.mmMarginTop", 6350},
        DefaultCase{"TppReport", "PrinterSetup.mmPaperWidth", 215900},
        DefaultCase{"TppReport", "PrinterSetup.PrinterName", QString("Default")},
        DefaultCase{"TppReport", "Template.SaveTo", int(model::stFile)},
        DefaultCase{"TppLabel", "Color", QColor(255, 255, 255)}, DefaultCase{"TppLabel", "Transparent", false},
        DefaultCase{"TppLabel", "Visible", true}, DefaultCase{"TppLabel", "ReprintOnOverFlow", false},
        DefaultCase{"TppLabel", "ShiftWithParent", false}, DefaultCase{"TppLabel", "AutoSize", true},
        DefaultCase{"TppLabel", "TextAlignment", int(draw::taLeftJustified)},
        DefaultCase{"TppDBText", "AutoSize", false}, DefaultCase{"TppMemo", "WordWrap", true},
        DefaultCase{"TppLine", "Weight", 0.75}, DefaultCase{"TppLine", "Position", int(draw::lpTop)},
        DefaultCase{"TppLine", "Pen.Width", 1}, DefaultCase{"TppShape", "Shape", int(draw::stRectangle)},
        DefaultCase{"TppSystemVariable", "VarType", int(model::vtDate)},
        DefaultCase{"TppField", "SelectOrder", -1}, DefaultCase{"TppField", "Linkable", true},
        DefaultCase{"TppField", "Searchable", true}, DefaultCase{"TppField", "Sortable", true},
        DefaultCase{"TppBDEPipeline", "AutoCreateFields", true}, DefaultCase{"TppBDEPipeline", "Visible", true},
        DefaultCase{"TdaSQL", "DatabaseType", int(model::dtParadox)}, DefaultCase{"TdaSQL", "MaxSQLFieldAliasLength", 25},
        DefaultCase{"TdaTable", "JoinType", int(model::dajtNone)}, DefaultCase{"TppDetailBand", "mmBottomOffset", 0},
        DefaultCase{"TppDetailBand", "mmPrintPosition", 0}),
    [](const auto& info) {
        // A joined name can hold a dot, as in "TppReport_PrinterSetup.mmMarginTop", which
        // GoogleTest does not accept in a test name, so it goes through testName first.
        return korvel_test::testName(std::string(info.param.className) + "_" + info.param.property);
    });

// A new object of every registered class writes no property at all: every
// property equals its default.
TEST(Defaults, NewObjectsWriteNoProperty)
{
    // Walking the registry means that a newly registered class is checked without being listed
    // here.
    for (const QString& name : RegisteredClassNames()) {
        std::unique_ptr<TppComponent> object(CreateRegisteredObject(name));
        const auto tree = ComponentToTree(*object);
        // The streamed text is evaluated only when the check fails, and then the list has at least
        // one entry, so front() is valid.
        EXPECT_TRUE(tree->properties.empty()) << name.toStdString() << " writes "
                                              << tree->properties.front().first.toStdString();
    }
}

struct BandCodeCase {
    // The meta-object lets one test body create any of the band classes.
    const QMetaObject* cls;
    int code;
};

class BandCodes : public ::testing::TestWithParam<BandCodeCase> {};

TEST_P(BandCodes, ElementTakesTheCodeOfItsBand)
{
    TppReport report;
    // newInstance() needs an invokable constructor taking a QObject parent and returns null
    // without one; the cast passes the null on to the assertion below.
    auto* band = qobject_cast<TppBand*>(GetParam().cls->newInstance(Q_ARG(QObject*, nullptr)));
    ASSERT_TRUE(band);
    report.AddChild(band);
    auto* label = new TppLabel;
    // The label is given no code of its own, so the value checked below can only come from the
    // band it is added to.
    band->AddChild(label);
    EXPECT_EQ(band->BandCode(), GetParam().code);
    EXPECT_EQ(label->BandType(), GetParam().code);
}

// The codes follow neither print order nor a run of numbers (title 1, header 0, detail 4, footer
// 8), so each is stated on its own.
INSTANTIATE_TEST_SUITE_P(Model, BandCodes,
                         ::testing::Values(BandCodeCase{&TppTitleBand::staticMetaObject, 1},
                                           BandCodeCase{&TppHeaderBand::staticMetaObject, 0},
                                           BandCodeCase{&TppDetailBand::staticMetaObject, 4},
                                           BandCodeCase{&TppFooterBand::staticMetaObject, 8}),
                         [](const auto& info) { return std::string(info.param.cls->className()); });

}  // namespace
