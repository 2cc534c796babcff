/*
 * Holds what all report elements share: bounds, colors, data binding, the way to band and report,
 * and the popup menu. Bounds are stored once, in whole thousandths of a millimeter, and the pixel
 * and report-unit accessors convert on each call. A changed property ends in PropertyChanged(),
 * which tells the designer, resets the report's output and marks the design image stale. Band and
 * report are found by walking up the parents, so an element outside a band has no report, measures
 * in inches and sends no such notices.
 */
#include "report/model/customcomponent.h"

#include "assign.h"

#include "report/model/band.h"
#include "report/model/errors.h"
#include "report/model/report.h"

#include "report/draw/drawcommand.h"
#include "report/draw/units.h"

#include <QMetaProperty>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

using model::detail::assign;

namespace {
// Shared by all elements. Zero or less means that no resolution has been set and the screen's own
// is used.
int g_pixelsPerInch = 0;

// Rounded to whole thousandths, halves to even, held inside the int range.
int toMicros(double v)
{
    // NaN and infinity have no int value, and converting them would be undefined, so they become
    // 0.
    if (!std::isfinite(v))
        return 0;
    // Clamping comes before the cast because converting a double outside the int range is
    // undefined. In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    return int(std::nearbyint(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()))));
}

// At 96 pixels per inch one pixel is 25400 / 96 = 264.58, stored as 265. The product is formed in
// double, as it could overflow an int.
int micros(int px) { return toMicros(double(px) * draw::kMicrosPerInch / TppCustomComponent::PixelsPerInch()); }

}  // namespace

TppCustomComponent::TppCustomComponent(QObject* owner) : TppComponent(owner) {}

TppCustomComponent::~TppCustomComponent() = default;

#define KORVEL_SETTER(Setter, Type, Member) \
    void TppCustomComponent::Setter(Type v) \
    {                                       \
        if (assign(Member, v))              \
            PropertyChanged();              \
    }

KORVEL_SETTER(setColor, const QColor&, m_color)
KORVEL_SETTER(setTransparent, bool, m_transparent)
KORVEL_SETTER(setVisible, bool, m_visible)
KORVEL_SETTER(setReprintOnOverFlow, bool, m_reprintOnOverFlow)
KORVEL_SETTER(setShiftWithParent, bool, m_shiftWithParent)
KORVEL_SETTER(setDataField, const QString&, m_dataField)
KORVEL_SETTER(setmmLeft, int, m_mmLeft)
KORVEL_SETTER(setmmTop, int, m_mmTop)
KORVEL_SETTER(setmmWidth, int, m_mmWidth)
KORVEL_SETTER(setmmHeight, int, m_mmHeight)

#undef KORVEL_SETTER

void TppCustomComponent::SetBounds(int left, int top, int width, int height)
{
    bool changed = assign(m_mmLeft, left);
    // assign() must stand to the left of ||: the other way round, a change already found would
    // short-circuit it and leave this bound unset. The four bounds together cause at most one
    // PropertyChanged().
    changed = assign(m_mmTop, top) || changed;
    changed = assign(m_mmWidth, width) || changed;
    changed = assign(m_mmHeight, height) || changed;
    if (changed)
        PropertyChanged();
}

void TppCustomComponent::setDataPipeline(TppDataPipeline* pipeline)
{
    if (m_dataPipeline == pipeline)
        return;
    m_dataPipeline = pipeline;
    PropertyChanged();
}

int TppCustomComponent::PixelsPerInch()
{
    return g_pixelsPerInch > 0 ? g_pixelsPerInch : draw::screenPixelsPerInch();
}

void TppCustomComponent::setPixelsPerInch(int ppi)
{
    // No element is told about the new value; it takes effect at the next conversion between
    // pixels and stored units.
    g_pixelsPerInch = ppi;
}

int TppCustomComponent::spLeft() const { return draw::pixelsFromMicros(m_mmLeft, PixelsPerInch()); }
int TppCustomComponent::spTop() const { return draw::pixelsFromMicros(m_mmTop, PixelsPerInch()); }
int TppCustomComponent::spWidth() const { return draw::pixelsFromMicros(m_mmWidth, PixelsPerInch()); }
int TppCustomComponent::spHeight() const { return draw::pixelsFromMicros(m_mmHeight, PixelsPerInch()); }
// A pixel is much coarser than the stored unit, so writing back a value just read in pixels can
// shift the element slightly.
void TppCustomComponent::setspLeft(int px) { setmmLeft(micros(px)); }
void TppCustomComponent::setspTop(int px) { setmmTop(micros(px)); }
void TppCustomComponent::setspWidth(int px) { setmmWidth(micros(px)); }
void TppCustomComponent::setspHeight(int px) { setmmHeight(micros(px)); }

