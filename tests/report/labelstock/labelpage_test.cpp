/*
 * Checks how a label stock becomes a page layout and how the user picks the first label to print
 * on. SetUpLabelPage turns the measurements of a stock into paper, margins, columns and band
 * height, and the report keeps the name of the stock so that it can be looked up again later. The
 * dialogs are driven by real mouse and key events, which is why main creates a widget application.
 * Label numbers in the code count from 0, across and then down, while the row and column boxes
 * count from 1.
 */
#include "report/labelstock/labelpage.h"
#include "report/labelstock/stockdialogs.h"

#include "report/model/band.h"
#include "report/model/report.h"

#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An unknown brand or part makes value() throw, so a test stops there and does not go on with an
// empty stock.
labelstock::TppLabelStock stock(const char* brand, const char* part)
{
    return labelstock::TppLabelStockCatalogue::BuiltIn().Find(QString::fromLatin1(brand), QString::fromLatin1(part)).value();
}

TEST(LabelPage, IsSetUpForOneLabelPerDetailBandAcrossThenDown)
{
    struct Case {
        const char* part;
        const char* paper;
        int columns;
    };
    for (const Case c : {Case{"5160", "Letter", 3}, Case{"L7160", "A4", 3}, Case{"5163", "Letter", 2}}) {
        SCOPED_TRACE(c.part);
        const labelstock::TppLabelStock s = stock("Avery", c.part);
        TppReport report;
        labelstock::SetUpLabelPage(report, s);
        const TppPrinterSetup& setup = *report.PrinterSetup();
        EXPECT_EQ(setup.PaperName(), QLatin1String(c.paper));
        EXPECT_EQ(setup.mmPaperWidth(), s.PageWidth);
        EXPECT_EQ(setup.mmMarginTop(), s.OriginY);
        EXPECT_EQ(setup.mmMarginLeft(), s.OriginX);
        EXPECT_EQ(report.Columns(), c.columns);
        EXPECT_EQ(report.ColumnTraversal(), model::ctLeftToRight);
        // The column is as wide as the label, without the gap beside it; the gap is carried by the
        // column positions.
        EXPECT_EQ(report.mmColumnWidth(), s.LabelWidth);
        ASSERT_EQ(report.ColumnPositions().size(), c.columns);
        EXPECT_EQ(report.ColumnPositions().last().toInt(), s.LabelRect(c.columns - 1).left());
        // The band takes the full pitch, label and gap together, so that each band begins where
        // the next row of labels begins.
        EXPECT_EQ(report.FindBand<TppDetailBand>()->mmHeight(), s.PitchY);
        // The rows fit between the margins exactly.
        EXPECT_EQ(setup.mmMarginTop() + s.Rows * s.PitchY + setup.mmMarginBottom(), s.PageHeight);
        EXPECT_EQ(labelstock::StockOfReport(report)->Name(), s.Name());
    }
}

TEST(LabelPage, TheStockTravelsWithTheStoredLayout)
{
    TppReport report;
    labelstock::SetUpLabelPage(report, stock("Avery", "5160"));
    TppReport loaded;
    loaded.LoadFromBytes(report.SaveToText());
    EXPECT_EQ(loaded.LabelStock(), QStringLiteral("Avery 5160"));
    EXPECT_EQ(loaded.ColumnTraversal(), model::ctLeftToRight);
    // A report that prints no labels names no stock.
    EXPECT_FALSE(labelstock::StockOfReport(TppReport()));
    TppReport unknown;
    // A name that is in no catalogue gives an empty answer, the same as no name.
    unknown.setLabelStock(QStringLiteral("Nobody 1"));
    EXPECT_FALSE(labelstock::StockOfReport(unknown));
}

