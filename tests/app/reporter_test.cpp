// "Reporter" pressed in the main window: the labels of the chosen log, the
// explorer shown until the user closes it, the status line and the beep in
// their order, the error box on a failure, the wait cursor, and where the
// working copy goes when the alias points elsewhere.
#include "fixture.h"

#include "buildprogress.h"
#include "datadir.h"
#include "samplelog.h"
#include "startup.h"

#include "bureau/countryfile.h"
#include "engine/query.h"
#include "engine/table.h"
#include "labels/companion.h"
#include "labels/records.h"
#include "report/explorer/explorer.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <paradox/table.h>

#include <map>

using namespace app;

namespace {

// Presses the launch button of a started window and checks the complete run: the tables written to
// disk, the explorer that comes up, the status line and the counts, the error box or beep, and the
// wait cursor. The click returns only when the run is over, so modal windows are handled by a
// timer started before it. A log has to be chosen first, and the Reporter fixture does this in
// SetUp. Record counts are read from the table files themselves, not through the window's
// components. Further tests cover the progress window alone, an alias on another directory and the
// choice of a country file.
std::size_t recordsIn(const QString& table)
{
    return paradox::Table::open(table.toStdString()).info().recordCount;
}

class Reporter : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        window = startUp();
        ASSERT_NE(window, nullptr);
        shown.clear();
        // Gives every test a valid log and an enabled launch button; tests that need another log
        // choose again.
        choose(dataDir() + QStringLiteral("logSample.db"));
    }
    void choose(const QString& log)
    {
        // Captures the path by value, because the window keeps the runner after this call has
        // returned.
        window->SetOpenDialogRunner([log](QFileDialog&) { return std::optional<QString>(log); });
        window->Opent->click();
        // Ends only choose() when it fails, not the calling test.
        ASSERT_EQ(window->pnlStatusBar->text(), QStringLiteral("File Open Successful."));
    }
    // Presses "Reporter"; a modal window that comes up is noted and closed.
    // The watch belongs to the test, so it never outlives it.
    void press()
    {
        // Emptied first, so an empty title after the press means that no modal dialog was seen.
        explorerTitle.clear();
        QTimer watch;
        // Runs inside the event loop of the modal window, while the click below is still waiting
        // for that window to close.
        QObject::connect(&watch, &QTimer::timeout, [this] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible())
                return;
            explorerTitle = modal->windowTitle();
            // Taken before the close, since the program can change the status line once the
            // explorer is gone. press() does not empty this member, so it keeps its old value when
            // no window comes up.
            statusWhileShown = window->pnlStatusBar->text();
            modal->close();
        });
        // Has to start before the click; afterwards nothing would be left to close the explorer
        // and the test would hang.
        watch.start(20);
        window->btnLaunch->click();
    }

    std::unique_ptr<TmyEndUserSolution> window;
    QString explorerTitle;
    QString statusWhileShown;
};

TEST_F(Reporter, BuildsTheLabelsAndReportsTheExplorerAfterItCloses)
{
    // With the old copy gone, the record count below can only come from this build.
    QFile::remove(dataDir() + QStringLiteral("lb.DB"));
    press();
    EXPECT_EQ(explorerTitle, QStringLiteral("Report Explorer"));
    // Still the text of the file choice: success is reported after the explorer closes, not when
    // it opens.
    EXPECT_EQ(statusWhileShown, QStringLiteral("File Open Successful."));
    EXPECT_EQ(window->pnlStatusBar->text(), QStringLiteral("Explorer Launch Successful."));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(shown.empty()) << shown.front().Kind.toStdString() << ": " << shown.front().Text.toStdString();
    // The alias was added on the program's directory, so the copy is there.
    EXPECT_EQ(recordsIn(dataDir() + QStringLiteral("lb.DB")), korvelsetup::SampleLogRecords().size());
    EXPECT_GT(recordsIn(dataDir() + QStringLiteral("QSLLabels.DB")), 0u);
    // The run has to close the log again, since an open Table1 refuses the name of another log.
    EXPECT_FALSE(window->Table1->Active());
    // The query was read to its last record, and the label table is left with no edit or insert
    // pending.
    EXPECT_TRUE(window->wwQuery1->Eof());
    EXPECT_EQ(window->tbQSLLabels->State(), engine::TDataSetState::dsBrowse);
}