// Must stay the inverse of fromUnits(), case by case. A stored 25400 reads as 25.4 in millimeters,
// 600 in printer pixels and 1 in inches.
double TppCustomComponent::toUnits(int micros) const
{
    const TppReport* report = Report();
    switch (report ? report->Units() : model::utInches) {
    case model::utMillimeters: return micros / 1000.0;
    case model::utScreenPixels: return draw::pixelsFromMicros(micros, PixelsPerInch());
    // Printer pixels are counted at a fixed 600 per inch, whatever printer is in use.
    case model::utPrinterPixels: return draw::pixelsFromMicros(micros, 600);
    case model::utMMThousandths: return micros;
    case model::utInches: break;
    }
    return double(micros) / draw::kMicrosPerInch;
}

// Counterpart of toUnits(), rounded to the stored unit: 300 printer pixels are 300 * 25400 / 600 =
// 12700. Without a report the value counts as inches.
int TppCustomComponent::fromUnits(double value) const
{
    const TppReport* report = Report();
    switch (report ? report->Units() : model::utInches) {
    case model::utMillimeters: return toMicros(value * 1000.0);
    case model::utScreenPixels: return toMicros(value * draw::kMicrosPerInch / PixelsPerInch());
    case model::utPrinterPixels: return toMicros(value * draw::kMicrosPerInch / 600);
    case model::utMMThousandths: return toMicros(value);
    case model::utInches: break;
    }
    return toMicros(value * draw::kMicrosPerInch);
}

// The number returned depends on the report's units, so the same element reads differently once
// the units change or it leaves its band.
double TppCustomComponent::Left() const { return toUnits(m_mmLeft); }
double TppCustomComponent::Top() const { return toUnits(m_mmTop); }
double TppCustomComponent::Width() const { return toUnits(m_mmWidth); }
double TppCustomComponent::Height() const { return toUnits(m_mmHeight); }
void TppCustomComponent::setLeft(double v) { setmmLeft(fromUnits(v)); }
void TppCustomComponent::setTop(double v) { setmmTop(fromUnits(v)); }
void TppCustomComponent::setWidth(double v) { setmmWidth(fromUnits(v)); }
void TppCustomComponent::setHeight(double v) { setmmHeight(fromUnits(v)); }

QString TppCustomComponent::DefaultPropName() const
{
    // A separate flag records that a name was set, so even an empty name overrides the default.
    if (m_defaultPropSet)
        return m_defaultPropName;
    return UsesDataField() ? QStringLiteral("DataField") : QString();
}

int TppCustomComponent::DefaultPropEditType() const
{
    if (m_defaultPropEditTypeSet)
        return m_defaultPropEditType;
    return UsesDataField() ? model::EditType::DataField : model::EditType::Text;
}

void TppCustomComponent::setBandType(int code)
{
    m_bandType = code;
    // Each contained element passes the code on in turn, so it reaches every level of nesting.
    for (TppCustomComponent* inner : ContainedComponents())
        inner->setBandType(code);
}

TppBand* TppCustomComponent::Band() const
{
    for (TppComponent* holder = ParentComponent(); holder; holder = holder->ParentComponent()) {
        // The nearest band wins. This test comes first, so a band ends the search before its kind
        // as a component matters.
        if (auto* band = qobject_cast<TppBand*>(holder))
            return band;
        // Only containers that are themselves elements are passed through; another kind of parent
        // ends the search without a band.
        if (!qobject_cast<TppCustomComponent*>(holder))
            return nullptr;
    }
    return nullptr;
}

TppReport* TppCustomComponent::Report() const
{
    TppBand* band = Band();
    return band ? band->Report() : nullptr;
}

void TppCustomComponent::setDesignControl(QObject* control)
{
    m_designControl = control;
    // Only attaching a control asks the report for the class's menu; clearing it with null does
    // not.
    if (TppReport* report = control ? Report() : nullptr)
        report->ClassPopupMenu(this);
}

bool TppCustomComponent::IsReportGenerating() const
{
    const TppReport* report = Report();
    return report && report->Generating();
}

void TppCustomComponent::NotifyDesigner()
{
    TppReport* report = Report();
    // Changes made while the report generates are not passed to the designer as edits.
    if (report && !report->Generating())
        emit report->ComponentChanged(this);
}

void TppCustomComponent::ResetReportOutput()
{
    if (TppReport* report = Report())
        report->ResetOutput();
}

