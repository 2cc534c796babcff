// The questions the designer window asks the user, replaceable so that the
// window can be driven without a person (tests, scripted runs).
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace designer {

struct TppDesignerPrompts {
    enum Answer { Save, Discard, Cancel };
    // "Save changes to <name>?" when closing or replacing a changed report.
    std::function<Answer(QWidget* parent, const QString& reportName)> AskSave;
    std::function<void(QWidget* parent, const QString& message)> ShowError;
    // File names for Save to File / Load from File; empty when cancelled.
    std::function<QString(QWidget* parent)> SaveFileName;
    std::function<QString(QWidget* parent)> OpenFileName;

    // Message boxes and file dialogs.
    static TppDesignerPrompts Interactive();
};

}  // namespace designer