// Beside the status text, which stays as it is, the counts of the build: the
// QSOs of the working copy, the labels in the label table.
TEST_F(Reporter, TheCountsOfTheBuildShowBesideTheStatusText)
{
    EXPECT_TRUE(window->pnlCounts->text().isEmpty()) << "nothing built yet";
    press();
    ASSERT_EQ(window->pnlStatusBar->text(), QStringLiteral("Explorer Launch Successful."));
    // The expected numbers come from the files the build wrote, so the texts are checked against
    // the real result and not against fixed figures.
    const QString read = QString::number(recordsIn(dataDir() + QStringLiteral("lb.DB")));
    const QString written = QString::number(recordsIn(dataDir() + QStringLiteral("QSLLabels.DB")));
    const QString sentence = window->pnlCounts->toolTip();
    EXPECT_TRUE(sentence.startsWith(QStringLiteral("Read %1 QSOs, selected ").arg(read))) << sentence.toStdString();
    EXPECT_TRUE(sentence.contains(QStringLiteral("wrote %1 label records.").arg(written))) << sentence.toStdString();
    EXPECT_TRUE(window->pnlCounts->text().startsWith(read + QStringLiteral(" QSOs read")));
    EXPECT_TRUE(window->pnlCounts->text().endsWith(written + QStringLiteral(" labels")))
        << "the whole line fits at the designed width: " << window->pnlCounts->text().toStdString();
    // Right of the status text, inside the status line, over none of its text.
    const QRect counts = window->pnlCounts->geometry();
    // The right end of the status text: the left edge of the panel's contents plus the width of
    // the text in the panel's font. The counts have to begin beyond it.
    const int statusEnd = window->pnlStatusBar->contentsRect().left()
        + window->pnlStatusBar->fontMetrics().horizontalAdvance(window->pnlStatusBar->text());
    EXPECT_GT(counts.left(), statusEnd);
    EXPECT_LE(counts.right(), window->pnlStatusBar->contentsRect().right());

    // A failed build leaves no counts of an earlier one.
    choose(dataDir() + QStringLiteral("logGone.db"));
    press();
    EXPECT_TRUE(window->pnlCounts->text().isEmpty());
    EXPECT_TRUE(window->pnlCounts->toolTip().isEmpty());
}

// A log that lacks a field the builder reads: the error without the
// component's name, with the log and what the builder needs below it.
TEST_F(Reporter, ALogWithoutANeededFieldSaysWhichLogAndWhatIsNeeded)
{
    // Starts from the complete field list of a QSO record and drops one field, so the missing
    // NewBandMode is the only thing the build can object to.
    std::vector<paradox::FieldDef> fields = labels::ParadoxFields(labels::QsoRecord());
    std::erase_if(fields, [](const paradox::FieldDef& f) { return f.name == "NewBandMode"; });
    // No records are given; the field list alone decides this case.
    korvelsetup::WriteTable(dataDir(), {QStringLiteral("logOld.db"), fields});
    const QString log = dataDir() + QStringLiteral("logOld.db");
    choose(log);
    press();
    EXPECT_TRUE(explorerTitle.isEmpty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, QStringLiteral("error"));
    EXPECT_EQ(shown[0].Text, QStringLiteral("Field 'NewBandMode' not found."));
    EXPECT_TRUE(shown[0].Detail.contains(QStringLiteral("Log: ") + log)) << shown[0].Detail.toStdString();
    EXPECT_TRUE(shown[0].Detail.contains(QStringLiteral("this log has no field NewBandMode")))
        << shown[0].Detail.toStdString();
    EXPECT_EQ(window->pnlStatusBar->text(), QStringLiteral("File Open Successful."));
}

TEST_F(Reporter, AFailedLaunchSetsTheStatusLineThenBeeps)
{
    // Breaks the launch but not the build, which separates the two: the labels are written and
    // then the explorer fails.
    window->ppReportExplorer1->setDesigner(nullptr);
    press();
    EXPECT_TRUE(explorerTitle.isEmpty()) << "a window came up: " << explorerTitle.toStdString();
    const QString status = QStringLiteral("Error: Designer property is not assigned.");
    EXPECT_EQ(window->pnlStatusBar->text(), status);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, QStringLiteral("beep"));
    EXPECT_EQ(shown[0].Text, status);   // the status line was set before the beep
    // The labels are built all the same.
    EXPECT_GT(recordsIn(dataDir() + QStringLiteral("QSLLabels.DB")), 0u);
}

