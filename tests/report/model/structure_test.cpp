// What the designer follows in the model: structure signals while the child
// still reaches its report, one notification per SetBounds, names unique
// across the tree and the outside names, and every object's changes told.
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/dataview.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include <QMetaProperty>
#include <QRect>
#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace {
// Each test builds its own small report, attaches a lambda or a QSignalSpy to a signal, changes
// the model through its setters and child calls, and compares what was heard with what changed.
// The counts are running totals, so a repeated value that must stay silent shows as a count that
// has not moved. Most tests start from this fixture, a report whose detail band holds one named
// label. Its members depend on their order: report comes first because the initializer of detail
// calls into it.
struct Layout {
    TppReport report;
    TppDetailBand* detail = report.EnsureBand<TppDetailBand>();
    TppLabel* label = new TppLabel;
    Layout()
    {
        label->setName(QStringLiteral("ppLabel1"));
        detail->AddChild(label);
    }
};
}  // namespace

TEST(Structure, InsertRemoveAndMoveAreToldWithTheChildStillInTheReport)
{
    Layout f;
    auto* second = new TppLabel;
    QList<QString> seen;
    QObject::connect(&f.report, &TppReport::ChildInserted, [&](TppComponent* p, TppComponent* c, int i) {
        // The comparisons are bools, which arg() prints as 1 or 0, so "in 1 1 0" reads as right
        // parent, right child, index 0.
        seen << QStringLiteral("in %1 %2 %3").arg(p == f.detail).arg(c == second).arg(i);
    });
    QObject::connect(&f.report, &TppReport::ChildRemoved, [&](TppComponent*, TppComponent* c, int i) {
        // Report() is asked inside the slot, which runs during the emit, so the text records
        // whether the child could still reach its report at that moment and not after RemoveChild
        // returned.
        seen << QStringLiteral("out %1 %2 reaches %3").arg(c == second).arg(i).arg(c->Report() == &f.report);
    });
    QObject::connect(&f.report, &TppReport::ChildMoved, [&](TppComponent*, TppComponent*, int from, int to) {
        seen << QStringLiteral("move %1 %2").arg(from).arg(to);
    });
    // Inserting at 0 pushes ppLabel1 to index 1. The move to 1 then swaps the two, which is why
    // the removal below reports index 1.
    f.detail->InsertChild(0, second);
    f.detail->MoveChild(second, 1);
    f.detail->MoveChild(second, 1);  // already there: nothing to tell
    f.detail->RemoveChild(second);
    // Once removed, the label is the test's to delete.
    delete second;
    EXPECT_EQ(seen, QList<QString>({"in 1 1 0", "move 0 1", "out 1 1 reaches 1"}));
}

TEST(Structure, SetBoundsNotifiesOnceAndOnlyOnChange)
{
    Layout f;
    QSignalSpy changed(&f.report, &TppReport::ComponentChanged);
    QSignalSpy reset(&f.report, &TppReport::OutputReset);
    // All four values go in with one call, and one notification must cover them. A signal for each
    // side would make the count 4.
    f.label->SetBounds(1000, 2000, 3000, 4000);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    f.label->SetBounds(1000, 2000, 3000, 4000);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(QRect(f.label->mmLeft(), f.label->mmTop(), f.label->mmWidth(), f.label->mmHeight()),
              QRect(1000, 2000, 3000, 4000));
}

TEST(Structure, BandsAndTheReportTellTheDesignerTooButNotWhileGenerating)
{
    Layout f;
    QSignalSpy changed(&f.report, &TppReport::ComponentChanged);
    f.detail->setmmHeight(12700);
    f.report.setUnits(model::utMillimeters);
    // An ASSERT, because at(0) and at(1) below need both entries to exist.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).value<TppComponent*>(), f.detail);
    EXPECT_EQ(changed.at(1).at(0).value<TppComponent*>(), &f.report);
    f.report.setGenerating(true);
    // The height really changes here, from 12700 to 25400, so only the generating state can
    // account for the count staying at 2.
    f.detail->setmmHeight(25400);
    EXPECT_EQ(changed.count(), 2);
}

