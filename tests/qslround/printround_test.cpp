// The QSL round from end to end over small logs: labels built, a ready label
// report printed into a PDF, and exactly the QSOs on the printed pages
// marked as sent in the log; every other field and row stays as it was, the
// memo file is untouched, and a second round prints and marks nothing.
#include "labelfixture.h"

#include "datadir.h"
#include "readyreports.h"
#include "reportsource.h"

#include "engine/query.h"
#include "engine/table.h"
#include "labels/builder.h"
#include "labels/companion.h"
#include "labels/records.h"
#include "labels/buildstate.h"
#include "qslround/markdialog.h"
#include "qslround/printedlabels.h"
#include "report/draw/errors.h"
#include "report/devices/previewwindow.h"
#include "report/output/print.h"
#include "report/model/report.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <set>

namespace {

TQso q(const std::string& call, int day, int minute = 720)
{
    TQso qso;
    qso.Call = call;
    qso.Day = day;
    qso.Minute = minute;
    return qso;
}

// Blank QSL-sent marks, blank calls, twin QSOs, long calls, a call of nine
// QSOs, one already sent, and enough calls for three sheets of 21 labels.
std::vector<TQso> roundLog()
{
    std::vector<TQso> log;
    for (int i = 0; i < 9; ++i)
        log.push_back(q("K1ABC", 1 + i));
    log.push_back(q("W2XYZ", 3));
    log.push_back(q("W2XYZ", 3));   // the same QSO twice
    log.push_back(q("VP2E/K1ABCDE/QR", 4));
    log.push_back(q("VP2E/K1ABCDE/QR", 4));
    log.push_back(q("", 5));
    TQso blankSent = q("K1ABC", 20);
    blankSent.QSent.reset();
    log.push_back(blankSent);
    TQso sent = q("K1ABC", 21);
    sent.QSent = true;
    log.push_back(sent);
    log.push_back(q("k1abc", 6));
    for (int i = 0; i < 44; ++i)
        log.push_back(q("DL" + std::to_string(i) + "XX", 1 + i % 28, i));
    return log;
}

std::vector<paradox::Record> recordsOf(const QString& path)
{
    std::vector<paradox::Record> records;
    const paradox::Table table = paradox::Table::open(path.toStdString());
    for (auto c = table.cursor(); c.next();)
        records.push_back(c.record());
    return records;
}

QByteArray digestOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Every row of the log at `path` equals its row in `before`, but for QSent
// and QslSentDate of the rows `marked`, which are True and today.
void expectMarkedExactly(const std::vector<paradox::Record>& before, const QString& path, const std::set<qint64>& marked)
{
    const std::vector<paradox::Record> after = recordsOf(path);
    ASSERT_EQ(after.size(), before.size());
    const QDate today = QDateTime::currentDateTimeUtc().date();
    for (std::size_t i = 0; i < before.size(); ++i) {
        paradox::Record expected = before[i];
        if (marked.count(qint64(i))) {
            expected[QsoColumn("QSent")] = true;
            expected[QsoColumn("QslSentDate")] = paradox::Date::fromYmd(today.year(), today.month(), today.day());
        }
        EXPECT_TRUE(after[i] == expected) << "row " << i << (marked.count(qint64(i)) ? " (marked)" : "");
    }
}

// The rows the label query takes: QSent false and a callsign.
std::set<qint64> queried(const std::vector<paradox::Record>& log)
{
    std::set<qint64> rows;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const auto* sent = std::get_if<bool>(&log[i][QsoColumn("QSent")]);
        const auto* call = std::get_if<std::string>(&log[i][QsoColumn("Call")]);
        if (sent && !*sent && call && !QString::fromStdString(*call).trimmed().isEmpty())
            rows.insert(qint64(i));
    }
    return rows;
}

class PrintRound : public LabelTest {
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        korvelsetup::SetUpDataDirectory(dataDir(), false, korvelsetup::ReadyReportsSeed(dataDir()));
        log_ = writeLog(QStringLiteral("log2024.db"), roundLog());
        before_ = recordsOf(log_);
    }
    // The ready 3x7 report printed into a PDF from label place `start`.
    devices::PrintedPages print(int start, const QString& pdf, const devices::TppProgress& progress = {})
    {
        TppReport report;
        reportprint::loadStoredItem(report, QStringLiteral("korvel"), QStringLiteral("QSL Labels 3x7"));
        report.setStartLabel(start - 1);
        devices::PrintedPages printed;
        output::printToPdf(report, pdf, progress, &printed);
        return printed;
    }

    QString log_;
    std::vector<paradox::Record> before_;
};

