/*
 * Shows a printer setup as editable millimetres and writes the result back when Apply is called.
 * Paper, orientation and size boxes keep each other in step: choosing a paper fills the size,
 * turning the page swaps the sides, and typing a different size switches the paper to Custom.
 * Stored lengths are thousandths of a millimetre and are converted on the way in and out. Nothing
 * reaches a setup before Apply.
 */
#include "window/pagesetupdialog.h"

#include "report/model/report.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPageSize>
#include <QPrinterInfo>

#include <cmath>

namespace designer {

namespace {

// The sizes offered, in millimetres (portrait).
const QList<QPageSize::PageSizeId>& offered()
{
    // The order here is the order in the paper box, with Custom added after the last.
    static const QList<QPageSize::PageSizeId> ids = {
        QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid, QPageSize::A3, QPageSize::A4,
        QPageSize::A5, QPageSize::A6, QPageSize::B5, QPageSize::EnvelopeDL, QPageSize::EnvelopeC5, QPageSize::Envelope10,
    };
    return ids;
}

// Rounds instead of cutting off, since a product a hair below 12700 would otherwise become 12699.
int toMicros(double mm) { return int(std::lround(mm * 1000)); }

// "Letter" of "Letter / ANSI A": the name layouts store.
QString shortName(QPageSize::PageSizeId id)
{
    // A name without the separator comes back whole.
    return QPageSize::name(id).section(QStringLiteral(" / "), 0, 0);
}
}  // namespace

TppPageSetupDialog::TppPageSetupDialog(const TppPrinterSetup& setup, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Page Setup"));
    auto* form = new QFormLayout(this);
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("paper"));
    int known = -1;
    for (QPageSize::PageSizeId id : offered()) {
        // The Windows size code outranks the name. A setup named Letter that carries A4's code
        // first matches index 0 by name, then moves to index 5 when A4 is reached; a name cannot
        // replace a match already made.
        if (QPageSize::windowsId(id) == setup.PaperSize() ||
            (known < 0 && shortName(id).compare(setup.PaperName(), Qt::CaseInsensitive) == 0))
            known = m_paper->count();
        m_paper->addItem(shortName(id), int(id));
    }
    // Custom must stay last and keep its negative value: other code selects it as count() - 1 and
    // recognises it by an id below 0.
    m_paper->addItem(tr("Custom"), -1);
    m_paper->setCurrentIndex(known >= 0 ? known : m_paper->count() - 1);
    m_orientation = new QComboBox(this);
    m_orientation->setObjectName(QStringLiteral("orientation"));
    m_orientation->addItem(tr("Portrait"), int(draw::poPortrait));
    m_orientation->addItem(tr("Landscape"), int(draw::poLandscape));
    m_orientation->setCurrentIndex(setup.Orientation() == draw::poLandscape ? 1 : 0);
    m_width = millimetres(QStringLiteral("paperWidth"), setup.mmPaperWidth());
    m_height = millimetres(QStringLiteral("paperHeight"), setup.mmPaperHeight());
    // The order left, top, right, bottom is relied on by the form rows and by Apply.
    const int margins[] = {setup.mmMarginLeft(), setup.mmMarginTop(), setup.mmMarginRight(), setup.mmMarginBottom()};
    const char* names[] = {"marginLeft", "marginTop", "marginRight", "marginBottom"};
    for (int i = 0; i < 4; ++i)
        m_margins[i] = millimetres(QString::fromLatin1(names[i]), margins[i]);
    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("printer"));
    m_printer->addItem(tr("Default"), QStringLiteral("Default"));
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        m_printer->addItem(name, name);
    // Looked up by the stored value, not the translated caption. A printer that is not installed
    // shows as Default.
    const int printer = m_printer->findData(setup.PrinterName());
    m_printer->setCurrentIndex(std::max(0, printer));

    form->addRow(tr("Paper"), m_paper);
    form->addRow(tr("Orientation"), m_orientation);
    form->addRow(tr("Width"), m_width);
    form->addRow(tr("Height"), m_height);
    form->addRow(tr("Left margin"), m_margins[0]);
    form->addRow(tr("Top margin"), m_margins[1]);
    form->addRow(tr("Right margin"), m_margins[2]);
    form->addRow(tr("Bottom margin"), m_margins[3]);
    form->addRow(tr("Printer"), m_printer);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the initial values are in, so that preselecting a paper does not overwrite
    // the stored width and height.
    connect(m_paper, &QComboBox::currentIndexChanged, this, &TppPageSetupDialog::paperChosen);
    connect(m_orientation, &QComboBox::currentIndexChanged, this, &TppPageSetupDialog::orientationChosen);
    // Typing a size makes the paper custom unless it is the chosen one's.
    for (QDoubleSpinBox* box : {m_width, m_height})
        connect(box, &QDoubleSpinBox::editingFinished, this, [this] {
            const int id = m_paper->currentData().toInt();
            if (id < 0)
                return;
            QSizeF mm = QPageSize::size(QPageSize::PageSizeId(id), QPageSize::Millimeter);
            if (m_orientation->currentIndex() == 1)
                mm.transpose();
            // The boxes hold one decimal, so a difference up to 0.05 is taken as rounding.
            // Switching to Custom calls paperChosen, which returns at once for it and leaves the
            // typed size alone.
            if (std::abs(mm.width() - m_width->value()) > 0.05 || std::abs(mm.height() - m_height->value()) > 0.05)
                m_paper->setCurrentIndex(m_paper->count() - 1);
        });
}

