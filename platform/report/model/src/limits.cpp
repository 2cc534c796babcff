/*
 * Guards the layout numbers of a component tree and keeps the names of unresolved references.
 * CheckLayoutLimits walks the tree, picks the checks by component type and throws ETemplateError
 * at the first value out of range, naming the component and property. The reference functions
 * store their names as dynamic properties on the object itself, so they need no table of their
 * own.
 */
#include "report/model/limits.h"

#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/errors.h"
#include "report/model/report.h"

#include <QCoreApplication>

#include <cmath>

namespace {
// The context of this file's texts for the translators.
struct ModelLimitsText {
    Q_DECLARE_TR_FUNCTIONS(ModelLimitsText)
};
}  // namespace

using namespace model;

namespace {

// Marks the dynamic properties that belong to the reference functions below. Setting, reading and
// copying must share it, or stored names are no longer found.
const char* const kUnresolvedPrefix = "korvel.unresolved.";

QString labelOf(const QObject& object)
{
    return object.objectName().isEmpty() ? QString::fromLatin1(object.metaObject()->className()) : object.objectName();
}

void require(bool inRange, const QString& where, const QString& value, double low, double high)
{
    // The bounds arrive as doubles for the message alone; the callers have already made the
    // comparison.
    if (!inRange)
        throw ETemplateError(ModelLimitsText::tr("Property '%1' is out of range: %2 (allowed %3 to %4)")
                                 .arg(where, value, QString::number(low, 'g', 12), QString::number(high, 'g', 12)));
}

void checkInt(const QString& where, qint64 value, qint64 low, qint64 high)
{
    // Compared as 64-bit integers, so the conversion to double can't affect the result.
    require(value >= low && value <= high, where, QString::number(value), double(low), double(high));
}

void checkReal(const QString& where, double value, double low, double high)
{
    // NaN and infinity are refused too. The value is shown with 17 digits, so one barely past a
    // limit doesn't read as equal to it.
    require(std::isfinite(value) && value >= low && value <= high, where, QString::number(value, 'g', 17), low, high);
}

void checkFont(const QString& where, const TppFont& font)
{
    // The size may be negative, while the points the font draws at may not.
    checkInt(where + QStringLiteral(".Size"), font.Size(), -kMostFontPoints, kMostFontPoints);
    checkReal(where + QStringLiteral(".Height"), font.drawPoints(), 0, kMostFontPoints);
}

void checkElement(const QString& label, const TppCustomComponent& element)
{
    // Positions may be negative, so an element can begin left of or above its origin; widths and
    // heights may not.
    checkInt(label + QStringLiteral(".mmLeft"), element.mmLeft(), -kMostLength, kMostLength);
    checkInt(label + QStringLiteral(".mmTop"), element.mmTop(), -kMostLength, kMostLength);
    checkInt(label + QStringLiteral(".mmWidth"), element.mmWidth(), 0, kMostLength);
    checkInt(label + QStringLiteral(".mmHeight"), element.mmHeight(), 0, kMostLength);
    if (const auto* text = qobject_cast<const TppCustomText*>(&element))
        checkFont(label + QStringLiteral(".Font"), *text->Font());
    if (const auto* line = qobject_cast<const TppLine*>(&element)) {
        checkReal(label + QStringLiteral(".Weight"), line->Weight(), 0, kMostPenWidth);
        checkInt(label + QStringLiteral(".Pen.Width"), line->Pen()->Width(), 0, kMostPenWidth);
    }
    if (const auto* shape = qobject_cast<const TppShape*>(&element))
        checkInt(label + QStringLiteral(".Pen.Width"), shape->Pen()->Width(), 0, kMostPenWidth);
}

void checkBand(const QString& label, const TppBand& band)
{
    checkInt(label + QStringLiteral(".mmHeight"), band.mmHeight(), 0, kMostLength);
    checkInt(label + QStringLiteral(".mmBottomOffset"), band.mmBottomOffset(), 0, kMostLength);
    checkInt(label + QStringLiteral(".mmPrintPosition"), band.mmPrintPosition(), 0, kMostLength);
}

void checkReport(const QString& label, const TppReport& report)
{
    checkInt(label + QStringLiteral(".Columns"), report.Columns(), 0, kMostColumns);
    checkInt(label + QStringLiteral(".mmColumnWidth"), report.mmColumnWidth(), 0, kMostLength);
    for (const QString& position : report.ColumnPositions()) {
        bool ok = false;
        const qint64 x = position.trimmed().toLongLong(&ok);
        // Entries that are no whole number are skipped, not refused. " 120 " is trimmed and
        // checked as 120.
        if (ok)
            checkInt(label + QStringLiteral(".ColumnPositions"), x, -kMostLength, kMostLength);
    }
    const TppPrinterSetup* setup = report.PrinterSetup();
    const QString ps = label + QStringLiteral(".PrinterSetup.");
    // A page must have room to print on: paper of some size, and margins
    // that leave part of it.
    checkInt(ps + QStringLiteral("mmPaperWidth"), setup->mmPaperWidth(), kLeastPaper, kMostLength);
    checkInt(ps + QStringLiteral("mmPaperHeight"), setup->mmPaperHeight(), kLeastPaper, kMostLength);
    // The paper size is checked first because the margin bounds are computed from it. The left
    // margin must leave the least printable width, and the right one may take just what then
    // remains. If paper were 1000 wide, the least printable width 100 and the left margin 300, the
    // right margin could be at most 600.
    checkInt(ps + QStringLiteral("mmMarginLeft"), setup->mmMarginLeft(), 0, setup->mmPaperWidth() - kLeastPrintable);
    checkInt(ps + QStringLiteral("mmMarginRight"), setup->mmMarginRight(), 0,
             setup->mmPaperWidth() - kLeastPrintable - setup->mmMarginLeft());
    // Top and bottom share the height in the same way, with the top margin checked first because
    // the bottom bound depends on it.
    checkInt(ps + QStringLiteral("mmMarginTop"), setup->mmMarginTop(), 0, setup->mmPaperHeight() - kLeastPrintable);
    checkInt(ps + QStringLiteral("mmMarginBottom"), setup->mmMarginBottom(), 0,
             setup->mmPaperHeight() - kLeastPrintable - setup->mmMarginTop());
    checkInt(ps + QStringLiteral("Copies"), setup->Copies(), 0, 9999);
}

}  // namespace

