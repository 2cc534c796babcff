// The name and folder a report's PDF is offered under.
#include "report/devices/exportname.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Characters such as a slash, colon or question mark each become a dash, runs of spaces shrink to
// one, and outer spaces and leading dots go. "///" therefore still gives a name, "---", while an
// empty title falls back to "Report".
TEST(PdfExportName, IsTheTitleAsAFileName)
{
    const struct {
        const char* title;
        const char* file;
    } cases[] = {
        {"QSL Labels 3x10", "QSL Labels 3x10.pdf"},
        {"log Book", "log Book.pdf"},
        {"Band/Mode: 2024?", "Band-Mode- 2024-.pdf"},
        {"  two   spaces  ", "two spaces.pdf"},
        {"..hidden", "hidden.pdf"},
        {"", "Report.pdf"},
        {"///", "---.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(devices::PdfFileNameFor(QString::fromUtf8(c.title)), QString::fromUtf8(c.file)) << c.title;
}

// The folder starts as the documents folder (home without one), then is the
// last folder written to for as long as it exists.
TEST(PdfExportName, TheFolderIsTheLastOneWhileItExists)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The environment belongs to the whole process, so the old values are kept to be put back at
    // the end.
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    // Asked for only after HOME has changed, so that the answer lies inside the temporary folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    EXPECT_EQ(devices::PdfExportFolder(), QFileInfo(documents).isDir() ? documents : QDir::homePath());
    ASSERT_TRUE(QDir().mkpath(documents));
    EXPECT_EQ(devices::PdfExportFolder(), documents);

    const QString elsewhere = home.filePath(QStringLiteral("qsl/2024"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // Takes the path of the written PDF and remembers its folder. The PDF itself does not exist
    // here; only the folder has to.
    devices::RememberPdfExportFolder(elsewhere + QStringLiteral("/log Book.pdf"));
    EXPECT_EQ(devices::PdfExportFolder(), elsewhere);
    ASSERT_TRUE(QDir(elsewhere).removeRecursively());
    EXPECT_EQ(devices::PdfExportFolder(), documents) << "a folder since removed is not offered";

    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

}  // namespace
