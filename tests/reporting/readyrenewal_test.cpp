// Ready label reports of an existing repository renewed where they are still
// exactly as an earlier set-up stored them, and nowhere else.
#include "reporting/labelreport.h"

#include "datadir.h"
#include "readyreports.h"

#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/report.h"
#include "report/repository/repository.h"

#include "engine/datasource.h"
#include "engine/table.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Bytes for one item of a repository come from a kept sample of the earlier layout, from that
// sample with a caption changed, or from the layout this build makes. The tests save them into a
// freshly set-up temporary directory, run the renewal and read the item back. The first test works
// without a repository: it checks that the SHA-256 of each stored form is among the known hashes.
// The last one runs the set-up program itself in place of the function.
QByteArray earlier3x10()
{
    QFile f(QStringLiteral(KORVEL_REPORTING_TEST_DATA "/ready-3x10-earlier.txt"));
    // EXPECT and not ASSERT, which returns without a value and would not compile here. If the file
    // cannot be opened, the failure is recorded and the result is empty.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QString sha256(const QByteArray& bytes)
{
    // toHex() writes lower-case digits and contains() minds the case, so the known hashes have to
    // be in lower case as well.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QList<reporting::ReadyLabelReport> allReady()
{
    return reporting::ReadyLabelReports() + reporting::BureauLabelReports();
}

// Builds the layout anew on each call, as text or as binary. A name that no ready report has
// records a failure and gives empty bytes.
QByteArray current(const QString& name, bool text)
{
    for (const reporting::ReadyLabelReport& ready : allReady())
        if (ready.Name == name) {
            TppReport report;
            reporting::BuildReadyLabelLayout(report, ready);
            return text ? report.SaveToText() : report.SaveToBinary();
        }
    ADD_FAILURE() << "no ready report " << name.toStdString();
    return {};
}

// The repository of a data directory, opened as the explorer opens it.
struct Repository {
    explicit Repository(const QString& dir)
        : repository(pipeline(dir, "rbFolder.db"), pipeline(dir, "rbItem.DB"), {}, {})
    {
    }
    TppBDEPipeline* pipeline(const QString& dir, const char* name)
    {
        auto* table = new engine::TTable(&owner);
        // Directory and table name have to be set before Open(), which uses them to find the
        // table.
        table->SetDatabaseName(dir);
        table->SetTableName(QString::fromLatin1(name));
        table->Open();
        auto* source = new engine::TDataSource(&owner);
        source->SetDataSet(table);
        auto* p = new TppBDEPipeline(&owner);
        p->setDataSource(source);
        return p;
    }
    static repository::TppItemKey key(const char* name) { return {1, repository::kReport, QLatin1String(name)}; }
    // Declared before `repository` for a reason: members are made in this order, and the
    // constructor's pipeline() calls already give `owner` their tables. It is also destroyed last,
    // so the pipelines outlive the repository that uses them.
    QObject owner;
    repository::TppRepository repository;
};

// The earlier 3 x 10 layout with one caption changed, as a user may have.
QByteArray edited(const QByteArray& layout)
{
    TppReport report;
    report.LoadFromBytes(layout);
    // The cast gives null for anything but a label, which is then passed over. The edit needs a
    // caption "To Radio" in the detail band; without one the layout would come back with no edit.
    for (TppCustomComponent* c : report.FindBand<TppDetailBand>()->Objects())
        if (auto* label = qobject_cast<TppLabel*>(c); label && label->Caption() == QLatin1String("To Radio"))
            label->setCaption(QStringLiteral("An"));
    return report.SaveToText();
}

TEST(ReadyRenewal, TheEarlierLayoutIsRecognisedInBothStoredForms)
{
    const QByteArray text = earlier3x10();
    TppReport loaded;
    loaded.LoadFromBytes(text);
    const QStringList known = reporting::StoredReadyLayoutHashes(QStringLiteral("QSL Labels 3x10"));
    EXPECT_TRUE(known.contains(sha256(text)));
    // The sample is text, so its binary form is made by loading and saving it. The binary writer
    // must therefore give the same bytes each time for the same report.
    EXPECT_TRUE(known.contains(sha256(loaded.SaveToBinary())));
    // The current layouts are recorded too, so that the next change of them
    // still recognises what this set-up stores.
    for (const reporting::ReadyLabelReport& ready : allReady())
        for (bool form : {true, false})
            EXPECT_TRUE(reporting::StoredReadyLayoutHashes(ready.Name).contains(sha256(current(ready.Name, form))))
                << ready.Name.toStdString() << (form ? " text" : " binary")
                << ": add the hash of the new ready layout to the stored layouts";
}

TEST(ReadyRenewal, RenewsOnlyWhatSetUpStoredAndLeavesAnEditedReport)
{
    struct Case {
        const char* name;
        QByteArray stored;  // in the 3 x 10 item
        bool renewed;
    };
    // Exact bytes decide: a single line break more makes another hash and counts as an edit. The
    // current layout's hash is known too, yet that item must not be reported as renewed.
    const QList<Case> cases{
        {"as an earlier set-up stored it", earlier3x10(), true},
        {"edited by its user", edited(earlier3x10()), false},
        {"as this set-up stores it", current(QStringLiteral("QSL Labels 3x10"), true), false},
        {"one byte more", earlier3x10() + "\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        korvelsetup::SetUpDataDirectory(dir.path(), false, korvelsetup::ReadyReportsSeed(dir.path()));
        // An edited neighbour in the same repository, which has to stay as it is even when the 3 x
        // 10 item is renewed.
        const QByteArray other = edited(current(QStringLiteral("QSL Labels 3x7"), true));
        {
            // The inner scope destroys the repository and its tables before the renewal opens the
            // same directory.
            Repository r(dir.path());
            r.repository.SaveTemplate(Repository::key("QSL Labels 3x10"), c.stored);
            r.repository.SaveTemplate(Repository::key("QSL Labels 3x7"), other);
        }
        const QStringList renewed = korvelsetup::RenewReadyReports(dir.path());
        // The whole list is compared, so a renewal reported for some other ready report fails the
        // case too.
        EXPECT_EQ(renewed, c.renewed ? QStringList{QStringLiteral("QSL Labels 3x10")} : QStringList{});
        Repository r(dir.path());
        EXPECT_EQ(r.repository.LoadTemplate(Repository::key("QSL Labels 3x10")),
                  c.renewed ? current(QStringLiteral("QSL Labels 3x10"), true) : c.stored);
        EXPECT_EQ(r.repository.LoadTemplate(Repository::key("QSL Labels 3x7")), other);
        EXPECT_TRUE(korvelsetup::RenewReadyReports(dir.path()).isEmpty()) << "a second run renews nothing";
    }
}

TEST(ReadyRenewal, KorvelSetupRenewsAKeptRepositoryAndSaysSo)
{
    QTemporaryDir dir;
    korvelsetup::SetUpDataDirectory(dir.path(), false, korvelsetup::ReadyReportsSeed(dir.path()));
    {
        Repository r(dir.path());
        r.repository.SaveTemplate(Repository::key("QSL Labels 3x10"), earlier3x10());
    }
    QProcess setup;
    setup.start(QStringLiteral(KORVEL_SETUP_PROGRAM), {dir.path()});
    // ASSERT, because exit code and output mean nothing until the program has ended; it gets one
    // minute.
    ASSERT_TRUE(setup.waitForFinished(60000));
    EXPECT_EQ(setup.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(setup.readAllStandardOutput()).contains(QStringLiteral("renewed QSL Labels 3x10\n")));
    Repository r(dir.path());
    // Reads the item back, so that the printed line alone does not pass for a renewal.
    EXPECT_EQ(r.repository.LoadTemplate(Repository::key("QSL Labels 3x10")), current(QStringLiteral("QSL Labels 3x10"), true));
}

}  // namespace
