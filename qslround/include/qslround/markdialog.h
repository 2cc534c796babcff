// Asking after a label report printed from a window: "Mark the N QSOs on
// the M labels printed (pages 1–k) as QSL sent?", with the pages to leave
// out (a jammed sheet) and "don't ask again" for the report; then the
// marking and its counts. And the "Undo last marking" command.
#pragma once

#include "qslround/printedlabels.h"

#include "report/devices/printed.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace qslround {

class TMarkSentDialog : public QDialog {
    Q_OBJECT
public:
    TMarkSentDialog(const TPrintedLabels& printed, const QString& reportName, QWidget* parent = nullptr);

    // The pages left ticked, 1-based.
    QList<int> ChosenPages() const;
    bool DontAskAgain() const;
    TMarkSelection Selection() const { return SelectPages(m_printed, ChosenPages()); }

    QLabel* Question() const { return m_question; }
    QListWidget* Pages() const { return m_pages; }
    QCheckBox* DontAsk() const { return m_dontAsk; }
    QPushButton* MarkButton() const { return m_mark; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void update();

    TPrintedLabels m_printed;
    QLabel* m_question = nullptr;
    QListWidget* m_pages = nullptr;
    QCheckBox* m_dontAsk = nullptr;
    QPushButton* m_mark = nullptr;
};

// Whether the user asked never to be asked again after `reportName` prints.
bool MarkingAskSuppressed(const QString& reportName);
void SetMarkingAskSuppressed(const QString& reportName, bool suppressed);

// How the asking runs a dialog: by default modally (exec); tests answer it.
using MarkDialogRunner = std::function<int(TMarkSentDialog& dialog)>;
void SetMarkDialogRunner(MarkDialogRunner runner);

// The handler of the prints from the program's windows for labels in
// `dataDir`: a print of other records than the labels is none of its
// business; labels of an unfinished build get the warning; otherwise the
// question, and on yes the marking and a box with its counts.
void AskToMarkPrinted(const devices::PrintedPages& printed, const QString& dataDir, QWidget* parent);

// "Undo last marking": what the last marking in `dataDir` changed, put back
// after the user agrees, and a box with the counts.
void UndoLastMarkingCommand(const QString& dataDir, QWidget* parent);

}  // namespace qslround
