// Choosing a label stock (by maker and part number, searchable) and the first
// label to use on a sheet that is already partly used.
#pragma once

#include "report/labelstock/labelstock.h"

#include <QDialog>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace labelstock {

// A small picture of a sheet: its labels in their places, the first ones
// (already used) greyed. A click on a label chooses it.
class TppSheetPicture : public QWidget {
    Q_OBJECT

public:
    explicit TppSheetPicture(QWidget* parent = nullptr);

    void setStock(const std::optional<TppLabelStock>& stock);
    // The label chosen, 0-based across then down; the ones before it show as used.
    int chosen() const { return m_chosen; }
    void setChosen(int index);
    // The label at a point of the widget, or -1.
    int labelAt(const QPointF& point) const;
    QSize sizeHint() const override { return {170, 220}; }

signals:
    void chosenChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRectF paperRect() const;
    QRectF labelRect(int index) const;

    std::optional<TppLabelStock> m_stock;
    int m_chosen = 0;
};

class TppLabelStockDialog : public QDialog {
    Q_OBJECT

public:
    explicit TppLabelStockDialog(const TppLabelStockCatalogue& catalogue, QWidget* parent = nullptr);

    QLineEdit* searchBox() const { return m_search; }
    // The stocks the list shows for the search text, in catalogue order.
    int shownCount() const;
    void choose(const QString& name);  // "Avery 5160"
    std::optional<TppLabelStock> chosen() const;

    // The dialog, modal; nothing when cancelled.
    static std::optional<TppLabelStock> Ask(QWidget* parent = nullptr);

private:
    void fill();
    void showChosen();

    const TppLabelStockCatalogue& m_catalogue;
    QList<TppLabelStock> m_shown;
    QLineEdit* m_search;
    QTableWidget* m_list;
    TppSheetPicture* m_picture;
    QLabel* m_facts;
};

class TppStartLabelDialog : public QDialog {
    Q_OBJECT

public:
    explicit TppStartLabelDialog(const TppLabelStock& stock, QWidget* parent = nullptr);

    // The label places left empty before the first printed (0: a fresh sheet).
    int skipped() const;
    void setStart(int row, int column);  // 1-based
    TppSheetPicture* picture() const { return m_picture; }

    // The dialog, modal: the places to skip, or nothing when cancelled.
    static std::optional<int> Ask(const TppLabelStock& stock, QWidget* parent = nullptr);

private:
    void syncFromPicture(int index);
    void syncFromBoxes();

    TppLabelStock m_stock;
    QSpinBox* m_row;
    QSpinBox* m_column;
    TppSheetPicture* m_picture;
};

}  // namespace labelstock