TEST(StartLabel, IsAskedOnlyForLabelReportsAndACancelPrintsNothing)
{
    int asked = 0;
    std::optional<int> answer;
    // Stands in for the dialog. The lambda holds references to locals of this test, so it has to
    // be removed before the test returns.
    labelstock::SetStartLabelChooser([&](const labelstock::TppLabelStock&, QWidget*) {
        ++asked;
        return answer;
    });
    TppReport plain;
    // True means that printing may go on; a report without labels gets there without a question.
    EXPECT_TRUE(labelstock::AskStartLabel(plain));
    EXPECT_EQ(asked, 0);

    TppReport labels;
    labelstock::SetUpLabelPage(labels, stock("Avery", "5160"));
    answer = 6;
    EXPECT_TRUE(labelstock::AskStartLabel(labels));
    EXPECT_EQ(labels.StartLabel(), 6);
    answer = 99;  // past the sheet: the last label
    EXPECT_TRUE(labelstock::AskStartLabel(labels));
    // The sheet has 30 labels, so 99 is held to the index of the last one, 29.
    EXPECT_EQ(labels.StartLabel(), 29);
    answer.reset();
    EXPECT_FALSE(labelstock::AskStartLabel(labels));
    // A cancel also takes the start back to 0, so the 29 from the answer before does not linger.
    EXPECT_EQ(labels.StartLabel(), 0);
    EXPECT_EQ(asked, 3);
    labelstock::SetStartLabelChooser({});
}

TEST(StartLabelDialog, AClickOnTheSheetAndTheRowAndColumnBoxesAgree)
{
    labelstock::TppStartLabelDialog dialog(stock("Avery", "5160"));
    dialog.resize(400, 360);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.skipped(), 0);
    // Row and column count from 1: two full rows of three labels come before row 3, which makes 6
    // skipped.
    dialog.setStart(3, 1);
    EXPECT_EQ(dialog.skipped(), 6);  // label 7: row 3, column 1

    labelstock::TppSheetPicture* picture = dialog.picture();
    // Find the middle of label 11 (row 4, column 2) on the picture and click it.
    QPoint middle;
    // Scans row by row, so the first hit lies on the top edge of the label, and the small offset
    // moves the click inside it. The offset also keeps a found point from being (0, 0), which
    // isNull would take for not found.
    for (int y = 0; y < picture->height() && middle.isNull(); ++y)
        for (int x = 0; x < picture->width() && middle.isNull(); ++x)
            if (picture->labelAt(QPointF(x, y)) == 10)
                middle = QPoint(x + 3, y + 2);
    ASSERT_FALSE(middle.isNull());
    QTest::mouseClick(picture, Qt::LeftButton, {}, middle);
    // Ten labels skipped are three full rows and one more, so the boxes must show row 4 and column
    // 2.
    EXPECT_EQ(dialog.skipped(), 10);
    const QList<QSpinBox*> boxes = dialog.findChildren<QSpinBox*>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->value(), 4);
    EXPECT_EQ(boxes[1]->value(), 2);
}

TEST(StockDialog, FindsStocksAsTheUserTypesAndAnswersTheOneChosen)
{
    const labelstock::TppLabelStockCatalogue catalogue = labelstock::TppLabelStockCatalogue::BuiltIn();
    labelstock::TppLabelStockDialog dialog(catalogue);
    EXPECT_EQ(dialog.shownCount(), int(catalogue.Stocks().size()));
    // Both words have to match, and a part of a word is enough, so 716 finds 7160 as well as
    // L7160.
    QTest::keyClicks(dialog.searchBox(), "avery 716");
    // L7160, L7161, L7162, L7163, L7165 and the plain 7160.
    EXPECT_EQ(dialog.shownCount(), 6);
    dialog.choose(QStringLiteral("Avery L7163"));
    ASSERT_TRUE(dialog.chosen());
    EXPECT_EQ(dialog.chosen()->Name(), QStringLiteral("Avery L7163"));
    dialog.searchBox()->setText(QStringLiteral("no such stock"));
    EXPECT_EQ(dialog.shownCount(), 0);
    // Once the filter hides the chosen stock, the choice is gone too.
    EXPECT_FALSE(dialog.chosen());
}

}  // namespace

int main(int argc, char** argv)
{
    // A platform set from outside is kept. The variable has to be set before the application
    // object is created, because Qt picks its platform plugin then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
