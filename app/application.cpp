/*
 * Sets up the program's language, settles where its tables live and turns exceptions into message
 * boxes. An exception leaving an event handler is caught by Guard inside notify, becomes text in
 * ExceptionMessage, and reaches the user through ShowError and the current prompts object. The
 * program directory stays empty until it is set or chosen, and then keeps a trailing slash.
 */
#include "application.h"

#include "apptext.h"
#include "datapath.h"

#include "engine/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// The icon lives in this static library; its resources need a nudge, from
// global scope where the resource's initialiser is declared.
static void loadResources()
{
    Q_INIT_RESOURCE(korvel);
}

namespace app {

TKorvelApplication::TKorvelApplication(int& argc, char** argv)
    : QApplication(argc, argv), prompts_(std::make_unique<TMessageBoxPrompts>())
{
    loadResources();
    const QString dir = applicationDirPath();
    // The folder beside the program file goes first, then the one under an installation prefix;
    // the first with a translation ends the search.
    for (const QString& folder : {dir + QStringLiteral("/translations"),
                                  dir + QStringLiteral("/../share/korvel-reporter/translations")})
        if (LoadTranslation(*this, QLocale(), folder))
            break;
}

bool LoadTranslation(QCoreApplication& app, const QLocale& locale, const QString& folder)
{
    // The pointer owns the translator until loading succeeds, so a failed load deletes it; after
    // release() the application, its parent, does.
    auto own = std::make_unique<QTranslator>(&app);
    if (!own->load(locale, QStringLiteral("korvel"), QStringLiteral("_"), folder))
        return false;
    app.installTranslator(own.release());
    // Qt's own texts (the standard buttons) only in the program's language.
    auto qt = std::make_unique<QTranslator>(&app);
    // Qt's own translation is optional: without it the result is still true.
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt.release());
    return true;
}

TKorvelApplication::~TKorvelApplication() = default;

TKorvelApplication& TKorvelApplication::Instance()
{
    // The cast is unchecked, so this may be called only while a TKorvelApplication exists.
    return *static_cast<TKorvelApplication*>(QCoreApplication::instance());
}

QString TKorvelApplication::Title() const
{
    return ApplicationTitleFor(QFileInfo(applicationFilePath()).fileName());
}

QString TKorvelApplication::ProgramDirectory() const
{
    if (!programDirectory_.isEmpty())
        return programDirectory_;
    return applicationDirPath() + QLatin1Char('/');
}

void TKorvelApplication::SetProgramDirectory(const QString& directory)
{
    programDirectory_ = directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
}

void TKorvelApplication::ChooseProgramDirectory()
{
    // A directory set earlier wins. Otherwise the choice may lay out the per-user directory, and a
    // failure there throws.
    if (programDirectory_.isEmpty())
        programDirectory_ = ProgramDataDirectory(applicationDirPath(), PerUserDataDirectory());
}

void TKorvelApplication::SetPrompts(std::unique_ptr<TPrompts> prompts)
{
    // The previous prompts object is destroyed here, so a reference taken from Prompts() must not
    // be kept across this call. The new one must not be null, since the boxes use it unchecked.
    prompts_ = std::move(prompts);
}

void TKorvelApplication::ShowException(std::exception_ptr error)
{
    ShowError(ExceptionMessage(error));
}

void TKorvelApplication::ShowError(const QString& message, const QString& detail)
{
    prompts_->ShowError(Title(), ErrorBoxText(message), detail);
}

void TKorvelApplication::ShowNotice(const QString& message, const QString& detail)
{
    prompts_->ShowNotice(Title(), message, detail);
}

bool TKorvelApplication::notify(QObject* receiver, QEvent* event)
{
    // Stays false when the handler throws, so Qt sees the event as not handled and the exception
    // never unwinds through its event loop.
    bool handled = false;
    Guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

QString ExceptionMessage(std::exception_ptr error)
{
    // Rethrowing is the way to learn the type. The database error is tried first for its own
    // Message(); what() is read as UTF-8, the encoding toStdString() writes.
    try {
        std::rethrow_exception(error);
    } catch (const engine::EDatabaseError& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QCoreApplication::translate("TKorvelApplication", "Unexpected error");
    }
}

}  // namespace app
