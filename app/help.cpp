/*
 * Builds the two help windows and the texts they show. Each request first looks among the owner's
 * children for an open window of the same object name and raises it; otherwise a new one is made,
 * filled and shown without blocking. Closing a window deletes it, so nothing has to be kept
 * between requests. The how-to page is cut out of the README held in the program's resources.
 */
#include "help.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <sqlite3.h>
#include <zint.h>

namespace app {

namespace {

const char kHowToHeading[] = "## How to print QSL labels";

// zint gives its version as one number: 21102 is 2.11.2.
QString zintVersion()
{
    // For 21102, 21102 / 100 is 211 and its last two digits give the 11; the last two digits of
    // the whole number give the 2.
    const int v = ZBarcode_Version();
    return QStringLiteral("%1.%2.%3").arg(v / 10000).arg(v / 100 % 100).arg(v % 100);
}

// One window of each kind per owner: a second request raises the first.
QDialog* reuse(QWidget* owner, const QString& name)
{
    // Without an owner there is nowhere to search, so a new window is made each time. A null
    // result tells the caller to build one.
    auto* open = owner ? owner->findChild<QDialog*>(name, Qt::FindDirectChildrenOnly) : nullptr;
    if (open) {
        open->show();
        open->raise();
        open->activateWindow();
    }
    return open;
}

QDialog* makeHelpWindow(QWidget* owner, const QString& name, const QString& title)
{
    auto* dialog = new QDialog(owner);
    // This name is what reuse() searches for, so each kind of window needs its own.
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

void finish(QDialog* dialog, QVBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button has the reject role, so it arrives as rejected; close() then triggers the
    // deletion set in makeHelpWindow.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    dialog->show();
}

}  // namespace

QString HowToPrintSection(const QString& readme)
{
    const qsizetype start = readme.indexOf(QLatin1String(kHowToHeading));
    // The heading must begin a line: in "### How to print QSL labels" the match is preceded by
    // "#", and the result is empty.
    if (start < 0 || (start > 0 && readme[start - 1] != QLatin1Char('\n')))
        return {};
    // The space after the two signs keeps "### " subheadings inside the section.
    static const QRegularExpression next(QStringLiteral("\n## "));
    const qsizetype end = readme.indexOf(next, start + 1);
    // A length of -1 takes everything to the end, for a section that is the last. Otherwise the
    // newline before the next heading is included and trimmed off.
    return readme.mid(start, end < 0 ? -1 : end - start + 1).trimmed();
}

QString AboutText()
{
    // The versions of Qt, SQLite and zint are asked of the libraries at run time, so they name the
    // ones loaded; the program's own is fixed when it is built.
    return QCoreApplication::translate("Help", 
               "<h3>Korvel Reporter %1</h3>"
               "<p>QSL labels and reports from a Korvel logbook.</p>"
               "<p>It is built on these, each under its own licence:</p>"
               "<ul>"
               "<li>Qt %2, under the GNU Lesser General Public License version 3</li>"
               "<li>SQLite %3, in the public domain</li>"
               "<li>zint %4 (barcodes), under the BSD 3-clause licence</li>"
               "<li>the label stocks of glabels-data, under the GNU General Public License "
               "version 2 or later,<br>read from %5</li>"
               "</ul>")
        .arg(QStringLiteral(KORVEL_VERSION), QString::fromLatin1(qVersion()), QString::fromLatin1(sqlite3_libversion()),
             zintVersion(), QStringLiteral("/usr/share/libglabels-3.0/templates"));
}

void ShowAboutBox(QWidget* owner)
{
    const QString name = QStringLiteral("AboutBox");
    if (reuse(owner, name))
        return;
    QDialog* dialog = makeHelpWindow(owner, name, QCoreApplication::translate("Help", "About Korvel Reporter"));
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QLabel(AboutText(), dialog);
    text->setObjectName(QStringLiteral("AboutText"));
    text->setTextFormat(Qt::RichText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    // The window keeps to the size its text needs and can't be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    finish(dialog, layout);
}

void ShowHowToPrint(QWidget* owner)
{
    const QString name = QStringLiteral("HowToPrint");
    if (reuse(owner, name))
        return;
    QDialog* dialog = makeHelpWindow(owner, name, QCoreApplication::translate("Help", "How to Print QSL Labels"));
    auto* layout = new QVBoxLayout(dialog);
    auto* page = new QTextBrowser(dialog);
    page->setObjectName(QStringLiteral("HowToText"));
    QFile readme(QStringLiteral(":/korvel/README.md"));
    readme.open(QIODevice::ReadOnly);
    page->setMarkdown(HowToPrintSection(QString::fromUtf8(readme.readAll())));
    layout->addWidget(page);
    // Only a starting size: this window can be resized, and the browser scrolls longer text.
    dialog->resize(560, 480);
    finish(dialog, layout);
}

}  // namespace app