void TppCustomComponent::RefreshDesignImage()
{
    if (!m_designControl || IsReportGenerating())
        return;
    // Set before the signal goes out, so that a listener repainting at once already finds the
    // image marked stale. It is set even when there is no report to send the signal.
    m_designImageStale = true;
    if (TppReport* report = Report())
        emit report->DesignImageInvalidated(this);
}

void TppCustomComponent::PropertyChanged()
{
    NotifyDesigner();
    ResetReportOutput();
    RefreshDesignImage();
}

void TppCustomComponent::PaintBackground(QPainter& canvas)
{
    if (m_transparent)
        return;
    canvas.fillRect(QRect(0, 0, spWidth(), spHeight()), m_color);
}

void TppCustomComponent::PaintDesignImage(QPainter& canvas)
{
    if (!m_designControl || IsReportGenerating())
        return;
    PaintBackground(canvas);
}

QString TppCustomComponent::FieldText() const
{
    if (!m_dataPipeline || m_dataField.isEmpty())
        return {};
    return m_dataPipeline->GetFieldAsString(m_dataField);
}

// The print rectangle holds edges, so the size is their difference: left 1000 and right 5000 give
// a width of 4000. The base FillDrawCommand() does not call this; derived elements do so
// themselves once the command's class is known.
void TppCustomComponent::PlaceDrawCommand(TppDrawCommand& command) const
{
    command.setLeft(m_printRect.Left);
    command.setTop(m_printRect.Top);
    command.setWidth(m_printRect.Right - m_printRect.Left);
    command.setHeight(m_printRect.Bottom - m_printRect.Top);
}

void TppCustomComponent::FillDrawCommand(TppDrawCommand& command)
{
    command.setTag(Tag());
    command.setComponent(this);
    command.setBand(Band());
    if (UsesDataField() && m_dataPipeline && !m_dataField.isEmpty()) {
        const model::TppDataType type = m_dataPipeline->GetFieldDataType(m_dataField);
        // For a field the pipeline does not know, the command keeps the data type it already has.
        if (type != model::dtNotKnown)
            command.setDataType(type);
    }
}

// The item names matter beyond display: BindPopupMenu() matches them against property names, so
// "Visible" becomes a check item, and recognizes the two ordering items by name.
std::unique_ptr<TppPopupMenu> TppCustomComponent::BuildPopupMenu(TppReport*)
{
    auto menu = std::make_unique<TppPopupMenu>();
    AddPopupItem(*menu, 10, QStringLiteral("BringToFront"), {}, 131);
    AddPopupItem(*menu, 10, QStringLiteral("SendToBack"), {}, 132);
    AddPopupItem(*menu, 20, QStringLiteral("mniLine1"), {}, 0);
    AddPopupItem(*menu, 30, QStringLiteral("Position"), {}, 136);
    AddPopupItem(*menu, 30, QStringLiteral("Visible"), {}, 248);
    return menu;
}

void TppCustomComponent::BindPopupMenu(TppPopupMenu& menu)
{
    // The click handlers stay in the menu and may outlive this element, so they hold a guarded
    // pointer that turns null when it is deleted.
    QPointer<TppCustomComponent> self(this);
    for (const auto& item : menu.Items()) {
        // Clears what an earlier binding left, so that an item without a match here does not act
        // on another element.
        item->Checkable = false;
        item->OnClick = nullptr;
        if (item->Separator)
            continue;
        const int index = metaObject()->indexOfProperty(item->Name.toLatin1().constData());
        if (index >= 0) {
            const QMetaProperty prop = metaObject()->property(index);
            // Only writable bool properties can be toggled; an item named after another kind of
            // property gets no check mark.
            if (prop.metaType().id() == QMetaType::Bool && prop.isWritable()) {
                item->Checkable = true;
                item->Checked = prop.read(this).toBool();
                item->OnClick = [self, prop] {
                    // The value is read again at the click, so the toggle is right even if the
                    // property changed after the menu was bound.
                    if (self)
                        prop.write(self.data(), !prop.read(self.data()).toBool());
                };
                continue;
            }
        }
        if (item->Name == QLatin1String("BringToFront") || item->Name == QLatin1String("SendToBack")) {
            const bool front = item->Name == QLatin1String("BringToFront");
            item->OnClick = [self, front] {
                // The front is the end of the parent's child list and the back is index 0. Parent
                // and count are looked up at the click, since both may have changed since binding.
                if (self && self->ParentComponent())
                    self->ParentComponent()->MoveChild(self, front ? int(self->ParentComponent()->Children().size()) : 0);
            };
        }
    }
}
