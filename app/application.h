// The application object: its title, the program's directory, and the error
// box for every exception that leaves an event handler.
#pragma once

#include "prompts.h"

#include <QApplication>
#include <QLocale>
#include <QString>

#include <exception>
#include <memory>
#include <utility>

namespace app {

class TKorvelApplication : public QApplication {
    Q_OBJECT
public:
    TKorvelApplication(int& argc, char** argv);
    ~TKorvelApplication() override;

    static TKorvelApplication& Instance();

    // From the program file's name (see ApplicationTitleFor).
    QString Title() const;
    // The directory of the program file, with its trailing "/".
    QString ProgramDirectory() const;
    // Tests run the program's logic over a directory of their own.
    void SetProgramDirectory(const QString& directory);
    // At start, unless a directory was set: the program file's directory when
    // it holds the tables, else the per-user one (see ProgramDataDirectory).
    void ChooseProgramDirectory();

    TPrompts& Prompts() const { return *prompts_; }
    void SetPrompts(std::unique_ptr<TPrompts> prompts);

    // Shows the exception in the error box.
    void ShowException(std::exception_ptr error);
    void ShowError(const QString& message, const QString& detail = {});
    void ShowNotice(const QString& message, const QString& detail = {});

    // Runs one handler; an exception leaving it is shown in the error box.
    // Answers whether the handler ran to its end.
    template <class Handler>
    bool Guard(Handler&& handler)
    {
        try {
            std::forward<Handler>(handler)();
            return true;
        } catch (...) {
            ShowException(std::current_exception());
            return false;
        }
    }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    QString programDirectory_;
    std::unique_ptr<TPrompts> prompts_;
};

// Installs the translation korvel_<language>.qm for `locale` found in
// `folder`, with Qt's own for the same language; false, and nothing
// installed, when the folder holds none. The program starts with the
// user's locale; with no translation its texts stay as written.
bool LoadTranslation(QCoreApplication& app, const QLocale& locale, const QString& folder);

// The message an exception carries, as the error box shows it before the full stop.
QString ExceptionMessage(std::exception_ptr error);

}  // namespace app
