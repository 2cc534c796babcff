// The real program on a private X server, through the designer: the ready
// label report opened from the explorer, a label and a data text placed
// and bound, saved, reopened, previewed and written to PDF.
#include "laiddata.h"
#include "shots.h"

#include "engine/database.h"
#include "engine/table.h"
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/report.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The stored layout of a report of the "QSL Labels" folder (the first
// folder korvel-setup lays), read from the item table.
QByteArray storedLayout(const QString& dataDir, const QString& name)
{
    engine::TTable items;
    items.SetDatabaseName(dataDir);
    items.SetTableName(QStringLiteral("rbItem.DB"));
    items.Open();
    QByteArray layout;
    if (items.Locate(QStringLiteral("FolderId;Name"), QVariantList{1, name}))
        layout = items.FieldByName(QStringLiteral("Template"))->AsString().toUtf8();
    items.Close();
    return layout;
}

// The values of one field over every record of a table, sorted.
QStringList columnOf(const QString& dataDir, const QString& tableName, const QString& field)
{
    engine::TTable table;
    table.SetDatabaseName(dataDir);
    table.SetTableName(tableName);
    table.Open();
    QStringList values;
    for (table.First(); !table.Eof(); table.Next())
        values.append(table.FieldByName(field)->AsString());
    table.Close();
    values.sort();
    return values;
}

TEST(RealDesigner, AReportOpenedFromTheExplorerGetsALabelAndABoundTextSavedReopenedAndPrinted)
{
    QTemporaryDir config, data;
    ASSERT_NO_FATAL_FAILURE(layDataDirectory(config, data));

    const QString shots = shotsFolder(QStringLiteral(KORVEL_E2E_OUTPUT), QStringLiteral("designer"));
    QDir(shots).removeRecursively();
    QDir().mkpath(shots);
    const QString caption = QStringLiteral("Via bureau");
    const QString pdf = QDir(shots).filePath(QStringLiteral("labels.pdf"));
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("sh"), {QStringLiteral(KORVEL_DESIGNER_SCRIPT), QStringLiteral(KORVEL_REPORTER_PROGRAM),
                                     QDir(data.path()).filePath(QStringLiteral("logSample.db")), shots, caption,
                                     QStringLiteral("Call"), pdf});
    ASSERT_TRUE(run.waitForFinished(300000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    for (const char* line : {"designer: shown\n", "placed\n", "saved and closed\n", "reopened\n", "pdf: written\n",
                             "closed\n"})
        EXPECT_TRUE(output.contains(QLatin1String(line))) << line << output.toStdString();

    // The repository holds the two new components in the detail band, the
    // data text on the report's own data view, and no longer the country.
    TppReport stored;
    stored.LoadFromBytes(storedLayout(data.path(), QStringLiteral("QSL Labels 3x10")));
    const TppDetailBand* detail = stored.FindBand<TppDetailBand>();
    ASSERT_NE(detail, nullptr);
    const TppLabel* label = nullptr;
    const TppDBText* text = nullptr;
    bool country = false;
    for (TppCustomComponent* c : detail->Objects()) {
        if (auto* l = qobject_cast<TppLabel*>(c); l && l->Caption() == caption)
            label = l;
        if (auto* t = qobject_cast<TppDBText*>(c)) {
            country = country || t->DataField() == QStringLiteral("Country");
            if (t->Name() == QStringLiteral("ppDBText1"))
                text = t;
        }
    }
    ASSERT_NE(label, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(country);
    EXPECT_EQ(text->DataField(), QStringLiteral("Call"));
    ASSERT_NE(stored.DataPipeline(), nullptr);
    EXPECT_EQ(text->DataPipeline(), stored.DataPipeline());
    // Both sit in the row the country left, side by side.
    EXPECT_EQ(label->mmTop(), text->mmTop());
    EXPECT_LT(label->mmLeft() + label->mmWidth(), text->mmLeft() + 1);

    // Every label of the PDF carries the caption with its record's call
    // beside it, whole as the companion holds it: one per label record.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QStringList calls;
    const QRegularExpression beside(QRegularExpression::escape(caption) + QStringLiteral("\\s+(\\S+)"));
    for (auto it = beside.globalMatch(printed); it.hasNext();)
        calls.append(it.next().captured(1));
    calls.sort();
    const QStringList records = columnOf(data.path(), QStringLiteral("QSLLabelInfo.DB"), QStringLiteral("Call"));
    EXPECT_EQ(records.size(), columnOf(data.path(), QStringLiteral("QSLLabels.DB"), QStringLiteral("Call")).size());
    EXPECT_GT(records.size(), 3);
    EXPECT_EQ(calls.join(u' ').toStdString(), records.join(u' ').toStdString());
}

}  // namespace
