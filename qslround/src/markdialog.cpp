/*
 * Takes the pages that a label print completed through to a marking in the log. AskToMarkPrinted
 * drops prints of other tables, has PrintedLabels turn record places into label numbers, and shows
 * TMarkSentDialog; the pages left ticked become a TMarkSelection whose QSOs go to MarkQslSent. The
 * dialog works out that selection again whenever a tick changes, so the question shows what would
 * be marked. "Don't ask again" is kept in the user's settings by report name.
 * UndoLastMarkingCommand needs no dialog of this kind: it works from the last marking known for
 * the data folder.
 */
#include "qslround/markdialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace qslround {

namespace {

// A static inside the function is built at its first use, so the default is there however early
// SetMarkDialogRunner or the asking calls it.
MarkDialogRunner& runner()
{
    static MarkDialogRunner r = [](TMarkSentDialog& dialog) { return dialog.exec(); };
    return r;
}

// Hex of the UTF-8 bytes leaves only digits and a to f: "A/B" becomes 412f42, so its slash opens
// no subgroup, and names that differ only in letter case get different keys. Changing this form
// would lose the answers already stored.
QString settingsKey(const QString& reportName)
{
    // Report names may hold the separators of the settings' keys.
    return QStringLiteral("MarkSent/DontAsk/") + QString::fromLatin1(reportName.toUtf8().toHex());
}

QString title()
{
    return QCoreApplication::translate("TMarkSentDialog", "Mark QSL Sent");
}

}  // namespace

