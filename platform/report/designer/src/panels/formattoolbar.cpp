/*
 * Shows the formatting the selected components share and writes changes to those that have the
 * property. Reload reads each value by its path, enables a box when at least one component has it,
 * and blanks the box where the values differ; it runs on selection changes and when a selected
 * component changes. Edits go through Apply, ApplyFill or ToggleStyle to the document. m_loading
 * keeps Reload's own changes to the boxes from being written back, and the lowest value of each
 * number box means blank and is not written.
 */
#include "panels/formattoolbar.h"

#include "core/document.h"
#include "core/snapshot.h"

#include "report/model/customcomponent.h"
#include "report/model/report.h"

#include "report/draw/fonts.h"
#include "report/draw/types.h"

#include <QColorDialog>
#include <QFontComboBox>
#include <QSpinBox>

namespace designer {

TppFormatToolBar::TppFormatToolBar(TppDesignDocument& document, QWidget* parent)
    : QToolBar(tr("Format"), parent), m_document(document)
{
    setObjectName(QStringLiteral("formatToolBar"));
    m_font = new QFontComboBox(this);
    m_font->setObjectName(QStringLiteral("fontName"));
    addWidget(m_font);
    m_size = new QSpinBox(this);
    m_size->setObjectName(QStringLiteral("fontSize"));
    // The lowest value is the blank of a selection whose sizes differ.
    m_size->setRange(0, 400);
    m_size->setSpecialValueText(QStringLiteral(" "));
    addWidget(m_size);
    auto style = [this](const QString& text, int bit) {
        QAction* a = addAction(text);
        a->setCheckable(true);
        // triggered answers to the user only, so the setChecked calls in Reload don't come back
        // here as edits.
        connect(a, &QAction::triggered, this, [this, bit](bool on) { ToggleStyle(bit, on); });
        return a;
    };
    m_bold = style(QStringLiteral("B"), draw::fsBold);
    m_italic = style(QStringLiteral("I"), draw::fsItalic);
    m_underline = style(QStringLiteral("U"), draw::fsUnderline);
    addSeparator();
    const struct {
        const char* text;
        draw::TppTextAlignment how;
    } aligns[] = {{"Left", draw::taLeftJustified}, {"Centre", draw::taCentered}, {"Right", draw::taRightJustified}};
    for (const auto& a : aligns) {
        // Copied so that the lambda captures the value: the array and the loop's reference are
        // gone once the constructor returns.
        const draw::TppTextAlignment how = a.how;
        connect(addAction(QString::fromLatin1(a.text)), &QAction::triggered, this,
                [this, how] { Apply("TextAlignment", QVariant::fromValue(how)); });
    }
    addSeparator();
    connect(addAction(tr("Font Colour")), &QAction::triggered, this, [this] { chooseColour("Font.Color"); });
    connect(addAction(tr("Fill Colour")), &QAction::triggered, this, [this] {
        const QColor colour = QColorDialog::getColor(Qt::white, this);
        if (colour.isValid())
            ApplyFill(colour);
    });
    connect(addAction(tr("Line Colour")), &QAction::triggered, this, [this] { chooseColour("Pen.Color"); });
    m_lineWidth = new QSpinBox(this);
    m_lineWidth->setObjectName(QStringLiteral("lineWidth"));
    // The blank sits at -1 here, not at 0 as for the size, because 0 is a width that can be
    // written.
    m_lineWidth->setRange(-1, 50);
    m_lineWidth->setSpecialValueText(QStringLiteral(" "));
    m_lineWidth->setToolTip(tr("Line width"));
    addWidget(m_lineWidth);

    connect(m_font, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        if (!m_loading)
            Apply("Font.Name", f.family());
    });
    connect(m_size, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_loading && v > 0)
            Apply("Font.Size", v);
    });
    connect(m_lineWidth, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_loading && v >= 0)
            Apply("Pen.Width", v);
    });
    connect(&document, &TppDesignDocument::SelectionChanged, this, &TppFormatToolBar::Reload);
    // A selected component that tells the designer it changed (an undo, its
    // own code) is shown afresh.
    connect(&document.Report(), &TppReport::ComponentChanged, this, [this](TppComponent* c) {
        if (auto* e = qobject_cast<TppCustomComponent*>(c); e && m_document.IsSelected(e))
            Reload();
    });
    Reload();
}

namespace {

// The values at `path` of the components that have it.
QList<QVariant> valuesAt(const QList<TppCustomComponent*>& components, const QByteArray& path)
{
    QList<QVariant> out;
    // A component without the property is left out rather than counted as different: with three
    // selected and two of them having a font, those two alone decide what shows.
    for (TppCustomComponent* c : components)
        if (const QVariant v = ReadPropertyPath(c, path); v.isValid())
            out.append(v);
    return out;
}

// An empty list counts as not equal, so callers may take first() whenever this is true.
bool allEqual(const QList<QVariant>& values)
{
    return !values.isEmpty() && values.count(values.first()) == values.size();
}

}  // namespace

