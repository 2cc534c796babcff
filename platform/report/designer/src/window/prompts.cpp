#include "window/prompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace designer {

namespace {
const QString kFilter = QStringLiteral("Report templates (*.rtm);;All files (*)");
}

TppDesignerPrompts TppDesignerPrompts::Interactive()
{
    TppDesignerPrompts p;
    p.AskSave = [](QWidget* parent, const QString& name) {
        const auto answer = QMessageBox::question(parent, QStringLiteral("Report Designer"),
                                                  QStringLiteral("Save changes to %1?").arg(name),
                                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        return answer == QMessageBox::Save ? Save : answer == QMessageBox::Discard ? Discard : Cancel;
    };
    p.ShowError = [](QWidget* parent, const QString& message) {
        QMessageBox::critical(parent, QStringLiteral("Report Designer"), message);
    };
    p.SaveFileName = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Save to File"), QString(), kFilter);
    };
    p.OpenFileName = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Load from File"), QString(), kFilter);
    };
    return p;
}

}  // namespace designer
