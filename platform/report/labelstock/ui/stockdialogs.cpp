/*
 * Shows a label sheet to scale and builds two dialogs around it, one to pick a stock and one to
 * pick the first label. The picture holds the stock and the chosen index, and converts between
 * page lengths and pixels for both painting and clicks. In the stock dialog a search refills the
 * list, and the selected row decides what the picture and the facts show. In the first label
 * dialog the picture and the two number boxes update each other through signals. Each dialog's Ask
 * runs it modally and returns nothing on cancel.
 */
#include "report/labelstock/stockdialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace labelstock {

namespace {

QString millimetres(int um)
{
    // One decimal, so 66675 shows as 66.7.
    return QString::number(um / 1000.0, 'f', 1);
}

QString facts(const TppLabelStock& s)
{
    return QObject::tr("%1 %2: %3\n%4 labels (%5 x %6) of %7 x %8 mm on %9")
        .arg(s.Brand, s.Part, s.Description)
        .arg(s.LabelsPerSheet())
        .arg(s.Columns)
        .arg(s.Rows)
        .arg(millimetres(s.LabelWidth), millimetres(s.LabelHeight), s.PaperName);
}

}  // namespace

TppSheetPicture::TppSheetPicture(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(120, 150);
}

void TppSheetPicture::setStock(const std::optional<TppLabelStock>& stock)
{
    m_stock = stock;
    // The old index may lie outside the new grid, so the choice goes back to the first label. No
    // chosenChanged is sent for this.
    m_chosen = 0;
    update();
}

void TppSheetPicture::setChosen(int index)
{
    // Ignoring an unchanged index also ends the round trip between the picture and the number
    // boxes.
    if (!m_stock || index < 0 || index >= m_stock->LabelsPerSheet() || index == m_chosen)
        return;
    // Stored before the signal goes out, so a slot that asks for the chosen label gets the new
    // one.
    m_chosen = index;
    update();
    emit chosenChanged(index);
}

QRectF TppSheetPicture::paperRect() const
{
    if (!m_stock || m_stock->PageWidth <= 0 || m_stock->PageHeight <= 0)
        return {};
    // The border leaves room for the shadow, which paintEvent draws two pixels to the right and
    // down.
    const QRectF room = QRectF(rect()).adjusted(4, 4, -4, -4);
    // The smaller scale makes the whole page fit and keeps its proportions. In a 120 by 150 widget
    // there is room for 112 by 142, so a page of 215900 by 279400 is limited by its height and
    // drawn about 110 by 142.
    const double scale = std::min(room.width() / m_stock->PageWidth, room.height() / m_stock->PageHeight);
    const QSizeF size(m_stock->PageWidth * scale, m_stock->PageHeight * scale);
    return {room.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

QRectF TppSheetPicture::labelRect(int index) const
{
    // Needs a stock: labelAt checks for one itself, and paintEvent stops at an empty paper before
    // it gets here. The one scale serves both directions because paperRect keeps the proportions.
    const QRectF paper = paperRect();
    const double scale = paper.width() / m_stock->PageWidth;
    const QRect label = m_stock->LabelRect(index);
    return {paper.left() + label.left() * scale, paper.top() + label.top() * scale, label.width() * scale,
            label.height() * scale};
}

int TppSheetPicture::labelAt(const QPointF& point) const
{
    if (!m_stock)
        return -1;
    // Tests the same rectangles that are painted. A round label is hit anywhere in its bounding
    // box, and a point in a gap or margin gives -1.
    for (int i = 0; i < m_stock->LabelsPerSheet(); ++i)
        if (labelRect(i).contains(point))
            return i;
    return -1;
}

void TppSheetPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF paper = paperRect();
    // The paper is also empty when there is no stock, so the code below may use m_stock freely.
    if (paper.isEmpty())
        return;
    painter.fillRect(paper.translated(2, 2), QColor(0, 0, 0, 60));
    painter.fillRect(paper, Qt::white);
    painter.setPen(QColor(120, 120, 120));
    painter.drawRect(paper);
    for (int i = 0; i < m_stock->LabelsPerSheet(); ++i) {
        // Half a pixel inwards keeps the outline within the label, so labels that touch do not
        // draw over each other's edge.
        const QRectF label = labelRect(i).adjusted(0.5, 0.5, -0.5, -0.5);
        // Labels before the chosen one are grey, as they are to be left empty; the chosen one is
        // orange and the rest pale blue.
        const QColor fill = i < m_chosen ? QColor(200, 200, 200) : i == m_chosen ? QColor(255, 200, 90) : QColor(235, 245, 255);
        painter.setBrush(fill);
        painter.setPen(QColor(90, 110, 140));
        // Corners get a fixed radius in pixels; the stock's own Round is not used here.
        if (m_stock->IsRound)
            painter.drawEllipse(label);
        else
            painter.drawRoundedRect(label, 1.5, 1.5);
    }
}

void TppSheetPicture::mousePressEvent(QMouseEvent* event)
{
    const int index = labelAt(event->position());
    // A click beside the labels keeps the present choice.
    if (index >= 0)
        setChosen(index);
}

TppLabelStockDialog::TppLabelStockDialog(const TppLabelStockCatalogue& catalogue, QWidget* parent)
    : QDialog(parent), m_catalogue(catalogue)
{
    setWindowTitle(tr("New Label Report"));
    auto* layout = new QVBoxLayout(this);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(tr("Maker, part number or description, e.g. Avery 5160"));
    m_search->setClearButtonEnabled(true);
    auto* form = new QFormLayout;
    form->addRow(tr("&Find stock:"), m_search);
    layout->addLayout(form);

    auto* body = new QHBoxLayout;
    m_list = new QTableWidget(0, 4, this);
    m_list->setHorizontalHeaderLabels({tr("Maker"), tr("Part"), tr("Description"), tr("Labels")});
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    body->addWidget(m_list, 1);
    auto* side = new QVBoxLayout;
    m_picture = new TppSheetPicture(this);
    side->addWidget(m_picture, 1);
    m_facts = new QLabel(this);
    m_facts->setWordWrap(true);
    side->addWidget(m_facts);
    body->addLayout(side);
    layout->addLayout(body, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_search, &QLineEdit::textChanged, this, &TppLabelStockDialog::fill);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &TppLabelStockDialog::showChosen);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    resize(720, 420);
    // Comes last, because it goes on to showChosen, which needs the list, the picture and the
    // facts label to exist.
    fill();
}

