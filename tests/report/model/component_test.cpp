// The printable base: geometry units, services, popup menus, edit toolbar
// defaults and draw-command filling.
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/report.h"

#include "report/draw/drawcommand.h"

#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QTimeZone>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "testname.h"

#include <limits>

namespace {

// A length in screen pixels at a given resolution, and the same length in thousandths of a
// millimetre.
struct PixelCase {
    int ppi;
    int pixels;
    int micros;
};

class ScreenPixels : public ::testing::TestWithParam<PixelCase> {
protected:
    // The resolution is static and shared by all components, so a value left here would reach
    // later tests.
    void TearDown() override { TppCustomComponent::setPixelsPerInch(0); }
};

// The length is set in pixels, stored in thousandths and read back in pixels. One pixel at 96 per
// inch is 264.58, stored as 265, and 265 * 96 / 25400 is 1.002, which rounds back to 1.
TEST_P(ScreenPixels, ConvertBothWaysRounded)
{
    TppCustomComponent::setPixelsPerInch(GetParam().ppi);
    TppLabel label;
    label.setspWidth(GetParam().pixels);
    label.setspHeight(GetParam().pixels);
    EXPECT_EQ(label.mmWidth(), GetParam().micros);
    EXPECT_EQ(label.spWidth(), GetParam().pixels);
    EXPECT_EQ(label.spHeight(), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Model, ScreenPixels,
                         ::testing::Values(PixelCase{96, 24, 6350}, PixelCase{120, 30, 6350}, PixelCase{96, 1, 265},
                                           PixelCase{72, 100, 35278}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names.
                             return std::to_string(info.param.ppi) + "ppi_" + std::to_string(info.param.pixels) + "px";
                         });

// Lengths set in other units stay inside the range of thousandths.
TEST(Geometry, HugeLengthsAreHeldInRange)
{
    TppLabel label;
    // A plain conversion of such a value to int would be undefined in C++, so the setter has to
    // limit it to the end of the range.
    label.setLeft(1e30);
    EXPECT_EQ(label.mmLeft(), std::numeric_limits<int>::max());
    // The factor from pixels to thousandths is greater than 1 here, so the product would pass the
    // lower end of int; it is held there and does not wrap round to a positive number.
    label.setspTop(std::numeric_limits<int>::min());
    EXPECT_EQ(label.mmTop(), std::numeric_limits<int>::min());
}

TEST(Geometry, ReportUnitsAreDerivedFromThousandths)
{
    TppReport report;
    auto* label = new TppLabel;
    // The label finds the units through its report, and it has a report only once it is in a band.
    report.EnsureBand<TppDetailBand>()->AddChild(label);
    label->setmmLeft(25400);
    // A new report counts in inches, so 25400 thousandths read as 1.0.
    EXPECT_DOUBLE_EQ(label->Left(), 1.0);
    // Changing the units changes only how the length is read; the stored 25400 stays and now reads
    // as 25.4.
    report.setUnits(model::utMillimeters);
    EXPECT_DOUBLE_EQ(label->Left(), 25.4);
    label->setTop(2.5);
    EXPECT_EQ(label->mmTop(), 2500);
}

// A report with one named label in its detail band. The pointer only gives access to the label;
// this struct does not delete it.
struct Fixture {
    TppReport report;
    TppLabel* label = new TppLabel;
    Fixture()
    {
        label->setName("ppLabel1");
        report.EnsureBand<TppDetailBand>()->AddChild(label);
    }
};

TEST(Services, GeneratingReportSilencesDesignerButNotOutputReset)
{
    // Three signals are counted through four states: no design control, a control set, generating,
    // and loading as well. The counts add up over the whole test, so an unchanged number means
    // that the call was silent.
    Fixture f;
    QSignalSpy changed(&f.report, &TppReport::ComponentChanged);
    QSignalSpy reset(&f.report, &TppReport::OutputReset);
    QSignalSpy image(&f.report, &TppReport::DesignImageInvalidated);
    EXPECT_FALSE(f.label->IsReportGenerating());

    f.label->setCaption("a");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(image.count(), 0);   // no design control yet

    // Any QObject will do as the design control; what counts here is that one is set.
    QObject control;
    f.label->setDesignControl(&control);
    // Cleared first, so that the stale flag seen below can only come from RefreshDesignImage.
    f.label->setDesignImageStale(false);
    f.label->RefreshDesignImage();
    EXPECT_EQ(image.count(), 1);
    EXPECT_TRUE(f.label->DesignImageStale());

    // While the report generates, the first two calls below must stay silent, but a reset of the
    // output still goes through and takes its count from 1 to 2.
    f.report.setGenerating(true);
    EXPECT_TRUE(f.label->IsReportGenerating());
    f.label->NotifyDesigner();
    f.label->RefreshDesignImage();
    f.label->ResetReportOutput();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(image.count(), 1);
    EXPECT_EQ(reset.count(), 2);

    // Generating is still on and did not stop the reset before, so it is loading that stops this
    // one.
    f.report.setLoading(true);
    f.label->ResetReportOutput();
    EXPECT_EQ(reset.count(), 2);
}

TEST(Services, ElementInNoBandHasNoReport)
{
    TppLabel label;
    // Each of these calls looks for a report and has to do nothing when there is none.
    EXPECT_FALSE(label.IsReportGenerating());
    label.NotifyDesigner();
    label.ResetReportOutput();
    label.RefreshDesignImage();
    EXPECT_EQ(label.Report(), nullptr);
}

TEST(PopupMenu, PlatformItemsSharedPerClassAndBoundPerElement)
{
    Fixture f;
    auto* other = new TppLabel;
    f.report.FindBand<TppDetailBand>()->AddChild(other);
    // The two labels now differ in Visible, so the check mark shows which of them the menu is
    // bound to.
    other->setVisible(false);

    TppPopupMenu* menu = f.report.PopupMenuFor(f.label);
    EXPECT_EQ(menu->ItemNames(), QStringList({"BringToFront", "SendToBack", "mniLine1", "Position", "Visible"}));
    TppPopupMenuItem* visible = menu->FindItem("Visible");
    ASSERT_TRUE(visible);
    EXPECT_TRUE(visible->Checkable);
    EXPECT_TRUE(visible->Checked);

    // The same menu object comes back but is now bound to the other label. The item pointer taken
    // earlier stays valid, and its check mark follows the new element.
    EXPECT_EQ(f.report.PopupMenuFor(other), menu);
    EXPECT_FALSE(visible->Checked);
    // A click acts on the element the menu was last asked for, so a menu must be requested again
    // for its element before it is used.
    visible->OnClick();
    EXPECT_TRUE(other->Visible());
    EXPECT_TRUE(f.label->Visible());

    menu->FindItem("SendToBack")->OnClick();
    // The other label was added second, so standing first among the children shows that it was
    // moved; the back of the band is the start of the list.
    EXPECT_EQ(f.report.FindBand<TppDetailBand>()->Children().first(), other);
}

TEST(PopupMenu, AddPopupItemOrdersByGroupThenNameAndSkipsDuplicates)
{
    TppPopupMenu menu;
    // The items are added out of order on purpose: group 10 comes after a 30, and the names within
    // 30 are not sorted.
    AddPopupItem(menu, 30, "Transparent", {}, 246);
    AddPopupItem(menu, 10, "Zeta", "Zeta", 0);
    AddPopupItem(menu, 30, "Checked", "Checked", 0);
    AddPopupItem(menu, 30, "ReprintOnOverFlow", {}, 238);
    // The name is taken already, so the existing item is returned and keeps its caption; the new
    // caption Other is dropped.
    TppPopupMenuItem* first = AddPopupItem(menu, 30, "Checked", "Other", 0);
    EXPECT_EQ(first->Caption, "Checked");
    EXPECT_EQ(menu.ItemNames(), QStringList({"Zeta", "Checked", "ReprintOnOverFlow", "Transparent"}));
    EXPECT_EQ(menu.FindItem("Transparent")->Caption, "Transparent");
    EXPECT_EQ(menu.FindItem("Transparent")->Tag, 246);
    EXPECT_EQ(menu.FindItem("ReprintOnOverFlow")->Caption, "ReprintOnOverFlow");
    // Caption and tag: the caption given wins, an empty one takes the
    // platform text of a non-zero id; the tag is the id either way.
    const struct {
        const char* name;
        QString caption;
        int textId;
        QString shown;
        bool separator;
    } items[] = {
        {"Own", "Own text", 240, "Own text", false},
        {"Blank", {}, 0, {}, false},
        {"Unknown", {}, 9999, {}, false},
        {"mniLine7", {}, 0, "-", true},
    };
    // All four go into group 40, behind the four items already there. An id without a platform
    // text leaves the caption empty, and mniLine7 becomes a separator with a dash as its caption.
    for (const auto& i : items) {
        TppPopupMenuItem* item = AddPopupItem(menu, 40, i.name, i.caption, i.textId);
        EXPECT_EQ(item->Caption, i.shown) << i.name;
        EXPECT_EQ(item->Tag, i.textId) << i.name;
        EXPECT_EQ(item->Separator, i.separator) << i.name;
    }
    // Skips the four earlier items. A capital sorts before a small letter by character code, which
    // agrees with mniLine7 standing after Unknown.
    EXPECT_EQ(menu.ItemNames().mid(4), QStringList({"Blank", "Own", "Unknown", "mniLine7"}));
    EXPECT_TRUE(menu.RemoveItem("Checked"));
    // Removing a name that is no longer there is not an error; it only answers false.
    EXPECT_FALSE(menu.RemoveItem("Checked"));
    EXPECT_EQ(menu.FindItem("Checked"), nullptr);
}

TEST(EditToolbar, DataAwareElementsEditTheirField)
{
    TppDBText text;
    EXPECT_TRUE(text.UsesDataField());
    EXPECT_EQ(text.DefaultPropName(), "DataField");
    EXPECT_EQ(text.DefaultPropEditType(), model::EditType::DataField);
    TppLabel label;
    EXPECT_FALSE(label.UsesDataField());
    EXPECT_EQ(label.DefaultPropName(), "Caption");
    TppShape shape;
    EXPECT_EQ(shape.DefaultPropName(), "");
    // The list starts with an entry, so finding it empty shows that the call clears it and does
    // not merely add nothing.
    QStringList values{"x"};
    shape.ListDefaultPropValues(values);
    EXPECT_TRUE(values.isEmpty());
}

TEST(DrawCommands, TextLineAndShapeFilledFromTheElement)
{
    Fixture f;
    f.label->setCaption("Contacts");
    f.label->setTag(42);
    f.label->setTransparent(true);
    f.label->setTextAlignment(draw::taRightJustified);
    f.label->Font()->setName("TIMES NEW ROMAN");
    // The four numbers are left, top, right and bottom edges, so the command gets a width of 5000
    // - 1000 = 4000 and a height of 2600 - 2000 = 600.
    f.label->setPrintRect({1000, 2000, 5000, 2600});
    ASSERT_EQ(f.label->DrawCommandClass(), &TppDrawText::staticMetaObject);
    // The element names the class of its command and the factory makes one, so a caller can fill a
    // command without knowing its type. The caller owns the result.
    std::unique_ptr<TppDrawCommand> command(createDrawCommand(f.label->DrawCommandClass()));
    f.label->FillDrawCommand(*command);
    // The cast gives null for a command of another class, so it is checked before use.
    auto* text = qobject_cast<TppDrawText*>(command.get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rect(), QRect(1000, 2000, 4000, 600));
    EXPECT_EQ(text->Text(), "Contacts");
    EXPECT_EQ(text->Tag(), 42);
    EXPECT_EQ(text->Band(), f.report.FindBand<TppDetailBand>());
    EXPECT_TRUE(text->Transparent());
    EXPECT_EQ(text->TextAlignment(), draw::taRightJustified);
    EXPECT_EQ(text->Font()->Name(), "TIMES NEW ROMAN");

    auto* line = new TppLine;
    f.report.FindBand<TppDetailBand>()->AddChild(line);
    line->setWeight(1.5);
    line->Pen()->setColor(Qt::gray);
    std::unique_ptr<TppDrawCommand> lineCommand(createDrawCommand(line->DrawCommandClass()));
    line->FillDrawCommand(*lineCommand);
    auto* drawLine = qobject_cast<TppDrawLine*>(lineCommand.get());
    ASSERT_TRUE(drawLine);
    EXPECT_EQ(drawLine->Weight(), 1.5);
    EXPECT_EQ(drawLine->Pen()->Color(), QColor(Qt::gray));

    // A command of another class gets only the platform's part.
    TppDrawCommand plain;
    // FillDrawCommand has to look at the class of the command and must not assume a text command;
    // the tag still arrives.
    f.label->FillDrawCommand(plain);
    EXPECT_EQ(plain.Tag(), 42);
}

TEST(SystemVariables, TextsForThePage)
{
    TppSystemVariable var;
    // All page facts come in through this struct, so the variable gives its text without a report
    // or a generator.
    TppSystemValues values;
    values.PageNo = 3;
    values.PageCount = 7;
    values.PrintDateTime = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    var.setVarType(model::vtPageNoDesc);
    EXPECT_EQ(var.TextFor(values), "Page 3");
    var.setVarType(model::vtPageNo);
    EXPECT_EQ(var.TextFor(values), "3");
    var.setVarType(model::vtPageSetDesc);
    EXPECT_EQ(var.TextFor(values), "Page 3 of 7");
}

// A time format as a locale may give it, and what must be left once the zone is taken out.
struct ZoneCase {
    const char* format;
    const char* withoutZone;
};

class TimeFormatWithoutZone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(TimeFormatWithoutZone, DropsTheZoneAndItsBlankOnly)
{
    EXPECT_EQ(timeFormatWithoutZone(QString::fromUtf8(GetParam().format)), QString::fromUtf8(GetParam().withoutZone));
}

// The zone may stand at the end, in front, in the middle or in brackets, and the brackets go with
// it. A t within quotes is plain text and stays, as in 'at'; in 'o''t' the doubled quote is a
// quote character inside the text and does not end it.
INSTANTIATE_TEST_SUITE_P(Formats, TimeFormatWithoutZone,
                         ::testing::Values(ZoneCase{"h:mm:ss AP t", "h:mm:ss AP"}, ZoneCase{"HH:mm:ss t", "HH:mm:ss"},
                                           ZoneCase{"HH:mm:ss tttt", "HH:mm:ss"}, ZoneCase{"t HH:mm:ss", "HH:mm:ss"},
                                           ZoneCase{"H:mm:ss (t)", "H:mm:ss"}, ZoneCase{"h:mm:ss t AP", "h:mm:ss AP"},
                                           ZoneCase{"H\u6642mm\u5206ss\u79d2 t", "H\u6642mm\u5206ss\u79d2"},
                                           ZoneCase{"HH:mm:ss", "HH:mm:ss"}, ZoneCase{"HH 'at' mm", "HH 'at' mm"},
                                           ZoneCase{"HH:mm 'o''t' t", "HH:mm 'o''t'"}, ZoneCase{"", ""}),
                         [](const auto& info) { return korvel_test::testName(info.param.format, info.index); });

struct LocaleCase {
    const char* locale;
    const char* printed;
};

class PrintDateTimeInTheCForm : public ::testing::TestWithParam<LocaleCase> {
protected:
    // The tests change the default locale of the process, so it is put back after each one.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// Short date, a blank, long time with no zone, in the locale in force.
TEST_P(PrintDateTimeInTheCForm, HasNoZone)
{
    // Set before the text is asked for, because the variable formats with the default locale.
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
    TppSystemVariable var;
    var.setVarType(model::vtPrintDateTime);
    TppSystemValues values;
    // The moment carries a zone, so a zone left in the format would show in the text. The hour 14
    // also tells the 12-hour form, 2:05:09 PM, from the 24-hour one.
    values.PrintDateTime = QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9), QTimeZone::utc());
    EXPECT_EQ(var.TextFor(values), QString::fromLatin1(GetParam().printed));
}

INSTANTIATE_TEST_SUITE_P(Locales, PrintDateTimeInTheCForm,
                         ::testing::Values(LocaleCase{"en_US", "3/7/24 2:05:09 PM"},
                                           LocaleCase{"de_DE", "07.03.24 14:05:09"},
                                           LocaleCase{"en_GB", "07/03/2024 14:05:09"},
                                           LocaleCase{"fr_FR", "07/03/2024 14:05:09"}),
                         [](const auto& info) { return std::string(info.param.locale); });

TEST(DesignImage, PaintsOnlyWithADesignControl)
{
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // declared before it and outlast it.
    int argc = 1;
    char name[] = "model-tests";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    // A fixed resolution makes the pixel size of the label match the image, whatever the screen of
    // the machine.
    TppCustomComponent::setPixelsPerInch(96);
    Fixture f;
    f.label->setspWidth(20);
    f.label->setspHeight(10);
    f.label->setColor(Qt::red);
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter has to end before the pixels are read and before another painter opens on
        // the same image, hence the inner scope.
        QPainter p(&image);
        f.label->PaintDesignImage(p);
    }
    // Without a design control nothing is painted, so the white fill is still there.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    QObject control;
    f.label->setDesignControl(&control);
    {
        QPainter p(&image);
        f.label->PaintDesignImage(p);
    }
    // This is the last pixel at the bottom right, so red here shows that the fill reaches the full
    // 20 by 10.
    EXPECT_EQ(image.pixelColor(19, 9), QColor(Qt::red));
    TppCustomComponent::setPixelsPerInch(0);
}

}  // namespace
