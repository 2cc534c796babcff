// The real program on a private X server: from "Reporter" to the report
// explorer, and a stored report previewed from there.
#include "datadir.h"
#include "harwick.h"
#include "shots.h"

#include "reporting/logbook.h"

#include "engine/database.h"
#include "engine/table.h"
#include "report/model/dataview.h"
#include "report/model/report.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Stores the log book layout, as `adjust` changes it, in the item table as
// "log Book" at the top level.
void storeLogBook(const QString& dataDir, const std::function<void(TppReport&)>& adjust = {})
{
    const std::unique_ptr<TppReport> logBook = reporting::CreateLogBookReport(nullptr);
    if (adjust)
        adjust(*logBook);
    engine::TTable items;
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
    engine::TTable folders;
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

// A data directory with the repository, 30 contacts of "Harwick" and the
// log book stored (changed by `adjust`), under a scratch configuration.
struct PreviewRun {
    explicit PreviewRun(const std::function<void(TppReport&)>& adjust = {})
    {
        EXPECT_TRUE(config.isValid() && data.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        korvelsetup::SetUpDataDirectory(data.path(), false);
        engine::Session().AddStandardAlias(QStringLiteral("korvel"), data.path(), QStringLiteral("PARADOX"));
        harwick::writeContacts(data.path(), 30);
        harwick::addAlias(data.path());
        storeLogBook(data.path(), adjust);
    }

    // Runs the explorer script; its exit code, the output in `output`.
    int run(const QString& shotsName, const QString& search = {}, bool cancel = false)
    {
        shots = shotsFolder(QStringLiteral(KORVEL_E2E_OUTPUT), shotsName);
        // No screenshot of an earlier run may stand in for this one's.
        QDir(shots).removeRecursively();
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{QStringLiteral(KORVEL_REPORTER_PROGRAM),
                              QDir(data.path()).filePath(QStringLiteral("logSample.db")), shots};
        if (!search.isEmpty() || cancel)
            arguments << search;
        if (cancel)
            arguments << QStringLiteral("cancel");
        process.start(QStringLiteral(KORVEL_EXPLORER_SCRIPT), arguments);
        EXPECT_TRUE(process.waitForFinished(180000));
        output = QString::fromLocal8Bit(process.readAll());
        return process.exitCode();
    }

    QImage shot(const QString& name) const { return QImage(QDir(shots).filePath(name + QStringLiteral(".png"))); }

    QTemporaryDir config, data;
    QString shots, output;
};

TEST(RealExplorer, ReporterOpensTheExplorerAndAStoredReportPreviews)
{
    PreviewRun preview;
    ASSERT_EQ(preview.run(QStringLiteral("explorer")), 0) << preview.output.toStdString();
    const QTemporaryDir& data = preview.data;

    // The preview shows a page with print on it, not an empty window.
    const QImage page = preview.shot(QStringLiteral("preview"));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(inkPercent(page), 5.0);

    // The labels were built and the explorer closed normally.
    engine::TTable labels;
    labels.SetDatabaseName(data.path());
    labels.SetTableName(QStringLiteral("QSLLabels.DB"));
    labels.Open();
    EXPECT_GT(labels.RecordCount(), 0);
}

TEST(RealExplorer, AnAutoSearchAsksItsValueBeforeThePreviewAndTheValueChoosesTheRows)
{
    // The log book searches the calls from a value asked at each preview.
    PreviewRun preview([](TppReport& report) {
        auto* view = qobject_cast<TdaQueryDataView*>(report.DataModule()->DataViews().first());
        ASSERT_TRUE(view && view->SQL());
        QStringList text = view->SQL()->SQLText();
        text << QStringLiteral("WHERE Contacts.Callsign >= ?");
        view->SQL()->setSQLText(text);
        auto* from = new TdaCriteria;
        from->setTableSQLAlias(QStringLiteral("Contacts"));
        from->setFieldName(QStringLiteral("Callsign"));
        from->setOperator(model::dacoGreaterOrEqual);
        from->setValues({QStringLiteral("K000")});
        from->setAutoSearch(true);
        view->SQL()->AddChild(from);
    });
    ASSERT_EQ(preview.run(QStringLiteral("autosearch"), QStringLiteral("K025")), 0) << preview.output.toStdString();
    ASSERT_FALSE(preview.shot(QStringLiteral("search")).isNull());
    // Five contacts of thirty: a page with far less print than the full one.
    const QImage page = preview.shot(QStringLiteral("preview"));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(inkPercent(page), 1.0);
}

// A report whose query takes minutes: its wait window shows over the
// preview, its Cancel stops the query, the error box says why, and the
// explorer is there to go on.
TEST(RealExplorer, ASlowQueryIsCancelledInItsWaitWindow)
{
    PreviewRun preview([](TppReport& report) {
        auto* view = qobject_cast<TdaQueryDataView*>(report.DataModule()->DataViews().first());
        ASSERT_TRUE(view && view->SQL());
        QStringList text = view->SQL()->SQLText();
        text << QStringLiteral("WHERE Contacts.Callsign <> (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                               "FROM c WHERE n < 1000000000) SELECT max(n) FROM c)");
        view->SQL()->setSQLText(text);
    });
    ASSERT_EQ(preview.run(QStringLiteral("querycancel"), {}, true), 0) << preview.output.toStdString();
    // The wait window and the error box have print on them.
    for (const char* shot : {"wait", "cancelled", "explorer-after"}) {
        const QImage image = preview.shot(QString::fromLatin1(shot));
        ASSERT_FALSE(image.isNull()) << shot;
        EXPECT_GT(inkPercent(image), 1.0) << shot;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