void TppFormatToolBar::Reload()
{
    const QList<TppCustomComponent*> selection = m_document.Selection();
    m_loading = true;
    const QList<QVariant> names = valuesAt(selection, "Font.Name");
    const QList<QVariant> sizes = valuesAt(selection, "Font.Size");
    const QList<QVariant> styles = valuesAt(selection, "Font.Style");
    const QList<QVariant> widths = valuesAt(selection, "Pen.Width");
    m_font->setEnabled(!names.isEmpty());
    m_size->setEnabled(!sizes.isEmpty());
    m_lineWidth->setEnabled(!widths.isEmpty());
    // Where the selected components differ, the box is blank.
    // The family the layout asks for, and in the tip the one it prints with
    // when that one is not installed.
    if (allEqual(names)) {
        const QString asked = names.first().toString();
        const QString used = draw::resolveFontFamily(asked);
        // The order matters: setCurrentFont puts the name of the family in use into the box, and
        // setEditText then replaces it with the name asked for.
        m_font->setCurrentFont(QFont(used));
        m_font->setEditText(asked);
        m_font->setToolTip(used.compare(asked, Qt::CaseInsensitive) == 0
                               ? tr("Font")
                               : tr("%1 is not installed: it prints with %2").arg(asked, used));
    } else {
        m_font->setCurrentIndex(-1);
        m_font->setToolTip(tr("Font"));
    }
    m_size->setValue(allEqual(sizes) ? sizes.first().toInt() : m_size->minimum());
    m_lineWidth->setValue(allEqual(widths) ? widths.first().toInt() : m_lineWidth->minimum());
    // A style shows as on when every selected font has it.
    int common = styles.isEmpty() ? 0 : ~0;
    // Starting from all bits set, each AND keeps only what the fonts share: bold italic and plain
    // bold leave bold. With no font at all the start is 0, and no style shows as on.
    for (const QVariant& s : styles)
        common &= ReadOrdinal(s);
    m_bold->setChecked(common & draw::fsBold);
    m_italic->setChecked(common & draw::fsItalic);
    m_underline->setChecked(common & draw::fsUnderline);
    m_loading = false;
}

// Components that lack the property or hold the value already are skipped, and if none remain the
// document is not touched, so no empty undo step appears.
void TppFormatToolBar::Apply(const QByteArray& path, const QVariant& value)
{
    QList<TppComponent*> targets;
    for (TppCustomComponent* c : m_document.Selection())
        if (ReadPropertyPath(c, path).isValid() && ReadPropertyPath(c, path) != value)
            targets.append(c);
    if (!targets.isEmpty())
        m_document.SetProperty(targets, path, value);
}

void TppFormatToolBar::ApplyFill(const QColor& colour)
{
    // A shape or region fills with its brush, the others with their colour.
    QList<TppComponent*> brushed, plain;
    for (TppCustomComponent* c : m_document.Selection())
        (ReadPropertyPath(c, "Brush.Color").isValid() ? brushed : plain).append(c);
    // Must return before the macro opens, since even an empty macro would leave an entry on the
    // undo stack. The macro joins the two writes, so one undo takes back the fill of a mixed
    // selection.
    if (brushed.isEmpty() && plain.isEmpty())
        return;
    m_document.UndoStack().beginMacro(tr("Fill colour"));
    if (!brushed.isEmpty())
        m_document.SetProperty(brushed, "Brush.Color", colour);
    if (!plain.isEmpty())
        m_document.SetProperty(plain, "Color", colour);
    m_document.UndoStack().endMacro();
}

void TppFormatToolBar::ToggleStyle(int bit, bool on)
{
    // Each font keeps its other styles.
    QList<TppComponent*> targets;
    QList<QVariant> values;
    for (TppCustomComponent* c : m_document.Selection()) {
        const QVariant now = ReadPropertyPath(c, "Font.Style");
        if (!now.isValid())
            continue;
        // The new style is worked out from each font's own bits: turning bold off changes bold
        // italic to italic and leaves a plain font as it is, which the next test then skips.
        const int style = on ? (ReadOrdinal(now) | bit) : (ReadOrdinal(now) & ~bit);
        if (style == ReadOrdinal(now))
            continue;
        // The two lists grow together, so that values[i] belongs to targets[i]. This write passes
        // one value per component, where Apply passes one for all.
        targets.append(c);
        values.append(QVariant::fromValue(draw::TFontStyles(style)));
    }
    if (!targets.isEmpty())
        m_document.SetProperty(targets, "Font.Style", values);
}

void TppFormatToolBar::chooseColour(const QByteArray& path)
{
    // A cancelled dialog returns an invalid colour, and then nothing is written. The dialog opens
    // on black whatever colour the selection has.
    const QColor colour = QColorDialog::getColor(Qt::black, this);
    if (colour.isValid())
        Apply(path, colour);
}

}  // namespace designer
