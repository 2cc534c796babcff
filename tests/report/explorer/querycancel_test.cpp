// A report whose query runs long, previewed from the explorer: the wait
// window's Cancel stops it, the error says so, no part of the report shows
// as if it were the whole, and the explorer goes on to preview the next.
#include "explorerdriver.h"
#include "fixture.h"
#include "harwick.h"

#include "reporting/logbook.h"

#include "report/devices/previewwindow.h"
#include "report/model/dataview.h"
#include "report/querywatch/querywatch.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The log book over its contacts, with a condition that takes minutes to
// work out when `slow`.
QByteArray logBook(bool slow)
{
    const std::unique_ptr<TppReport> report = reporting::CreateLogBookReport(nullptr);
    if (slow) {
        auto* view = qobject_cast<TdaQueryDataView*>(report->DataModule()->DataViews().first());
        QStringList text = view->SQL()->SQLText();
        text << QStringLiteral("WHERE Contacts.Callsign <> (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                               "FROM c WHERE n < 1000000000) SELECT max(n) FROM c)");
        view->SQL()->setSQLText(text);
    }
    return report->SaveToText();
}

}  // namespace

TEST_F(ExplorerWindow, ASlowPreviewIsCancelledInItsWaitWindowAndTheNextPreviews)
{
    layTables();
    harwick::writeContacts(path(), 20);
    harwick::addAlias(path());
    wire();
    repository().SaveTemplate({0, repository::kReport, QStringLiteral("Slow Book"), -1}, logBook(true));
    repository().SaveTemplate({0, repository::kReport, QStringLiteral("log Book"), -1}, logBook(false));
    bool cancelled = false, previewShownAtCancel = true;
    int pages = 0;
    QStringList modalAfterCancel;
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("All Folders"));
        chooseItem(w, QStringLiteral("Slow Book"));
        QTimer::singleShot(0, [&] {
            if (!QTest::qWaitFor([] { return report::QueryWaitWindow() != nullptr; }, 20000))
                return;
            QDialog* wait = report::QueryWaitWindow();
            previewShownAtCancel = qobject_cast<devices::TppPreviewWindow*>(wait->parentWidget()) == nullptr;
            QTest::mouseClick(wait->findChild<QPushButton*>(QStringLiteral("queryCancel")), Qt::LeftButton);
            cancelled = true;
        });
        command(w, "actPreview")->trigger();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != &w)
                modalAfterCancel << top->metaObject()->className();
        // The explorer takes the next command: the quick report previews.
        activate(w);
        chooseItem(w, QStringLiteral("log Book"));
        QTimer::singleShot(0, [&] {
            devices::TppPreviewWindow* preview = nullptr;
            if (!QTest::qWaitFor([&] { return (preview = qobject_cast<devices::TppPreviewWindow*>(QApplication::activeModalWidget())); }))
                return;
            pages = preview->pageCount();
            preview->close();
        });
        command(w, "actPreview")->trigger();
    });
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(previewShownAtCancel) << "the wait window stands over the preview it makes";
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.first().endsWith(QLatin1String(": The query was cancelled"))) << errors.first().toStdString();
    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    // No preview stays open with a part of the report, and no wait window.
    EXPECT_TRUE(modalAfterCancel.isEmpty()) << modalAfterCancel.join(u',').toStdString();
    EXPECT_GE(pages, 1);
}
