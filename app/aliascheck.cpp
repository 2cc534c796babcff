/*
 * Makes the database alias usable before the tables are opened: a missing alias is added, and one
 * whose directory lacks the program's tables can have them laid out once the user agrees. The
 * engine session holds the alias, and the functions share it through there, AliasDirectory reading
 * the path that CheckAliasDirectory judges. RunAliasCheck is the one that initialises the engine,
 * so the directory check comes after it.
 */
#include "aliascheck.h"

#include "application.h"
#include "datapath.h"

#include "engine/database.h"
#include "engine/direct.h"

#include <QCoreApplication>
#include <QDir>

namespace app {

void RunAliasCheck(TKorvelApplication& app)
{
    engine::initEngine();
    const QString name = QString::fromLatin1(labels::kAliasName);
    if (engine::Session().IsAlias(name))
        return;
    engine::Session().AddStandardAlias(name, app.ProgramDirectory(), QStringLiteral("PARADOX"));
    app.ShowNotice(QCoreApplication::translate("AliasCheck", "BDE Alias Added"),
                   QCoreApplication::translate("AliasCheck", "The database alias \"%1\" was added; the program keeps its tables in %2.")
                       .arg(name, QDir::toNativeSeparators(app.ProgramDirectory())));
}

QString AliasDirectory()
{
    // Parameters come as name=value entries: "PATH=/data/korvel" gives "/data/korvel". The first
    // match counts.
    const QString prefix = QStringLiteral("PATH=");
    for (const QString& entry : engine::Session().GetAliasParams(QString::fromLatin1(labels::kAliasName)))
        if (entry.startsWith(prefix, Qt::CaseInsensitive))
            return entry.mid(prefix.size());
    return {};
}

bool CheckAliasDirectory(TKorvelApplication& app)
{
    // An alias without a PATH leaves no directory to judge, so it passes like a good one.
    const QString directory = AliasDirectory();
    if (directory.isEmpty() || HoldsProgramTables(directory))
        return true;
    const QString shown = QDir::toNativeSeparators(directory);
    const QString text =
        QCoreApplication::translate("AliasCheck", "The database alias \"%1\" points at %2, which holds none of the program's tables.")
            .arg(QString::fromLatin1(labels::kAliasName), shown);
    const QString detail =
        QCoreApplication::translate("AliasCheck", "\"Lay Out Folder\" puts the report repository, the empty label table and a sample log "
                       "there, as korvel-setup %1 does. To keep the tables elsewhere instead, change the "
                       "alias's PATH in %2 and start the program again.")
            .arg(shown, QDir::toNativeSeparators(engine::Session().ConfigFileName()));
    if (!app.Prompts().Ask(app.Title(), text, detail, QCoreApplication::translate("AliasCheck", "Lay Out Folder")))
        return false;
    // A failure here throws past the return, so true is answered only after the layout succeeded.
    LayOutDataDirectory(directory);
    return true;
}

}  // namespace app