TEST_F(PrintRound, APrintTellsEveryLabelOnItsPageAndACancelledOneNone)
{
    const labels::TLabelCounts built = labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
    tbQSLLabels->Close();
    ASSERT_EQ(built.LabelsWritten, 3 + 1 + 2 + 1 + 44);
    const QString pdf = dataDir() + QStringLiteral("/labels.pdf");
    const devices::PrintedPages printed = print(5, pdf);
    EXPECT_EQ(QFileInfo(printed.Table).canonicalFilePath(), QFileInfo(labels::LabelTablePath(dataDir())).canonicalFilePath());
    // Four places left empty on the first sheet; the labels in Call order,
    // which is the order the builder wrote them in.
    ASSERT_EQ(printed.Pages.size(), 3u);
    EXPECT_EQ(printed.Pages[0].size(), 17);
    EXPECT_EQ(printed.Pages[1].size(), 21);
    EXPECT_EQ(printed.Pages[2].size(), 51 - 38);
    qint64 next = 0;
    for (const QList<qint64>& page : printed.Pages)
        for (qint64 place : page)
            EXPECT_EQ(place, next++);

    // Cancelled at the second page: no file, no pages.
    const QString cancelled = dataDir() + QStringLiteral("/cancelled.pdf");
    devices::PrintedPages none;
    none.Pages = {{1}};
    try {
        TppReport report;
        reportprint::loadStoredItem(report, QStringLiteral("korvel"), QStringLiteral("QSL Labels 3x7"));
        output::printToPdf(report, cancelled, [](int done) { return done < 2; }, &none);
        ADD_FAILURE() << "not cancelled";
    } catch (const draw::Cancelled&) {
    }
    EXPECT_TRUE(none.Pages.empty());
    EXPECT_FALSE(QFile::exists(cancelled));
}

// A jammed second sheet left out: only the QSOs of pages 1 and 3 are marked.
TEST_F(PrintRound, PagesLeftOutAreNotMarked)
{
    labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
    tbQSLLabels->Close();
    const devices::PrintedPages pages = print(1, dataDir() + QStringLiteral("/labels.pdf"));
    const qslround::TPrintedLabels printed = qslround::PrintedLabels(dataDir(), pages.Table, pages.Pages);
    ASSERT_TRUE(printed.Refusal.isEmpty()) << printed.Refusal.toStdString();
    EXPECT_EQ(QFileInfo(printed.LogPath).canonicalFilePath(), QFileInfo(log_).canonicalFilePath());
    const qslround::TMarkSelection chosen = SelectPages(printed, {1, 3});
    std::set<qint64> expected;
    for (int page : {1, 3})
        for (qint64 labelNo : printed.Pages[std::size_t(page - 1)])
            for (const labels::TLabelQso& qso : printed.Rows[std::size_t(labelNo - 1)].Qsos)
                expected.insert(qso.LogRec);
    ASSERT_FALSE(expected.empty());
    const marking::TMarkOutcome outcome = marking::MarkQslSent(printed.LogPath, chosen.Qsos, QDateTime::currentDateTimeUtc().date(), dataDir());
    EXPECT_EQ(outcome.Marked, qint64(expected.size()));
    EXPECT_TRUE(outcome.Changed.isEmpty());
    expectMarkedExactly(before_, log_, expected);
}


