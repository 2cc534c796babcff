/*
 * Supplies the real dialogs behind the designer window's questions, as one value holding four
 * callbacks. Each lambda is stateless and gets its parent widget per call, so the returned value
 * can be copied and used long after this function has ended. The box or dialog is modal, and the
 * callback returns only once the user has answered. Both file callbacks share one filter.
 */
#include "window/prompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace designer {

namespace {

QString title()
{
    return QCoreApplication::translate("TppDesignerPrompts", "Report Designer");
}

QString filter()
{
    // Two semicolons separate the filters; a translation has to keep them and the patterns in
    // parentheses.
    return QCoreApplication::translate("TppDesignerPrompts", "Report templates (*.rtm);;All files (*)");
}

}  // namespace

TppDesignerPrompts TppDesignerPrompts::Interactive()
{
    TppDesignerPrompts p;
    p.AskSave = [](QWidget* parent, const QString& name) {
        const QString question = QCoreApplication::translate("TppDesignerPrompts", "Save changes to %1?").arg(name);
        const auto answer = QMessageBox::question(parent, title(), question,
                                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // Escape counts as the Cancel button, so only an explicit Save or Discard gives another
        // answer.
        return answer == QMessageBox::Save ? Save : answer == QMessageBox::Discard ? Discard : Cancel;
    };
    p.ShowError = [](QWidget* parent, const QString& message) { QMessageBox::critical(parent, title(), message); };
    p.SaveFileName = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, QCoreApplication::translate("TppDesignerPrompts", "Save to File"),
                                            QString(), filter());
    };
    p.OpenFileName = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QCoreApplication::translate("TppDesignerPrompts", "Load from File"),
                                            QString(), filter());
    };
    return p;
}

}  // namespace designer