TEST_F(Reporter, AFailureOfTheBuildShowsTheErrorBoxAndLaunchesNothing)
{
    choose(dataDir() + QStringLiteral("logGone.db"));
    press();
    EXPECT_TRUE(explorerTitle.isEmpty()) << "a window came up: " << explorerTitle.toStdString();
    EXPECT_EQ(window->pnlStatusBar->text(), QStringLiteral("File Open Successful."));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, QStringLiteral("error"));
    // The path in the middle depends on the data directory, so only the start and the end of the
    // message are compared.
    EXPECT_TRUE(shown[0].Text.startsWith(QStringLiteral("Table does not exist: "))) << shown[0].Text.toStdString();
    EXPECT_TRUE(shown[0].Text.endsWith(QStringLiteral("logGone.db."))) << shown[0].Text.toStdString();
    // Table1 is closed again, so the next choice can change its name.
    EXPECT_FALSE(window->Table1->Active());
    choose(dataDir() + QStringLiteral("logSample.db"));
    press();
    EXPECT_EQ(window->pnlStatusBar->text(), QStringLiteral("Explorer Launch Successful."));
}

// Cancel in the progress window stops the build where it is: no explorer,
// the status line says so, and the next press builds everything again.
TEST_F(Reporter, CancelInTheProgressWindowStopsTheBuildAndLaunchesNothing)
{
    // With no delay the progress window comes up even for the short sample log.
    window->SetBuildProgressDelay(0);
    QStringList seen;
    QTimer watch;
    // Used in place of press(), whose timer would close the progress window by itself and also
    // note it as the explorer.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        // The wasCanceled() check keeps a later tick from clicking the button a second time.
        if (!progress || !progress->isVisible() || progress->wasCanceled())
            return;
        // Noted before the click, so the first entry names the step at which the build was
        // stopped.
        seen.append(progress->labelText());
        if (auto* cancel = progress->findChild<QPushButton*>())
            cancel->click();
    });
    // A timer of zero fires each time events are processed, which gives it a turn during the build
    // and not just after it.
    watch.start(0);
    window->btnLaunch->click();
    watch.stop();
    ASSERT_FALSE(seen.isEmpty()) << "no progress window came up";
    EXPECT_EQ(seen.first(), QStringLiteral("Copying the log..."));
    // The rest of the text depends on how far the build had come, so only the start is fixed.
    EXPECT_TRUE(window->pnlStatusBar->text().startsWith(QStringLiteral("Label build cancelled after ")))
        << window->pnlStatusBar->text().toStdString();
    EXPECT_TRUE(shown.empty()) << shown.front().Kind.toStdString() << ": " << shown.front().Text.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(window->Table1->Active());

    // Long enough to keep the progress window away. press() closes any modal dialog it finds, and
    // closing a progress dialog cancels it.
    window->SetBuildProgressDelay(60'000);
    press();
    EXPECT_EQ(explorerTitle, QStringLiteral("Report Explorer"));
    EXPECT_EQ(window->pnlStatusBar->text(), QStringLiteral("Explorer Launch Successful."));
    EXPECT_GT(recordsIn(dataDir() + QStringLiteral("QSLLabels.DB")), 0u);
}

