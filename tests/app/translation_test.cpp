// A translation installed for the user's language is loaded at start-up;
// without one the texts stay as written.
#include "application.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace app;

namespace {

// Context and source text together form the key of a translation. The same two constants go into
// the generated source and into the lookup, so they cannot drift apart. They are inserted into XML
// unescaped and must stay free of '&' and '<'.
const char kContext[] = "TmyEndUserSolution";
const char kText[] = "File Open Successful.";

QString shown()
{
    // Looked up anew at each call, so the result follows the translators installed at that moment;
    // without a match Qt returns the source text.
    return QCoreApplication::translate(kContext, kText);
}

// korvel_de.qm in `dir`, made by lrelease from a one-text source.
bool writeGermanTranslation(const QString& dir)
{
    QFile ts(dir + QStringLiteral("/korvel_de.ts"));
    if (!ts.open(QIODevice::WriteOnly))
        return false;
    ts.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                            "<TS version=\"2.1\" language=\"de\"><context><name>%1</name><message>"
                            "<source>%2</source><translation>Datei ge\u00f6ffnet.</translation>"
                            "</message></context></TS>\n")
                 .arg(QLatin1String(kContext), QLatin1String(kText))
                 .toUtf8());
    // Closing writes out the buffered text before another process reads the file.
    ts.close();
    QProcess lrelease;
    lrelease.start(QStringLiteral(KORVEL_LRELEASE), {QStringLiteral("-silent"), ts.fileName()});
    // Waits up to a minute. The exit code means something only once the process has finished,
    // hence the order of the checks.
    return lrelease.waitForFinished(60000) && lrelease.exitCode() == 0
        && QFile::exists(dir + QStringLiteral("/korvel_de.qm"));
}

TEST(Translation, LoadedForTheLocaleItHoldsOtherwiseTextsStayAsWritten)
{
    ASSERT_STRNE(KORVEL_LRELEASE, "") << "lrelease not found; scripts/setup installs qt6-l10n-tools";
    QTemporaryDir dir;
    ASSERT_TRUE(writeGermanTranslation(dir.path()));

    // The two failing loads come first, while no translator is installed, so the untranslated text
    // after them proves that they left nothing behind.
    EXPECT_FALSE(LoadTranslation(*qApp, QLocale(QLocale::French, QLocale::France), dir.path()));
    EXPECT_EQ(shown(), QLatin1String(kText));
    EXPECT_FALSE(LoadTranslation(*qApp, QLocale(QLocale::German, QLocale::Germany), dir.path() + "/none"));
    EXPECT_EQ(shown(), QLatin1String(kText));

    // de_DE finds the German one.
    ASSERT_TRUE(LoadTranslation(*qApp, QLocale(QLocale::German, QLocale::Germany), dir.path()));
    EXPECT_EQ(shown(), QStringLiteral("Datei ge\u00f6ffnet."));

    // Deleting a translator also takes it out of the application, so German texts do not leak into
    // later tests.
    qDeleteAll(qApp->findChildren<QTranslator*>());
    EXPECT_EQ(shown(), QLatin1String(kText));
}

}  // namespace