void TppLabelStockDialog::fill()
{
    // Table rows and m_shown share their indexes. The result is replaced before the table, because
    // changing the rows can signal a new selection and so call showChosen, which reads m_shown.
    m_shown = m_catalogue.Search(m_search->text());
    m_list->setRowCount(int(m_shown.size()));
    for (int row = 0; row < m_shown.size(); ++row) {
        const TppLabelStock& s = m_shown[row];
        const QStringList cells{s.Brand, s.Part, s.Description,
                                tr("%1 on %2").arg(s.LabelsPerSheet()).arg(s.PaperName)};
        // The table owns the items and deletes those it replaces.
        for (int c = 0; c < cells.size(); ++c)
            m_list->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    m_list->resizeColumnsToContents();
    if (!m_shown.isEmpty())
        m_list->selectRow(0);
    // Called directly as well, since selecting row 0 sends no signal when it was already selected,
    // though it may now hold another stock. It also clears the picture when nothing matches.
    showChosen();
}

int TppLabelStockDialog::shownCount() const { return int(m_shown.size()); }

void TppLabelStockDialog::choose(const QString& name)
{
    // Looks just at the rows the present search shows. Without a match the selection stays, and
    // with several the last one ends up selected.
    for (int row = 0; row < m_shown.size(); ++row)
        if (m_shown[row].Name().compare(name, Qt::CaseInsensitive) == 0)
            m_list->selectRow(row);
}

std::optional<TppLabelStock> TppLabelStockDialog::chosen() const
{
    // Qt keeps the current row apart from the selection, so a row can be current with nothing
    // selected. The size check covers a table that has not yet caught up with m_shown.
    const int row = m_list->currentRow();
    if (m_list->selectedItems().isEmpty() || row < 0 || row >= m_shown.size())
        return std::nullopt;
    return m_shown[row];
}

void TppLabelStockDialog::showChosen()
{
    const std::optional<TppLabelStock> stock = chosen();
    m_picture->setStock(stock);
    m_facts->setText(stock ? facts(*stock) : tr("No stock matches."));
}

std::optional<TppLabelStock> TppLabelStockDialog::Ask(QWidget* parent)
{
    TppLabelStockDialog dialog(TppLabelStockCatalogue::Default(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Still empty when the dialog is accepted while no stock matches.
    return dialog.chosen();
}

TppStartLabelDialog::TppStartLabelDialog(const TppLabelStock& stock, QWidget* parent)
    : QDialog(parent), m_stock(stock)
{
    setWindowTitle(tr("First Label"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Start on which label of the first sheet? Click it, or give its row and column; "
                                "the labels before it are left empty."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* body = new QHBoxLayout;
    m_picture = new TppSheetPicture(this);
    m_picture->setStock(stock);
    body->addWidget(m_picture, 1);
    auto* form = new QFormLayout;
    m_row = new QSpinBox(this);
    // The upper end is at least 1, so the range stays valid for a stock without rows.
    m_row->setRange(1, std::max(1, stock.Rows));
    m_column = new QSpinBox(this);
    m_column->setRange(1, std::max(1, stock.Columns));
    form->addRow(tr("&Row:"), m_row);
    form->addRow(tr("&Column:"), m_column);
    body->addLayout(form);
    layout->addLayout(body, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_picture, &TppSheetPicture::chosenChanged, this, &TppStartLabelDialog::syncFromPicture);
    connect(m_row, &QSpinBox::valueChanged, this, &TppStartLabelDialog::syncFromBoxes);
    connect(m_column, &QSpinBox::valueChanged, this, &TppStartLabelDialog::syncFromBoxes);
    resize(360, 320);
}

// The index counts from 0, so it equals the number of labels before the chosen one: index 4 skips
// four.
int TppStartLabelDialog::skipped() const { return m_picture->chosen(); }

void TppStartLabelDialog::setStart(int row, int column)
{
    // Row and column count from 1, and the boxes pull values outside the grid to the nearest end.
    // Each change reaches the picture through syncFromBoxes.
    m_row->setValue(row);
    m_column->setValue(column);
}

void TppStartLabelDialog::syncFromPicture(int index)
{
    // Without the blockers the row's change would call syncFromBoxes while the column is still the
    // old one. A click on index 7 of three columns, coming from index 0, would first move the
    // picture to index 6.
    const QSignalBlocker rows(m_row), columns(m_column);
    // Index 7 with three columns becomes row 3, column 2.
    m_row->setValue(index / std::max(1, m_stock.Columns) + 1);
    m_column->setValue(index % std::max(1, m_stock.Columns) + 1);
}

void TppStartLabelDialog::syncFromBoxes()
{
    // The reverse of syncFromPicture: row 3, column 2 of three columns gives 2 * 3 + 2 - 1 = 7.
    m_picture->setChosen((m_row->value() - 1) * m_stock.Columns + m_column->value() - 1);
}

std::optional<int> TppStartLabelDialog::Ask(const TppLabelStock& stock, QWidget* parent)
{
    TppStartLabelDialog dialog(stock, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.skipped();
}

}  // namespace labelstock
