// The real program on a private X server: from "Reporter" to the report
// explorer, and a stored report previewed from there.
#include "datadir.h"
#include "harwick.h"

#include "reporting/logbook.h"

#include "engine/database.h"
#include "engine/table.h"
#include "report/model/report.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stores the log book layout in the item table as "log Book" at the top level.
void storeLogBook(const QString& dataDir)
{
    const std::unique_ptr<TppReport> logBook = reporting::CreateLogBookReport(nullptr);
    TTable items;
    items.SetDatabaseName(dataDir);
    items.SetTableName(QStringLiteral("rbItem.DB"));
    items.Open();
    items.Append();
    items.FieldByName(QStringLiteral("FolderId"))->SetAsInteger(0);
    items.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("log Book"));
    items.FieldByName(QStringLiteral("ItemType"))->SetAsInteger(1);
    const QByteArray layout = logBook->SaveToText();
    items.FieldByName(QStringLiteral("Size"))->SetAsInteger(layout.size());
    items.FieldByName(QStringLiteral("Modified"))->SetAsDateTime(QDateTime::currentDateTime());
    items.FieldByName(QStringLiteral("Template"))->SetAsString(QString::fromUtf8(layout));
    items.Post();
    items.Close();

    // A folder with a sub-folder beside it, as a user's repository has them.
    TTable folders;
    folders.SetDatabaseName(dataDir);
    folders.SetTableName(QStringLiteral("rbFolder.db"));
    folders.Open();
    for (const auto& [name, parent] : {std::pair{"QSL cards", 0}, {"Bureau", 1}}) {
        folders.Append();
        folders.FieldByName(QStringLiteral("Name"))->SetAsString(QString::fromLatin1(name));
        folders.FieldByName(QStringLiteral("ParentId"))->SetAsInteger(parent);
        folders.Post();
    }
    folders.Close();
}

// How much of the picture is not the most common colour, in per cent.
double inkPercent(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            ++counts[image.pixel(x, y)];
    int most = 0, total = 0;
    for (int c : std::as_const(counts)) {
        most = std::max(most, c);
        total += c;
    }
    return total ? 100.0 * (total - most) / total : 0;
}

TEST(RealExplorer, ReporterOpensTheExplorerAndAStoredReportPreviews)
{
    QTemporaryDir config, data;
    ASSERT_TRUE(config.isValid() && data.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    SetUpDataDirectory(data.path(), false);
    Session().AddStandardAlias(QStringLiteral("korvel"), data.path(), QStringLiteral("PARADOX"));
    harwick::writeContacts(data.path(), 30);
    harwick::addAlias(data.path());
    storeLogBook(data.path());

    const QString shots = QDir(QStringLiteral(KORVEL_E2E_OUTPUT)).filePath(QStringLiteral("explorer"));
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral(KORVEL_EXPLORER_SCRIPT),
              {QStringLiteral(KORVEL_REPORTER_PROGRAM), QDir(data.path()).filePath(QStringLiteral("logSample.db")), shots});
    ASSERT_TRUE(run.waitForFinished(180000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    ASSERT_EQ(run.exitCode(), 0) << output.toStdString();

    // The preview shows a page with print on it, not an empty window.
    const QImage preview(QDir(shots).filePath(QStringLiteral("preview.png")));
    ASSERT_FALSE(preview.isNull());
    EXPECT_GT(inkPercent(preview), 5.0);

    // The labels were built and the explorer closed normally.
    TTable labels;
    labels.SetDatabaseName(data.path());
    labels.SetTableName(QStringLiteral("QSLLabels.DB"));
    labels.Open();
    EXPECT_GT(labels.RecordCount(), 0);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