TEST(Structure, UniqueNamesIgnoreCaseAndCountOutsideNames)
{
    Layout f;
    TppLabel outside;
    outside.setName(QStringLiteral("plLabels"));
    // The resolver answers for names outside the report's tree. It ignores case itself, so
    // PLLABELS finds plLabels.
    f.report.setExternalResolver([&](const QString& n) -> TppComponent* {
        return n.compare(outside.Name(), Qt::CaseInsensitive) == 0 ? &outside : nullptr;
    });
    EXPECT_FALSE(f.report.IsNameUnique(QStringLiteral("PPLABEL1")));
    // The second argument exempts the label from the search, so a component may keep the name it
    // already has.
    EXPECT_TRUE(f.report.IsNameUnique(QStringLiteral("ppLabel1"), f.label));
    EXPECT_FALSE(f.report.IsNameUnique(QStringLiteral("PLLABELS")));
    EXPECT_FALSE(f.report.IsNameUnique(QString()));
    // ppLabel1 is taken, so the number goes on to 2, while no ppDBText exists and its numbering
    // starts at 1.
    EXPECT_EQ(f.report.MakeUniqueName(QStringLiteral("ppLabel")), "ppLabel2");
    EXPECT_EQ(f.report.MakeUniqueName(QStringLiteral("ppDBText")), "ppDBText1");
}

TEST(Structure, GeometryInThousandthsAndPixelsIsNotOfferedForEditing)
{
    const QMetaObject& mo = TppLabel::staticMetaObject;
    for (const char* name : {"mmLeft", "mmTop", "mmWidth", "mmHeight", "spLeft", "spTop", "spWidth", "spHeight", "BandType"}) {
        const QMetaProperty p = mo.property(mo.indexOfProperty(name));
        EXPECT_FALSE(p.isDesignable()) << name;
    }
    // An unknown name gives an invalid property, which is not designable, so this loop also fails
    // if one of these properties goes missing.
    for (const char* name : {"Left", "Top", "Width", "Height", "Caption"})
        EXPECT_TRUE(mo.property(mo.indexOfProperty(name)).isDesignable()) << name;
}

TEST(Structure, PageSetupChangesAreTheReportsOwnOncePerChange)
{
    Layout f;
    TppPrinterSetup* ps = f.report.PrinterSetup();
    QSignalSpy changed(&f.report, &TppReport::ComponentChanged);
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"paper name", [&] { ps->setPaperName(QStringLiteral("A4")); }},
        {"paper width", [&] { ps->setmmPaperWidth(210000); }},
        {"paper height", [&] { ps->setmmPaperHeight(297000); }},
        {"orientation", [&] { ps->setOrientation(draw::poLandscape); }},
        {"left margin", [&] { ps->setmmMarginLeft(10000); }},
        {"bottom margin", [&] { ps->setmmMarginBottom(10000); }},
        {"printer", [&] { ps->setPrinterName(QStringLiteral("Label writer")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one printer setup and one spy, so each measures from the count the
        // earlier ones left.
        const qsizetype before = changed.count();
        c.change();
        ASSERT_EQ(changed.count(), before + 1);
        // The page setup is no component of its own to the listener: the report itself is named as
        // what changed.
        EXPECT_EQ(changed.last().at(0).value<TppComponent*>(), &f.report);
        c.change();  // the same value again
        EXPECT_EQ(changed.count(), before + 1);
    }
}

TEST(Structure, APipelineTellsOfItsFieldsAddedChangedAndRemoved)
{
    TppDataPipeline pipeline;  // outside any report, as a window's pipeline is
    QSignalSpy fields(&pipeline, &TppDataPipeline::FieldsChanged);
    auto* field = new TppField;
    field->setFieldName(QStringLiteral("Call"));
    // The field has no pipeline yet, so naming it reaches nobody.
    EXPECT_EQ(fields.count(), 0);
    pipeline.AddChild(field);
    EXPECT_EQ(fields.count(), 1);
    field->setFieldName(QStringLiteral("Callsign"));
    field->setFieldName(QStringLiteral("Callsign"));
    // Two calls with the same name add one: 1 for the insertion, then 1 for the rename.
    EXPECT_EQ(fields.count(), 2);
    field->setDataType(model::dtInteger);
    field->setFieldAlias(QStringLiteral("Call sign"));
    // The type and the alias count one each, taking 2 to 4.
    EXPECT_EQ(fields.count(), 4);
    pipeline.RemoveChild(field);
    EXPECT_EQ(fields.count(), 5);
    field->setFieldLength(12);
    // The removal itself was the fifth. A field that has left no longer reports through its old
    // pipeline.
    EXPECT_EQ(fields.count(), 5);
    delete field;

    // A pipeline in the report also tells the report of its field.
    TppReport report;
    auto* held = new TppDataPipeline;
    auto* heldField = new TppField;
    held->AddChild(heldField);
    auto* view = new TdaQueryDataView;
    view->AddChild(held);
    report.EnsureDataModule()->AddChild(view);
    // The spy starts after the chain of data module, view, pipeline and field is joined, so
    // building it is not counted.
    QSignalSpy changed(&report, &TppReport::ComponentChanged);
    heldField->setFieldName(QStringLiteral("Country"));
    // More than one notification is allowed, but the first must name the field itself.
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).value<TppComponent*>(), heldField);
}
