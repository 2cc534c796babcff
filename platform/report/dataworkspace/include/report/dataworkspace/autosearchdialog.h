// The AutoSearch dialog: before a report prints or previews, each of its
// auto-search conditions with its field (under its alias), its operator and
// a value editor prefilled with the stored value. OK is refused while a
// mandatory condition lacks its value; Cancel prints nothing.
#pragma once

#include "report/model/autosearch.h"
#include "report/model/report.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace dataworkspace {

class TdaAutoSearchDialog : public QDialog {
    Q_OBJECT

public:
    explicit TdaAutoSearchDialog(QList<TdaAutoSearchValue> values, QWidget* parent = nullptr);

    int RowCount() const { return int(m_values.size()); }
    // The field's label and the operator's text of a row.
    QLabel* FieldLabel(int row) const { return m_rows[row].field; }
    QLabel* OperatorLabel(int row) const { return m_rows[row].op; }
    // A row's value editors: one, two for between, none for blank and not
    // blank and for an in list, which has a list editor (a value a line).
    QList<QLineEdit*> ValueEdits(int row) const { return m_rows[row].edits; }
    QPlainTextEdit* ListEdit(int row) const { return m_rows[row].list; }
    // Why OK was refused; empty until it is.
    QLabel* Message() const { return m_message; }

    // The conditions with the values as typed.
    QList<TdaAutoSearchValue> Values() const;

    void accept() override;

private:
    struct Row {
        QLabel* field = nullptr;
        QLabel* op = nullptr;
        QList<QLineEdit*> edits;
        QPlainTextEdit* list = nullptr;
    };

    QList<TdaAutoSearchValue> m_values;
    QList<Row> m_rows;
    QLabel* m_message;
};

// For TppReport::setAutoSearchAsker: shows the dialog over the active window
// and copies the typed values back when the user presses OK.
TppReport::AutoSearchAsker AutoSearchDialogAsker();

// Makes the report ask its auto-search values through the dialog.
void InstallAutoSearchDialog(TppReport& report);

}  // namespace dataworkspace