// The bureau-order report reads the label table joined with its companion:
// it tells its label records by their rowid, and marking takes exactly the
// QSOs of the labels it printed, not those of a label it leaves out (an
// electronic route).
TEST_F(PrintRound, ABureauOrderPrintMarksExactlyTheQsosOfItsLabels)
{
    std::vector<TQso> qsos = roundLog();
    qsos[9].Route = "LoTW";           // W2XYZ and its twin: one label, left out
    qsos[20].Route = "EA5KB direct";  // a DL call: printed in the direct bundle
    log_ = writeLog(QStringLiteral("bureau2024.db"), qsos);
    before_ = recordsOf(log_);
    labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
    tbQSLLabels->Close();

    TppReport report;
    reportprint::loadStoredItem(report, QStringLiteral("korvel"), QStringLiteral("QSL Labels 3x7 (bureau order)"));
    devices::PrintedPages pages;
    output::printToPdf(report, dataDir() + QStringLiteral("/bureau.pdf"), {}, &pages);
    const qslround::TPrintedLabels printed = qslround::PrintedLabels(dataDir(), pages.Table, pages.Pages);
    ASSERT_TRUE(printed.Refusal.isEmpty()) << printed.Refusal.toStdString();
    QList<int> all;
    for (int p = 1; p <= int(printed.Pages.size()); ++p)
        all << p;
    const qslround::TMarkSelection chosen = qslround::SelectPages(printed, all);
    EXPECT_EQ(chosen.Labels, 51 - 1);
    const marking::TMarkOutcome outcome = marking::MarkQslSent(printed.LogPath, chosen.Qsos, QDateTime::currentDateTimeUtc().date(), dataDir());
    std::set<qint64> expected = queried(before_);
    expected.erase(9);
    expected.erase(10);
    EXPECT_EQ(outcome.Marked, qint64(expected.size()));
    EXPECT_TRUE(outcome.Changed.isEmpty());
    expectMarkedExactly(before_, log_, expected);
}

TEST_F(PrintRound, KorvelLabelsMarksExactlyWhatItPrintedAndASecondRunNothing)
{
    QString memo;
    for (const auto& member : paradox::familyFiles(log_.toStdString()))
        if (QString::fromStdString(member.extension().string()).compare(QLatin1String(".mb"), Qt::CaseInsensitive) == 0)
            memo = QString::fromStdString(member.string());
    ASSERT_TRUE(QFile::exists(memo)) << memo.toStdString();
    const QByteArray memoBefore = digestOf(memo);
    const QStringList args{log_, QStringLiteral("--data"), dataDir(), QStringLiteral("--print"), QStringLiteral("QSL Labels 3x7"),
                           QStringLiteral("--pdf"), dataDir() + QStringLiteral("/out.pdf"), QStringLiteral("--start"),
                           QStringLiteral("3"), QStringLiteral("--mark-sent")};
    const TRun first = runTool(args);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.isEmpty()) << first.err.toStdString();
    const std::set<qint64> printed = queried(before_);
    EXPECT_NE(first.out.indexOf(QStringLiteral("printed 3 pages with 51 label records")), -1) << first.out.toStdString();
    EXPECT_NE(first.out.indexOf(QStringLiteral("marked %1 QSOs on 51 labels as QSL sent").arg(printed.size())), -1)
        << first.out.toStdString();
    expectMarkedExactly(before_, log_, printed);
    EXPECT_EQ(digestOf(memo), memoBefore);

    const std::vector<paradox::Record> afterFirst = recordsOf(log_);
    const TRun second = runTool(args);
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_NE(second.out.indexOf(QStringLiteral("printed 1 pages with 0 label records")), -1) << second.out.toStdString();
    EXPECT_NE(second.out.indexOf(QStringLiteral("marked 0 QSOs")), -1) << second.out.toStdString();
    expectMarkedExactly(afterFirst, log_, {});
}

// The asking after a print from a window, answered through its widgets: the
// question, a page left out, "don't ask again"; the counts afterwards.
class AskAfterPrint : public PrintRound {
protected:
    void SetUp() override
    {
        PrintRound::SetUp();
        labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
        tbQSLLabels->Close();
        devices::setPrintedHandler([this](const devices::PrintedPages& printed, QWidget* parent) {
            qslround::AskToMarkPrinted(printed, dataDir(), parent);
        });
    }
    void TearDown() override
    {
        devices::setPrintedHandler({});
        qslround::SetMarkDialogRunner({});
        qslround::SetMarkingAskSuppressed(QStringLiteral("QSL Labels 3x7"), false);
        PrintRound::TearDown();
    }
    // The report printed as a window prints it (output::print, PDF device).
    void printFromWindow()
    {
        TppReport report;
        reportprint::loadStoredItem(report, QStringLiteral("korvel"), QStringLiteral("QSL Labels 3x7"));
        report.PrinterSetup()->setDocumentName(QStringLiteral("QSL Labels 3x7"));
        report.setDeviceType(QStringLiteral("PDF"));
        output::print(report, nullptr, dataDir() + QStringLiteral("/window.pdf"));
    }
    // The next message box is read and closed as soon as it shows.
    void answerNextBox()
    {
        QTimer::singleShot(20, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.append(box->text());
                box->accept();
                return;
            }
            answerNextBox();
        });
    }
    QStringList boxes;
};