// The window's texts, and Cancel turning the build's answer to false.
TEST(BuildProgressWindow, TellsTheStepAndAnswersFalseOnceCancelled)
{
    // done and total are zero for the steps whose text holds no count.
    struct Case {
        labels::TBuildStep step;
        qint64 done, total;
        const char* text;
    };
    const Case cases[] = {
        {labels::TBuildStep::Copying, 0, 0, "Copying the log..."},
        {labels::TBuildStep::Selecting, 0, 0, "Selecting the QSOs whose card has not been sent..."},
        {labels::TBuildStep::Filling, 4096, 10000, "Building labels: 4,096 of 10,000"},
    };
    // The digit grouping follows the default locale; US English gives 4,096 with a comma on any
    // machine. The system locale is put back after the loop for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Case& c : cases)
        EXPECT_EQ(TBuildProgressWindow::TextFor(c.step, c.done, c.total), QString::fromLatin1(c.text));
    QLocale::setDefault(QLocale::system());

    // The delay of a minute is not reached, so the window stays hidden while the build is still
    // told to go on.
    TBuildProgressWindow shortBuild(nullptr, QStringLiteral("Korvel"), 60'000);
    EXPECT_TRUE(shortBuild.Progress()(labels::TBuildStep::Copying, 0, 0));
    EXPECT_FALSE(shortBuild.WasShown());

    TBuildProgressWindow longBuild(nullptr, QStringLiteral("Korvel"), 0);
    // Kept in a variable so that the same callback is asked before and after the cancel.
    const labels::TBuildProgress tell = longBuild.Progress();
    EXPECT_TRUE(tell(labels::TBuildStep::Filling, 10, 100));
    ASSERT_TRUE(longBuild.WasShown());
    auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Korvel"));
    // The bar runs to 1000 whatever the total is: 10 of 100 gives 10 * 1000 / 100 = 100.
    EXPECT_EQ(dialog->value(), 100);   // of 1000
    dialog->cancel();
    // The work has moved on from 10 to 20, but the answer is now false, which is how the build
    // learns that it has to stop.
    EXPECT_FALSE(tell(labels::TBuildStep::Filling, 20, 100));
}

TEST_F(Reporter, TheWaitCursorShowsWhileTheCommandBuilds)
{
    QList<Qt::CursorShape> whileBuilding;
    // The query changes state during the build, which gives the test a moment to look at the
    // cursor while the click is still running.
    QObject::connect(window->wwQuery1, &engine::TDataSet::StateChanged, window.get(), [&] {
        // The arrow stands for "no override cursor", so a change of state without the wait cursor
        // fails the loop below.
        whileBuilding.append(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor);
    });
    press();
    // Without this the loop would pass even if the query had not changed state at all.
    ASSERT_FALSE(whileBuilding.isEmpty());
    for (Qt::CursorShape shape : whileBuilding)
        EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    choose(dataDir() + QStringLiteral("logGone.db"));
    press();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);   // gone on the error path too
}

// Built on AppTest and not on Reporter, because the alias has to exist before the window is
// started and Reporter starts one in SetUp.
class ReporterWithAliasElsewhere : public AppTest {};

TEST_F(ReporterWithAliasElsewhere, TheWorkingCopyGoesWhereTheQueryReadsIt)
{
    // A user's own alias on another directory; the program's directory holds
    // a stale copy of another log.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    layDataDirectory(elsewhere.path() + u'/');
    // Comes before StartUp, so the program finds this alias already there.
    addAlias(elsewhere.path());
    layDataDirectory();
    // Written without records, so a build that put its copy here by mistake would show up as a
    // count above zero.
    korvelsetup::WriteTable(dataDir(), {QStringLiteral("lb.DB"), labels::ParadoxFields(labels::QsoRecord())}, {});
    auto window = StartUp(app());
    ASSERT_NE(window, nullptr);
    shown.clear();
    window->SetOpenDialogRunner([&](QFileDialog&) { return std::optional<QString>(dataDir() + "logSample.db"); });
    window->Opent->click();
    QTimer watch;
    // Closes whatever modal window comes up; this test looks at the tables, not at the explorer.
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    watch.start(20);
    window->btnLaunch->click();

    EXPECT_EQ(window->pnlStatusBar->text(), QStringLiteral("Explorer Launch Successful."));
    // Equal counts mean the whole log was copied to the directory of the alias, although the log
    // itself lies in the program's directory.
    EXPECT_EQ(recordsIn(elsewhere.path() + QStringLiteral("/lb.DB")), korvelsetup::SampleLogRecords().size());
    EXPECT_GT(recordsIn(elsewhere.path() + QStringLiteral("/QSLLabels.DB")), 0u);
    EXPECT_EQ(recordsIn(dataDir() + QStringLiteral("lb.DB")), 0u);   // untouched
    EXPECT_EQ(recordsIn(dataDir() + QStringLiteral("QSLLabels.DB")), 0u);
}

}  // namespace

