/*
 * Starts the engine, looks the alias up by name and, only when it is missing, adds it and shows a
 * notice.
 */
#include "aliascheck.h"

#include "application.h"

#include "engine/database.h"
#include "engine/direct.h"

void RunAliasCheck(TKorvelApplication& app)
{
    engine::initEngine();
    const QString name = QString::fromLatin1(kAliasName);
    if (Session().IsAlias(name))
        return;
    Session().AddStandardAlias(name, app.ProgramDirectory(), QStringLiteral("PARADOX"));
    app.ShowNotice(QStringLiteral("BDE Alias Added"));
}
