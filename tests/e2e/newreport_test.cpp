// The real program on a private X server, from nothing to printed calls: a
// new report from the explorer, a data view over the label table made with
// the Query Wizard on the Data tab, the field Call dragged with the mouse
// from the view onto the detail band, and the Preview tab written to PDF.
#include "laiddata.h"
#include "shots.h"

#include "engine/database.h"
#include "engine/field.h"
#include "engine/table.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(RealNewReport, GetsAWizardViewOfTheLabelsAndPreviewsEveryCallInOrder)
{
    QTemporaryDir config, data;
    ASSERT_NO_FATAL_FAILURE(layDataDirectory(config, data));

    const QString shots = shotsFolder(QStringLiteral(KORVEL_E2E_OUTPUT), QStringLiteral("new-report"));
    QDir(shots).removeRecursively();
    QDir().mkpath(shots);
    const QString pdf = QDir(shots).filePath(QStringLiteral("calls.pdf"));
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("sh"), {QStringLiteral(KORVEL_NEW_REPORT_SCRIPT), QStringLiteral(KORVEL_REPORTER_PROGRAM),
                                     QDir(data.path()).filePath(QStringLiteral("logSample.db")), shots, pdf});
    ASSERT_TRUE(run.waitForFinished(300000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    for (const char* line : {"explorer: shown\n", "designer: shown\n", "wizard: shown\n", "view: made\n",
                             "field: dropped\n", "pdf: written\n"})
        EXPECT_TRUE(output.contains(QLatin1String(line))) << line << output.toStdString();

    // One line per record of the label table (filled by "Reporter"), its
    // call, in Call order: the view's rows, not one record, not the log's.
    engine::TTable labels;
    labels.SetDatabaseName(data.path());
    labels.SetTableName(QStringLiteral("QSLLabels.DB"));
    labels.Open();
    QStringList calls;
    for (labels.First(); !labels.Eof(); labels.Next())
        calls << labels.FieldByName(QStringLiteral("Call"))->AsString();
    ASSERT_GT(calls.size(), 3);
    std::sort(calls.begin(), calls.end());
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    QStringList printed;
    for (const QString& line : QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\n'))
        if (const QString call = line.trimmed().remove(u'\f'); !call.isEmpty())
            printed << call;
    EXPECT_EQ(printed.join(u' ').toStdString(), calls.join(u' ').toStdString());
}

}  // namespace
