// What `cmake --install` lays down: the program and the tools, a man page for
// each, the desktop entry and the icon in the hicolor theme.
#include "support.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

namespace {

// Each of these must answer --version and --help and have a man page. The main program is left out
// because it is only checked for being executable and having a page, not run.
const char* const kTools[] = {"korvel-setup", "korvel-labels", "paradox-dump", "report-print", "loggen"};

// All tests of the suite share one installed prefix, built before the first and deleted after the
// last, so a test must leave the tree as it found it.
class Installed : public testing::Test {
protected:
    static void SetUpTestSuite() { prefix = new InstalledPrefix; }
    static void TearDownTestSuite() { delete prefix; }
    // A failed installation stops each test here with its own message, instead of showing up as a
    // string of absent files.
    void SetUp() override { ASSERT_TRUE(prefix->ok()) << prefix->failure().toStdString(); }

    static QString file(const QString& relative) { return prefix->path(relative); }
    static InstalledPrefix* prefix;
};

InstalledPrefix* Installed::prefix = nullptr;

// Reads the key=value lines into one map, splitting at the first equals sign, so a value may
// contain more of them. Group headings and blank lines have none and are skipped. Groups aren't
// kept apart: a key repeated in a later group replaces the earlier value. A file that can't be
// opened gives an empty map.
std::map<QString, QString> desktopEntry(const QString& path)
{
    QFile f(path);
    std::map<QString, QString> keys;
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            keys[QString::fromUtf8(line.left(equals))] = QString::fromUtf8(line.mid(equals + 1));
    }
    return keys;
}

TEST_F(Installed, ProgramAndToolsRunFromThePrefix)
{
    QStringList programs{QStringLiteral("korvel-reporter")};
    for (const char* tool : kTools)
        programs << QString::fromLatin1(tool);
    for (const QString& program : programs) {
        const QFileInfo binary(file("bin/" + program));
        EXPECT_TRUE(binary.isExecutable()) << program.toStdString();
    }
    for (const char* tool : kTools) {
        const ProcessRun run = runProcess(file(QStringLiteral("bin/%1").arg(QLatin1String(tool))), {QStringLiteral("--version")});
        EXPECT_EQ(run.exitCode, 0) << tool;
        // The output must be exactly one line, the tool's name, a space and the version, with
        // nothing before or after it.
        EXPECT_EQ(run.out, QStringLiteral("%1 %2\n").arg(QLatin1String(tool), QLatin1String(KORVEL_VERSION)));
    }
}

// Each tool's man page renders without a warning and names every option
// that the tool's --help lists.
TEST_F(Installed, EveryToolHasAManPageWithEveryOption)
{
    for (const char* tool : kTools) {
        const QString page = file(QStringLiteral("share/man/man1/%1.1").arg(QLatin1String(tool)));
        ASSERT_TRUE(QFileInfo::exists(page)) << tool;
        const ProcessRun rendered = runProcess(QStringLiteral("groff"),
                                               {QStringLiteral("-man"), QStringLiteral("-Tascii"), QStringLiteral("-ww"), page});
        ASSERT_TRUE(rendered.finished) << "groff is needed to check man pages";
        // The -ww option turns on all of groff's warnings, and they go to standard error, so empty
        // error output means a clean rendering.
        EXPECT_EQ(rendered.err, QString()) << tool;
        // Terminal output may print bold by overstriking, a letter, a backspace and the letter
        // again. Dropping each character that a backspace follows leaves plain text to search. The
        // \b is a real backspace character here, since C++ resolves it before the pattern is
        // compiled; it is not a word boundary.
        const QString text = QString(rendered.out).remove(QRegularExpression(QStringLiteral(".\b")));
        // Justified text may widen the blanks of the NAME line.
        const QRegularExpression nameLine(QRegularExpression::escape(QLatin1String(tool)) + QStringLiteral("\\s+-\\s"));
        EXPECT_TRUE(text.contains(nameLine)) << tool << ": no NAME line";

        const ProcessRun help = runProcess(file(QStringLiteral("bin/%1").arg(QLatin1String(tool))), {QStringLiteral("--help")});
        // Takes only long options that open a line after exactly two spaces; a line such as "  -h,
        // --help" would not count.
        const QRegularExpression option(QStringLiteral("^  (--[a-z-]+)"), QRegularExpression::MultilineOption);
        int options = 0;
        for (auto it = option.globalMatch(help.out); it.hasNext(); ++options) {
            const QString name = it.next().captured(1);
            EXPECT_TRUE(text.contains(name)) << tool << "'s man page lacks " << name.toStdString();
        }
        // Guards the loop above: if the help layout changed and nothing matched, no option would
        // be checked and the test would pass emptily.
        EXPECT_GE(options, 2) << tool << ": --help lists no options";
    }
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("share/man/man1/korvel-reporter.1"))));
}

TEST_F(Installed, DesktopEntryStartsTheProgramWithItsIcon)
{
    const QString entry = file(QStringLiteral("share/applications/korvel-reporter.desktop"));
    const auto keys = desktopEntry(entry);
    // The lookups below use at(), which throws for an absent key, so an unreadable file is
    // reported here by its path first.
    ASSERT_FALSE(keys.empty()) << entry.toStdString();
    EXPECT_EQ(keys.at(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(keys.at(QStringLiteral("Name")), QStringLiteral("Korvel Reporter"));
    // The whole Exec value is taken as a file name under bin, so adding arguments or a field code
    // to it would fail this check.
    EXPECT_TRUE(QFileInfo(file("bin/" + keys.at(QStringLiteral("Exec")))).isExecutable());
    const QString icon = keys.at(QStringLiteral("Icon"));
    // Icon holds a bare name without path or extension, and both files must carry it.
    EXPECT_TRUE(QFileInfo::exists(file("share/icons/hicolor/32x32/apps/" + icon + ".png")));
    EXPECT_TRUE(QFileInfo::exists(file("share/icons/hicolor/scalable/apps/" + icon + ".svg")));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (scripts/setup installs it)";
    const ProcessRun valid = runProcess(validator, {entry});
    EXPECT_EQ(valid.exitCode, 0) << valid.out.toStdString() << valid.err.toStdString();
    // A remark printed along with exit code 0 counts as a failure too.
    EXPECT_EQ(valid.out + valid.err, QString());
}

// The theme's PNG is the window's own icon, pixel for pixel; the SVG is a
// square drawing.
TEST_F(Installed, IconsAreTheWindowsIcon)
{
    const QImage png(file(QStringLiteral("share/icons/hicolor/32x32/apps/korvel-reporter.png")), "PNG");
    const QImage xpm(QStringLiteral(KORVEL_SOURCE_DIR "/app/resources/korvel.xpm"), "XPM");
    ASSERT_FALSE(xpm.isNull());
    // An absent or unreadable PNG loads as a null image of size 0x0 and is caught here.
    ASSERT_EQ(png.size(), QSize(32, 32));
    // The two file types may load in different pixel formats, so both are brought to one before
    // comparing.
    EXPECT_EQ(png.convertToFormat(QImage::Format_ARGB32), xpm.convertToFormat(QImage::Format_ARGB32));

    QFile svg(file(QStringLiteral("share/icons/hicolor/scalable/apps/korvel-reporter.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("svg"));
    EXPECT_EQ(xml.attributes().value(QStringLiteral("viewBox")), QStringLiteral("0 0 32 32"));
    // Errors surface only as far as the reader has got, so the whole file is read before asking
    // for them; the loop also ends at an error.
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

}  // namespace
