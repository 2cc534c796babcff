// korvel-setup DIR [--force]: lays the program's data tables in DIR.
#include "datadir.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "usage: korvel-setup DIR [--force]\n";
        return 2;
    }
    try {
        const TSetUpResult result = SetUpDataDirectory(args.front(), force);
        QTextStream out(stdout);
        for (const QString& name : result.Created)
            out << "created " << name << '\n';
        for (const QString& name : result.Kept)
            out << "kept " << name << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "korvel-setup: " << e.what() << '\n';
        return 1;
    }
}
