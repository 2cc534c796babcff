// What the designer asks of the new components: the edit toolbar binding,
// popup menus and their binding, design images, and notices of changes.
#include "fixture.h"

#include "report/draw/drawbarcode.h"
#include "report/draw/renderer.h"
#include "report/model/barcode.h"
#include "report/model/popupmenu.h"
#include "report/model/region.h"
#include "report/model/registry.h"
#include "report/model/richtext.h"
#include "report/model/scripting.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Maker = std::function<TppCustomComponent*()>;

// One row of the table the parameterised test runs over. The maker is a function, so each run
// builds a fresh element that the test can give away to a band.
struct ClassCase {
    const char* name;
    Maker make;
    const char* defaultProp;
    int editType;
    QStringList menu;
};


// The three leading names stay in front in this order, while Position and Visible are sorted in
// among the class's own. For TppRegion the result is BringToFront, SendToBack, mniLine1, Position,
// ReprintOnOverFlow, ShiftWithParent, Transparent, Visible.
QStringList menuOf(QStringList own)
{
    QStringList names = {"BringToFront", "SendToBack", "mniLine1"};
    own << "Position" << "Visible";
    own.sort();
    return names + own;
}

class NewClasses : public ::testing::TestWithParam<ClassCase> {};

// Each class is registered for templates, binds the edit toolbar as users
// expect, and builds its popup menu on the platform's items in name order.
TEST_P(NewClasses, RegisteredWithToolbarBindingAndMenu)
{
    const ClassCase& c = GetParam();
    std::unique_ptr<TppCustomComponent> element(c.make());
    EXPECT_EQ(FindRegisteredClass(QLatin1String(c.name)), element->metaObject());
    EXPECT_EQ(element->DefaultPropName(), QLatin1String(c.defaultProp));
    EXPECT_EQ(element->DefaultPropEditType(), c.editType);
    if (!QByteArray(c.defaultProp).isEmpty()) {
        EXPECT_GE(element->metaObject()->indexOfProperty(c.defaultProp), 0);
    }

    fixture::Report r;
    r.detail->AddChild(element.get());
    // The pointer lets go only after the band has taken the element: should AddChild throw, the
    // element is still freed, and afterwards it is not deleted a second time.
    TppCustomComponent* placed = element.release();
    TppPopupMenu* menu = r.report.PopupMenuFor(placed);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->ItemNames(), menuOf(c.menu));
    EXPECT_EQ(r.report.PopupMenuFor(placed), menu);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, NewClasses,
    ::testing::Values(
        ClassCase{"TppRichText", [] { return new TppRichText; }, "RichText", model::EditType::Memo,
                  {"ReprintOnOverFlow", "ShiftWithParent", "Stretch", "Transparent"}},
        ClassCase{"TppDBRichText", [] { return new TppDBRichText; }, "DataField", model::EditType::DataField,
                  {"ReprintOnOverFlow", "ShiftWithParent", "Stretch", "Transparent"}},
        ClassCase{"TppBarCode", [] { return new TppBarCode; }, "Data", model::EditType::Text,
                  {"CalcCheckSum", "PrintHumanReadable", "ReprintOnOverFlow", "ShiftWithParent", "Transparent"}},
        ClassCase{"TppDBBarCode", [] { return new TppDBBarCode; }, "DataField", model::EditType::DataField,
                  {"CalcCheckSum", "PrintHumanReadable", "ReprintOnOverFlow", "ShiftWithParent", "Transparent"}},
        ClassCase{"TppRegion", [] { return new TppRegion; }, "", model::EditType::Text,
                  {"ReprintOnOverFlow", "ShiftWithParent", "Transparent"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Binding checks the component's Boolean items and a click writes the
// opposite value, telling the report its pages are stale.
TEST(NewClassMenus, BindingChecksAndToggles)
{
    fixture::Report r;
    auto* code = fixture::place<TppBarCode>(r.detail, QStringLiteral("ppBarCode1"), 0, 0, 40000, 10000);
    auto* notes = fixture::place<TppRichText>(r.detail, QStringLiteral("ppRichText1"), 0, 12000, 40000, 10000);
    // Set before the menu is asked for, so that the Stretch item has a true value to show and the
    // click below has something to turn off.
    notes->setStretch(true);

    TppPopupMenu* codeMenu = r.report.PopupMenuFor(code);
    TppPopupMenuItem* readable = codeMenu->FindItem(QStringLiteral("PrintHumanReadable"));
    ASSERT_TRUE(readable);
    EXPECT_TRUE(readable->Checkable);
    EXPECT_TRUE(readable->Checked);
    // Attached after the elements are placed, so resets caused by the setup are not counted.
    QSignalSpy reset(&r.report, &TppReport::OutputReset);
    readable->OnClick();
    EXPECT_FALSE(code->PrintHumanReadable());
    EXPECT_GE(reset.count(), 1);

    TppPopupMenu* notesMenu = r.report.PopupMenuFor(notes);
    TppPopupMenuItem* stretch = notesMenu->FindItem(QStringLiteral("Stretch"));
    ASSERT_TRUE(stretch);
    EXPECT_EQ(stretch->Caption, QStringLiteral("Stretch"));
    EXPECT_EQ(stretch->Tag, 251);
    EXPECT_TRUE(stretch->Checked);
    stretch->OnClick();
    EXPECT_FALSE(notes->Stretch());
}

// Counts pixels whose grey value is below 128; each comparison adds 0 or 1. Grey is weighted by
// colour, so pure red, at 87, counts as ink just as black does.
int inkPixels(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

// The size in pixels comes from the element. RGB32 matches renderCommand, which the comparison of
// whole images needs, since QImage takes images of different formats as unequal.
QImage designImage(TppCustomComponent& element)
{
    QImage image(element.spWidth(), element.spHeight(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    element.PaintDesignImage(painter);
    return image;
}

// The design image is what prints, at the screen's resolution; a data-bound
// barcode shows a sample of its symbology; nothing paints without a design
// control or while the report generates.
TEST(NewClassDesignImages, DesignImageIsThePrintedImage)
{
    // A static setting shared by all components, so it is made before a pixel size is read and put
    // back to 0 at the end. It has to equal the dpi given to renderCommand below.
    TppCustomComponent::setPixelsPerInch(96);
    fixture::Report r;
    QObject control;
    auto* code = fixture::place<TppBarCode>(r.detail, QStringLiteral("ppBarCode1"), 0, 0, 50800, 25400);
    code->setData(QStringLiteral("KORVEL-73"));
    code->setPrintHumanReadable(false);
    EXPECT_EQ(inkPixels(designImage(*code)), 0);
    code->setDesignControl(&control);
    const QImage design = designImage(*code);

    const auto pages = fixture::generate(r.report);
    const TppDrawBarCode* printed = fixture::commandsOf<TppDrawBarCode>(*pages.at(0), code).at(0);
    // The printed command sits inside the page margins, while the design image begins at its own
    // corner. This copy moves the symbol, with its module size and offset, to 0, 0; at 96 dpi a
    // box of 50800 by 25400 becomes 192 by 96 pixels.
    TppDrawBarCode atOrigin;
    atOrigin.setRect({0, 0, printed->Width(), printed->Height()});
    atOrigin.setSymbol(printed->Symbol());
    atOrigin.setModuleSize(printed->ModuleSize());
    atOrigin.setSymbolOffset(printed->SymbolOffset());
    const QImage page = fixture::renderCommand(atOrigin, printed->Width(), printed->Height(), 96);
    // Two blank images would compare equal, so the design must be shown to hold ink first.
    ASSERT_GT(inkPixels(design), 500);
    EXPECT_EQ(design, page.copy(0, 0, design.width(), design.height()));

    auto* dbCode = fixture::place<TppDBBarCode>(r.detail, QStringLiteral("ppDBBarCode1"), 0, 0, 50800, 50800);
    dbCode->setBarCodeType(model::bcQRCode);
    dbCode->setDesignControl(&control);
    EXPECT_GT(inkPixels(designImage(*dbCode)), 500);

    auto* notes = fixture::place<TppRichText>(r.detail, QStringLiteral("ppRichText1"), 0, 0, 50800, 12700);
    notes->setDesignControl(&control);
    notes->setRichText(QStringLiteral("<b>Rich</b> text"));
    EXPECT_GT(inkPixels(designImage(*notes)), 50);
    auto* region = fixture::place<TppRegion>(r.detail, QStringLiteral("ppRegion1"), 0, 0, 50800, 12700);
    region->setDesignControl(&control);
    // A border one pixel wide around w by h pixels covers 2 * (w + h) - 4 of them, and the bound
    // is four lower. For 192 by 48 that is 476 against 472.
    EXPECT_GT(inkPixels(designImage(*region)), 2 * (region->spWidth() + region->spHeight()) - 8);

    r.report.setGenerating(true);
    // All four have a design control and painted above, so a white image here is due to the
    // generating state alone.
    for (TppCustomComponent* element : QList<TppCustomComponent*>{code, dbCode, notes, region})
        EXPECT_EQ(inkPixels(designImage(*element)), 0) << element->Name().toStdString();
    r.report.setGenerating(false);
    TppCustomComponent::setPixelsPerInch(0);
}

// Every change tells the designer, stales the pages and the design image.
TEST(NewClassDesignImages, ChangesNotifyTheDesigner)
{
    fixture::Report r;
    QObject control;
    auto* code = fixture::place<TppBarCode>(r.detail, QStringLiteral("ppBarCode1"), 0, 0, 50800, 25400);
    auto* region = fixture::place<TppRegion>(r.detail, QStringLiteral("ppRegion1"), 0, 0, 50800, 12700);
    code->setDesignControl(&control);
    region->setDesignControl(&control);
    QSignalSpy changed(&r.report, &TppReport::ComponentChanged);
    QSignalSpy images(&r.report, &TppReport::DesignImageInvalidated);
    // Each edit has to give a property a new value to be counted. The last two go through the
    // region's pen and brush, whose changes must reach the report as changes of the region.
    const std::function<void()> edits[] = {
        [&] { code->setBarCodeType(model::bcQRCode); }, [&] { code->setData(QStringLiteral("73")); },
        [&] { code->setBarColor(Qt::blue); },          [&] { code->setOrientation(model::orTopToBottom); },
        [&] { region->Pen()->setColor(Qt::red); },     [&] { region->Brush()->setStyle(draw::bsSolid); },
    };
    int expected = 0;
    // Counting after every edit makes a missing or doubled notice fail at its own step. After the
    // sixth both counts are 6.
    for (const auto& edit : edits) {
        edit();
        ++expected;
        EXPECT_EQ(changed.count(), expected);
        EXPECT_EQ(images.count(), expected);
    }
    // The data is already 73 from the second edit, so writing it again is no change and the count
    // stays at 6.
    code->setData(QStringLiteral("73"));
    EXPECT_EQ(changed.count(), expected);
}

// Scripts reach the new properties through the generic description: an
// enumeration by ordinal, a text, a colour.
TEST(NewClassScripting, PropertiesReadAndWriteThroughTheScriptingLayer)
{
    TppBarCode code;
    const TraRTTI* rtti = FindScriptClass(code.metaObject());
    ASSERT_TRUE(rtti);
    TraPropRec rec;
    // The name is given in lower case here and as BarCodeType below: property names are matched
    // without regard to case.
    ASSERT_TRUE(rtti->DescribeScriptProperty(code.metaObject(), QStringLiteral("barcodetype"), rec));
    EXPECT_EQ(rec.DataType, TraTypeCode::Enum);
    EXPECT_EQ(rec.TypeName, QStringLiteral("TppBarCodeType"));
    EXPECT_FALSE(rec.ReadOnly);

    const qint32 qr = model::bcQRCode;
    // Values cross this layer by address, so the variable must have the type the property is
    // carried in: qint32 for an enumeration or colour, QString for a text, quint8 for a Boolean.
    ASSERT_TRUE(rtti->WriteScriptValue(&code, QStringLiteral("BarCodeType"), &qr));
    EXPECT_EQ(code.BarCodeType(), model::bcQRCode);
    const QString data = QStringLiteral("DL1ABC");
    ASSERT_TRUE(rtti->WriteScriptValue(&code, QStringLiteral("Data"), &data));
    EXPECT_EQ(code.Data(), data);
    qint32 bgr = 0;
    ASSERT_TRUE(rtti->ReadScriptValue(&code, QStringLiteral("BarColor"), &bgr));
    EXPECT_EQ(bgr, 0);

    TppRichText notes;
    quint8 stretch = 1;
    ASSERT_TRUE(FindScriptClass(notes.metaObject())->WriteScriptValue(&notes, QStringLiteral("Stretch"), &stretch));
    EXPECT_TRUE(notes.Stretch());
}

}  // namespace