TEST_F(AskAfterPrint, TheQuestionFollowsThePagesLeftTicked)
{
    std::vector<QString> questions;
    int asked = 0;
    qslround::SetMarkDialogRunner([&](qslround::TMarkSentDialog& dialog) {
        ++asked;
        EXPECT_EQ(dialog.Pages()->count(), 3);
        questions.push_back(dialog.Question()->text());
        dialog.Pages()->item(1)->setCheckState(Qt::Unchecked);
        questions.push_back(dialog.Question()->text());
        for (int i = 0; i < 3; ++i)
            dialog.Pages()->item(i)->setCheckState(Qt::Unchecked);
        questions.push_back(dialog.Question()->text());
        EXPECT_FALSE(dialog.MarkButton()->isEnabled());
        return int(QDialog::Rejected);
    });
    printFromWindow();
    ASSERT_EQ(asked, 1);
    const std::set<qint64> all = queried(before_);
    EXPECT_EQ(questions[0].toStdString(),
              QStringLiteral("Mark the %1 QSOs on the 51 labels printed (pages 1\u20133) as QSL sent?").arg(all.size()).toStdString());
    EXPECT_NE(questions[1].indexOf(QStringLiteral("labels printed (pages 1, 3) as QSL sent?")), -1) << questions[1].toStdString();
    EXPECT_EQ(questions[2].toStdString(), "No page is chosen: nothing will be marked.");
    // Declined: the log is as it was.
    expectMarkedExactly(before_, log_, {});
}

TEST_F(AskAfterPrint, MarksTheChosenPagesShowsTheCountsAndAsksNoMoreWhenTold)
{
    qslround::TMarkSelection chosen;
    qslround::SetMarkDialogRunner([&](qslround::TMarkSentDialog& dialog) {
        dialog.Pages()->item(1)->setCheckState(Qt::Unchecked);
        dialog.DontAsk()->setChecked(true);
        chosen = dialog.Selection();
        answerNextBox();
        dialog.MarkButton()->click();
        return dialog.result();
    });
    printFromWindow();
    std::set<qint64> expected;
    for (const marking::TQsoIdentity& q : chosen.Qsos)
        expected.insert(q.RecNo);
    ASSERT_FALSE(expected.empty());
    expectMarkedExactly(before_, log_, expected);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].toStdString(), QStringLiteral("Marked %1 QSOs as QSL sent; skipped 0 already sent and 0 changed in "
                                                     "the log since the labels were built.")
                                          .arg(expected.size())
                                          .toStdString());

    // Told not to ask again for this report: the next print asks nothing.
    int asked = 0;
    qslround::SetMarkDialogRunner([&](qslround::TMarkSentDialog&) { return ++asked, int(QDialog::Rejected); });
    printFromWindow();
    EXPECT_EQ(asked, 0);
}

// The repeats of a Return held down since the window before do not answer
// the question; a press of its own does, and the log is marked.
TEST_F(AskAfterPrint, AHeldReturnDoesNotAnswerTheQuestionAPressDoes)
{
    qslround::SetMarkDialogRunner([&](qslround::TMarkSentDialog& dialog) {
        dialog.show();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(dialog.Pages(), &repeat);
        }
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), 0);
        answerNextBox();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dialog.Pages(), &press);
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    printFromWindow();
    expectMarkedExactly(before_, log_, queried(before_));
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(AskAfterPrint, APreviewAloneAsksNothingAndUnfinishedLabelsAreWarnedOf)
{
    int asked = 0;
    qslround::SetMarkDialogRunner([&](qslround::TMarkSentDialog&) { return ++asked, int(QDialog::Rejected); });
    {
        TppReport report;
        reportprint::loadStoredItem(report, QStringLiteral("korvel"), QStringLiteral("QSL Labels 3x7"));
        delete output::createPreview(report);
    }
    EXPECT_EQ(asked, 0);

    labels::TBuildState state = *labels::ReadBuildState(dataDir());
    state.Complete = false;
    state.Expected = 60;
    WriteBuildState(dataDir(), state);
    answerNextBox();
    printFromWindow();
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_NE(boxes[0].indexOf(QStringLiteral("the last label build did not finish (51 of 60 label records): press Reporter again")), -1)
        << boxes[0].toStdString();
    expectMarkedExactly(before_, log_, {});
}

}  // namespace