TMarkSentDialog::TMarkSentDialog(const TPrintedLabels& printed, const QString& reportName, QWidget* parent)
    : QDialog(parent), m_printed(printed)
{
    setObjectName(QStringLiteral("MarkSentDialog"));
    setWindowTitle(title());
    auto* layout = new QVBoxLayout(this);
    m_question = new QLabel(this);
    m_question->setObjectName(QStringLiteral("Question"));
    m_question->setWordWrap(true);
    layout->addWidget(m_question);
    layout->addWidget(new QLabel(tr("Untick a page that did not print well (a jammed sheet):"), this));
    m_pages = new QListWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    // Row i stands for page i + 1, which ChosenPages relies on: the rows must stay one per page
    // and in page order.
    for (std::size_t i = 0; i < m_printed.Pages.size(); ++i) {
        auto* item = new QListWidgetItem(tr("Page %1: %2 labels").arg(i + 1).arg(m_printed.Pages[i].size()), m_pages);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    layout->addWidget(m_pages);
    m_dontAsk = new QCheckBox(tr("Don't ask again after \"%1\" prints").arg(reportName), this);
    m_dontAsk->setObjectName(QStringLiteral("DontAsk"));
    layout->addWidget(m_dontAsk);
    auto* buttons = new QDialogButtonBox(this);
    m_mark = buttons->addButton(tr("&Mark as Sent"), QDialogButtonBox::AcceptRole);
    m_mark->setObjectName(QStringLiteral("Mark"));
    m_mark->setDefault(true);
    buttons->addButton(tr("&Not Now"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("NotNow"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Connected after the list is filled, so setting the first ticks does not run update() before
    // m_mark exists; the call below then sets the first question.
    connect(m_pages, &QListWidget::itemChanged, this, [this] { update(); });
    update();
}

QList<int> TMarkSentDialog::ChosenPages() const
{
    QList<int> pages;
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->item(i)->checkState() == Qt::Checked)
            pages.append(i + 1);
    return pages;
}

// A Return held down since the window before (the file dialog of a PDF)
// repeats into the question: only a press of its own answers it, as the
// answer writes the log.
void TMarkSentDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Accepted, so that the repeat stops here and does not travel on to the parent. Other keys
        // keep QDialog's handling, where Return presses the default button.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TMarkSentDialog::DontAskAgain() const
{
    return m_dontAsk->isChecked();
}

// Goes through the same Selection() that AskToMarkPrinted reads after the answer, so the counts
// shown and the QSOs marked agree.
void TMarkSentDialog::update()
{
    const TMarkSelection selection = Selection();
    m_question->setText(selection.Pages.isEmpty() ? tr("No page is chosen: nothing will be marked.") : MarkQuestion(selection));
    // Tests the QSOs, not the pages: a ticked page whose labels hold no QSOs still leaves nothing
    // to mark.
    m_mark->setEnabled(!selection.Qsos.isEmpty());
}

bool MarkingAskSuppressed(const QString& reportName)
{
    return QSettings(QStringLiteral("korvel"), QStringLiteral("korvel-reporter")).value(settingsKey(reportName), false).toBool();
}

void SetMarkingAskSuppressed(const QString& reportName, bool suppressed)
{
    QSettings settings(QStringLiteral("korvel"), QStringLiteral("korvel-reporter"));
    // Only a yes is stored. Asking again removes the key, and MarkingAskSuppressed reads a missing
    // key as false.
    if (suppressed)
        settings.setValue(settingsKey(reportName), true);
    else
        settings.remove(settingsKey(reportName));
}

void SetMarkDialogRunner(MarkDialogRunner r)
{
    // An empty runner brings the modal default back, so runner() never holds a function that
    // cannot be called.
    runner() = r ? std::move(r) : [](TMarkSentDialog& dialog) { return dialog.exec(); };
}

void AskToMarkPrinted(const devices::PrintedPages& pages, const QString& dataDir, QWidget* parent)
{
    // A print without label records ends here: PrintedLabels does not refuse such pages, and the
    // user would get a question about nothing.
    bool anyLabel = false;
    for (const QList<qint64>& page : pages.Pages)
        anyLabel = anyLabel || !page.isEmpty();
    // Only prints of the label table concern the marking.
    if (!anyLabel || !IsLabelTable(dataDir, pages.Table))
        return;
    const TPrintedLabels printed = PrintedLabels(dataDir, pages.Table, pages.Pages);
    // Comes before the "don't ask again" test, so the warning about labels that cannot be marked
    // still appears for a report whose question is suppressed.
    if (!printed.Refusal.isEmpty()) {
        QMessageBox::warning(parent, title(), QObject::tr("These labels cannot be marked as sent: %1.").arg(printed.Refusal));
        return;
    }
    if (MarkingAskSuppressed(pages.DocumentName))
        return;
    TMarkSentDialog dialog(printed, pages.DocumentName, parent);
    const int answer = runner()(dialog);
    // Read before the answer is looked at: the box counts with "Not Now" as well, which is how a
    // user stops the question without marking.
    if (dialog.DontAskAgain())
        SetMarkingAskSuppressed(pages.DocumentName, true);
    if (answer != QDialog::Accepted)
        return;
    // The dialog has closed but still exists, so its ticks can be read.
    const TMarkSelection selection = dialog.Selection();
    if (selection.Qsos.isEmpty())
        return;
    try {
        const marking::TMarkOutcome outcome =
            marking::MarkQslSent(printed.LogPath, selection.Qsos, QDateTime::currentDateTimeUtc().date(), dataDir);
        QMessageBox::information(parent, title(), MarkSummary(outcome) + u'.');
    } catch (const marking::EMarkingError& e) {
        QMessageBox::critical(parent, title(), e.message());
    }
}

void UndoLastMarkingCommand(const QString& dataDir, QWidget* parent)
{
    try {
        const std::optional<marking::TMarkingSummary> last = marking::LastMarking(dataDir);
        // The test for no marking comes first, as the summary is dereferenced below for the
        // question.
        if (!last || !marking::CanUndoLastMarking(dataDir)) {
            QMessageBox::information(parent, QObject::tr("Undo Last Marking"), QObject::tr("There is no marking to undo."));
            return;
        }
        // The two texts go into one arg call, which fills %2 and %3 together; with separate calls,
        // a "%3" in the log's path would be taken for a placeholder.
        const QString question = QObject::tr("Put back the %1 QSOs marked as QSL sent in %2 on %3?")
                                     .arg(last->Marked)
                                     .arg(last->LogPath, last->MarkedAtUtc.toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'")));
        if (QMessageBox::question(parent, QObject::tr("Undo Last Marking"), question) != QMessageBox::Yes)
            return;
        const marking::TUndoOutcome outcome = marking::UndoLastMarking(dataDir);
        QMessageBox::information(parent, QObject::tr("Undo Last Marking"),
                                 QObject::tr("Put back %1 QSOs; left %2 that changed since the marking.")
                                     .arg(outcome.Restored)
                                     .arg(outcome.Changed.size()));
    } catch (const marking::EMarkingError& e) {
        QMessageBox::critical(parent, QObject::tr("Undo Last Marking"), e.message());
    }
}

}  // namespace qslround