namespace {

// The companion's bureau columns of the last build, by call.
std::map<QString, bureau::TBureauInfo> bureauColumns(const QString& dataDir)
{
    std::map<QString, bureau::TBureauInfo> columns;
    // Keyed by call, so when a call has several rows the last one read is kept.
    for (const labels::TLabelInfo& row : labels::ReadLabelInfo(dataDir))
        columns[row.Call] = row.Bureau;
    return columns;
}

TEST_F(Reporter, TheChosenCountryFilePlacesTheCallsAndOneItCannotReadIsToldOnce)
{
    const QString cty = dataDir() + QStringLiteral("cty-mine.dat");
    QFile file(cty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Lists three entities only. Calls of other countries find no match, which the checks on ZS6EZ
    // rely on.
    file.write("Fed. Rep. of Germany: 14: 28: EU: 51.00: -10.00: -1.0: DL:\n    DJ,DL;\n"
               "Spain: 14: 37: EU: 40.32: 3.43: -1.0: EA:\n    EA;\n"
               "United States of America: 05: 08: NA: 37.60: 91.87: 5.0: K:\n    K,W;\n");
    // Writes the buffered text to disk before the build reads the file.
    file.close();
    // The chosen file outlives this window, so it is reset on every way out of the test, a failed
    // assertion included; otherwise later tests would use it.
    const auto forget = qScopeGuard([] { bureau::SetChosenCountryFile(QString()); });
    bureau::SetChosenCountryFile(cty);
    press();
    EXPECT_EQ(statusWhileShown, QStringLiteral("File Open Successful."));
    // Not const, because the lookups use operator[], which adds a default entry for a call the map
    // lacks.
    std::map<QString, bureau::TBureauInfo> columns = bureauColumns(dataDir());
    EXPECT_EQ(columns[QStringLiteral("VP2E/DL1ABC/P")].MainPrefix, QStringLiteral("DL"));   // via DL1ABC
    EXPECT_EQ(columns[QStringLiteral("EA8CUU")].RoutingCall, QStringLiteral("EA5KB"));
    EXPECT_EQ(columns[QStringLiteral("EA8CUU")].Entity, QStringLiteral("Spain"));
    EXPECT_EQ(columns[QStringLiteral("K3LR")].CallArea, QStringLiteral("3"));               // via W3HNK
    EXPECT_EQ(columns[QStringLiteral("VK2DX")].Kind, bureau::TRouteKind::Direct);
    EXPECT_EQ(columns[QStringLiteral("VE3EJ")].Kind, bureau::TRouteKind::Electronic);
    // Not covered by the chosen file, so the call stays unplaced with an empty prefix, although
    // the log has a Prefix of its own for it.
    EXPECT_FALSE(columns[QStringLiteral("ZS6EZ")].Placed);
    EXPECT_TRUE(columns[QStringLiteral("ZS6EZ")].MainPrefix.isEmpty());

    // A path at which no file exists. The build must still finish, taking the prefixes from the
    // log.
    bureau::SetChosenCountryFile(cty + QStringLiteral(".gone"));
    press();
    // The message is already there while the explorer is open, so the user sees it before the
    // success text replaces it.
    EXPECT_TRUE(statusWhileShown.startsWith(QStringLiteral("cannot read the country file ") + cty + QStringLiteral(".gone")))
        << statusWhileShown.toStdString();
    EXPECT_TRUE(statusWhileShown.endsWith(QStringLiteral(": the bureau order follows the log's Prefix field.")));
    // Read again, since the second build wrote the label data anew.
    columns = bureauColumns(dataDir());
    EXPECT_EQ(columns[QStringLiteral("ZS6EZ")].MainPrefix, QStringLiteral("ZS"));   // the log's Prefix
    EXPECT_TRUE(columns[QStringLiteral("ZS6EZ")].Placed);
    // The same missing file a second time. The text seen during this run is the success message
    // left by the run before, which shows that the warning was not repeated.
    press();
    EXPECT_EQ(statusWhileShown, QStringLiteral("Explorer Launch Successful."));   // told once
}

}  // namespace
