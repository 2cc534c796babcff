/*
 * Asks the user for the values of a report's automatic searches. The constructor lays out one grid
 * row per search value, with an editor that fits its operator, and keeps the editors in m_rows in
 * step with m_values. OK goes through accept(), which reads the editors back through Values() and
 * closes the dialog only when no value is missing. AutoSearchDialogAsker() wraps one run of the
 * dialog in a callback, and InstallAutoSearchDialog() hands that to the report.
 */
#include "report/dataworkspace/autosearchdialog.h"

#include "report/dataworkspace/querywizard.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace dataworkspace {
namespace {

QLineEdit* valueEdit(const QString& value, const QString& name)
{
    auto* edit = new QLineEdit(value);
    edit->setObjectName(name);
    return edit;
}

}  // namespace

TdaAutoSearchDialog::TdaAutoSearchDialog(QList<TdaAutoSearchValue> values, QWidget* parent)
    : QDialog(parent), m_values(std::move(values)), m_message(new QLabel)
{
    setWindowTitle(tr("Search"));
    auto* grid = new QGridLayout;
    bool anyMandatory = false;
    // Indexed by the operator's enum value below, so the texts must stay in enum order; value()
    // gives an empty text for an operator outside the list.
    const QStringList operators = operatorTexts();
    for (int row = 0; row < int(m_values.size()); ++row) {
        const TdaAutoSearchValue& value = m_values[row];
        anyMandatory = anyMandatory || value.Mandatory;
        Row widgets;
        widgets.field = new QLabel(value.Mandatory ? value.FieldAlias + QStringLiteral(" *") : value.FieldAlias);
        widgets.op = new QLabel(operators.value(int(value.Operator)));
        grid->addWidget(widgets.field, row, 0);
        grid->addWidget(widgets.op, row, 1);
        const QString stem = QStringLiteral("autoSearchValue%1").arg(row);
        if (value.Operator == model::dacoInList) {
            widgets.list = new QPlainTextEdit(value.Values.join(u'\n'));
            widgets.list->setObjectName(stem);
            widgets.list->setToolTip(tr("One value a line"));
            // Tab moves on to the next editor instead of being typed into a value.
            widgets.list->setTabChangesFocus(true);
            widgets.list->setFixedHeight(widgets.list->fontMetrics().lineSpacing() * 4 + 12);
            grid->addWidget(widgets.list, row, 2);
        } else if (value.Operator == model::dacoBetween) {
            auto* pair = new QHBoxLayout;
            // value(0) and value(1) give empty strings when fewer than two values are stored, so
            // both editors exist in any case.
            widgets.edits = {valueEdit(value.Values.value(0), stem + QStringLiteral("_0")),
                             valueEdit(value.Values.value(1), stem + QStringLiteral("_1"))};
            pair->addWidget(widgets.edits[0]);
            pair->addWidget(new QLabel(QStringLiteral("and")));
            pair->addWidget(widgets.edits[1]);
            grid->addLayout(pair, row, 2);
        } else if (AutoSearchTakesValues(value.Operator)) {
            widgets.edits = {valueEdit(value.Values.value(0), stem)};
            grid->addWidget(widgets.edits[0], row, 2);
        }
        // Appended even for an operator that takes no value and so has no editor: Values() finds a
        // row's editors by the index of its value.
        m_rows.append(widgets);
    }
    grid->setColumnStretch(2, 1);
    grid->setHorizontalSpacing(14);

    m_message->setObjectName(QStringLiteral("autoSearchMessage"));
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    m_message->setWordWrap(true);
    m_message->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &TdaAutoSearchDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Enter the values to search for:")));
    layout->addLayout(grid);
    if (anyMandatory)
        layout->addWidget(new QLabel(tr("* a value is required")));
    layout->addWidget(m_message);
    layout->addStretch();
    layout->addWidget(buttons);
    resize(440, sizeHint().height());
}

// Starts from a copy of m_values, so alias, operator and the other settings survive and only
// Values is replaced. An empty in-list editor yields one empty string, not an empty list, because
// split() keeps empty parts; a row without editors ends with no values.
QList<TdaAutoSearchValue> TdaAutoSearchDialog::Values() const
{
    QList<TdaAutoSearchValue> typed = m_values;
    for (int row = 0; row < int(typed.size()); ++row) {
        const Row& widgets = m_rows[row];
        if (widgets.list) {
            typed[row].Values = widgets.list->toPlainText().split(u'\n');
        } else {
            typed[row].Values.clear();
            for (const QLineEdit* edit : widgets.edits)
                typed[row].Values << edit->text();
        }
    }
    return typed;
}

// A missing value keeps the dialog open with the message shown, and what was typed stays in the
// editors.
void TdaAutoSearchDialog::accept()
{
    const QString missing = MissingAutoSearchValue(Values());
    if (!missing.isEmpty()) {
        m_message->setText(missing);
        m_message->show();
        return;
    }
    QDialog::accept();
}

TppReport::AutoSearchAsker AutoSearchDialogAsker()
{
    // On Cancel it answers false before `values` is assigned, so the caller's list is left as it
    // was.
    return [](QList<TdaAutoSearchValue>& values) {
        TdaAutoSearchDialog dialog(values, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        values = dialog.Values();
        return true;
    };
}

void InstallAutoSearchDialog(TppReport& report)
{
    report.setAutoSearchAsker(AutoSearchDialogAsker());
}

}  // namespace dataworkspace