QDoubleSpinBox* TppPageSetupDialog::millimetres(const QString& name, int micros)
{
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(name);
    box->setDecimals(1);
    // Range and decimals come before the value: the default maximum of 99.99 would cut a width of
    // 215900, shown as 215.9, down to size.
    box->setRange(0, 2000);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(micros / 1000.0);
    return box;
}

void TppPageSetupDialog::paperChosen()
{
    const int id = m_paper->currentData().toInt();
    if (id < 0)
        return;
    QSizeF mm = QPageSize::size(QPageSize::PageSizeId(id), QPageSize::Millimeter);
    // Paper sizes are given upright, so A4's 210 by 297 becomes 297 by 210 for landscape.
    if (m_orientation->currentIndex() == 1)
        mm.transpose();
    m_width->setValue(mm.width());
    m_height->setValue(mm.height());
}

void TppPageSetupDialog::orientationChosen()
{
    const bool landscape = m_orientation->currentIndex() == 1;
    // Both sides are read before either is set, or the swap would lose one.
    const double w = m_width->value(), h = m_height->value();
    // Swaps just when the shape contradicts the choice: 210 by 297 turns for landscape, while a
    // custom 300 by 200 is wide already and stays. A square never changes.
    if ((landscape && w < h) || (!landscape && w > h)) {
        m_width->setValue(h);
        m_height->setValue(w);
    }
}

void TppPageSetupDialog::Apply(TppPrinterSetup& setup) const
{
    const int id = m_paper->currentData().toInt();
    // The stored names are the untranslated ones.
    setup.setPaperName(id >= 0 ? m_paper->currentText() : QStringLiteral("Custom"));
    if (id >= 0)
        setup.setPaperSize(QPageSize::windowsId(QPageSize::PageSizeId(id)));
    else
        setup.setPaperSize(256);  // the Windows code of a user-defined size
    setup.setOrientation(m_orientation->currentIndex() == 1 ? draw::poLandscape : draw::poPortrait);
    // A value left as shown keeps its exact stored thousandths.
    auto keep = [](const QDoubleSpinBox* box, int old) {
        // A stored 12725 shows as about 12.7; left alone it is within 0.05 and stays 12725, while
        // typing 13.0 stores 13000. Without this, opening and accepting the dialog would round the
        // layout's sizes.
        return std::abs(box->value() - old / 1000.0) < 0.05 ? old : toMicros(box->value());
    };
    setup.setmmPaperWidth(keep(m_width, setup.mmPaperWidth()));
    setup.setmmPaperHeight(keep(m_height, setup.mmPaperHeight()));
    setup.setmmMarginLeft(keep(m_margins[0], setup.mmMarginLeft()));
    setup.setmmMarginTop(keep(m_margins[1], setup.mmMarginTop()));
    setup.setmmMarginRight(keep(m_margins[2], setup.mmMarginRight()));
    setup.setmmMarginBottom(keep(m_margins[3], setup.mmMarginBottom()));
    setup.setPrinterName(m_printer->currentData().toString());
}

}  // namespace designer