void CheckLayoutLimits(const TppComponent& root)
{
    const QString label = labelOf(root);
    if (const auto* element = qobject_cast<const TppCustomComponent*>(&root))
        checkElement(label, *element);
    else if (const auto* band = qobject_cast<const TppBand*>(&root))
        checkBand(label, *band);
    else if (const auto* report = qobject_cast<const TppReport*>(&root))
        checkReport(label, *report);
    // Depth first, a parent before its children. A component of another type has no numbers
    // checked here, but its children are still visited.
    for (const TppComponent* child : root.Children())
        CheckLayoutLimits(*child);
}

QString UnresolvedReference(const QObject& object, const char* property)
{
    // Gives an empty text when no name is stored, since an absent property reads as an invalid
    // variant.
    return object.property((QByteArray(kUnresolvedPrefix) + property).constData()).toString();
}

void SetUnresolvedReference(QObject& object, const char* property, const QString& name)
{
    // An empty name is stored as a valid value and doesn't remove the property; that takes an
    // invalid variant.
    object.setProperty((QByteArray(kUnresolvedPrefix) + property).constData(), name);
}

void CopyUnresolvedReferences(const QObject& from, QObject& to)
{
    // Names already on the target are removed first, so none survives that the source lacks.
    // Because of this the two objects must be different.
    for (const QByteArray& key : to.dynamicPropertyNames())
        if (key.startsWith(kUnresolvedPrefix))
            to.setProperty(key.constData(), QVariant());
    for (const QByteArray& key : from.dynamicPropertyNames())
        if (key.startsWith(kUnresolvedPrefix))
            to.setProperty(key.constData(), from.property(key.constData()));
}
