// Check boxes in generated pages: writes made while the report generates,
// the data-aware box following the records, and every glyph drawn on the
// screen and in a PDF as a glyph of its own.
#include "checkfixture.h"

#include "myChkBoxRegistration.h"

#include "pdftext.h"

#include "report/draw/renderer.h"
#include "report/output/print.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace chktest;

namespace {

// The glyph codes each named component printed, page after page.
QList<int> codesOf(const TppPageList& pages, const QString& name)
{
    // Only text commands made by the named component count. A text of one character gives its
    // code; any other length gives -1, so an empty or longer text shows up as a mismatch instead
    // of vanishing from the list.
    QList<int> codes;
    for (int i = 0; i < pages.count(); ++i)
        for (const TppDrawCommand* c : pages.page(i)->drawCommands())
            if (auto* text = qobject_cast<const TppDrawText*>(c); text && c->Component() &&
                                                                   c->Component()->objectName() == name)
                codes << (text->Text().size() == 1 ? int(text->Text()[0].unicode()) : -1);
    return codes;
}

struct Layout {
    explicit Layout(const QStringList& values) : pipeline(values)
    {
        report.setDataPipeline(&pipeline);
        auto* detail = report.EnsureBand<TppDetailBand>();
        detail->setmmHeight(8000);
        plain->setName("plain");
        detail->AddChild(plain);
        data->setName("data");
        data->setmmLeft(25400);
        data->setDataPipeline(&pipeline);
        data->setDataField("Value");
        detail->AddChild(data);
    }

    // Declared before the report, so it is destroyed after the report and the boxes that were
    // given a pointer to it.
    ListPipeline pipeline;
    TppReport report;
    // Both boxes are created by these initialisers before the constructor's body runs, which names
    // them and puts them in the band.
    TmyCheckBox* plain = new TmyCheckBox;
    TmyDBCheckBox* data = new TmyDBCheckBox;
};

TEST(Generation, CheckedWrittenWhilePrintingCountsAtOnceAndStyleIsIgnored)
{
    Layout layout({"True", "False", "True", "True"});
    int occurrence = 0;
    // Called each time the plain box prints. The writes are made at the second of the four records
    // only, so the first shows the state before them and the last two show whether they last.
    QObject::connect(layout.plain, &TppCustomComponent::OnPrint, [&] {
        if (++occurrence == 2) {
            layout.plain->setChecked(false);
            layout.plain->setStyle(csXMark);
            layout.data->setStyle(csCheckMark);
            layout.data->setBooleanTrue("False");
        }
    });
    const TppPageList pages = output::generatePages(layout.report);
    // 254 is the checked glyph and 168 the empty one. Checked turns false at the second record and
    // counts for that very record, giving 254, 168, 168, 168; a style taken over would have shown
    // other codes.
    EXPECT_EQ(codesOf(pages, "plain"), QList<int>({254, 168, 168, 168}));
    // The values True, False, True, True still give 254, 168, 254, 254. Had BooleanTrue become
    // "False" at the second record, the last two would have come out as 168.
    EXPECT_EQ(codesOf(pages, "data"), QList<int>({254, 168, 254, 254}));
    // The refused writes are dropped, not kept for later: after generating, style and true text
    // read as before, while Checked keeps the value written.
    EXPECT_EQ(layout.plain->Style(), csCheckInBox);
    EXPECT_FALSE(layout.plain->Checked());
    EXPECT_EQ(layout.data->BooleanTrue(), "True");

    // Once the pages are made the same writes are taken.
    layout.plain->setStyle(csXMark);
    layout.data->setBooleanTrue("False");
    EXPECT_EQ(layout.plain->Style(), csXMark);
    EXPECT_EQ(layout.data->BooleanTrue(), "False");
}

// One fixed box for each glyph, side by side in the title band.
struct GlyphRow {
    struct Box {
        bool checked;
        TmyCheckStyleType style;
        QString unicode;  // what the glyph is drawn as
    };
    // No two entries draw alike, which the comparison of shapes relies on. An unchecked box
    // without a frame draws nothing, hence the empty string at the end.
    const std::vector<Box> boxes = {{true, csCheckInBox, QString(QChar(0x2611))},
                                    {true, csXInBox, QString(QChar(0x2612))},
                                    {true, csCheckMark, QString(QChar(0x2713))},
                                    {true, csXMark, QString(QChar(0x2717))},
                                    {false, csCheckInBox, QString(QChar(0x2610))},
                                    {false, csCheckMark, QString()}};
    // In thousandths of a millimetre: 12.7 mm, half an inch, which is also the height of the title
    // band, so each box has a square cell to itself.
    static constexpr int kStep = 12700;

    GlyphRow()
    {
        auto* title = report.EnsureBand<TppTitleBand>();
        title->setmmHeight(12700);
        for (size_t i = 0; i < boxes.size(); ++i) {
            auto* box = new TmyCheckBox;
            box->setName(QString("box%1").arg(i));
            box->setmmLeft(int(i) * kStep);
            title->AddChild(box);
            box->setChecked(boxes[i].checked);
            box->setStyle(boxes[i].style);
        }
    }

    TppReport report;
};

// Counts pixels darker than middle grey; each comparison adds 0 or 1, so faint edge smoothing on
// white is not taken for ink.
int inkOf(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

TEST(Generation, EveryGlyphDrawsOnTheScreenAsItsOwnShape)
{
    GlyphRow row;
    const TppPageList pages = output::generatePages(row.report);
    ASSERT_EQ(pages.count(), 1);
    const int dpi = 96;
    const TppPageSetup& setup = pages.page(0)->setup();
    // 25400 thousandths of a millimetre make an inch, so a paper width of 215900 becomes 215900 *
    // 96 / 25400 = 816 pixels.
    QImage page(int(setup.mmPaperWidth * dpi / 25400.0), int(setup.mmPaperHeight * dpi / 25400.0),
                QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the count of ink needs a white ground.
    page.fill(Qt::white);
    {
        // The painter lives in a block of its own, so that it has finished with the image before
        // cells are copied out of it.
        QPainter painter(&page);
        draw::renderPage(painter, *pages.page(0), dpi, dpi);
    }
    // 12700 * 96 / 25400 is exactly 48 pixels, so the cells do not drift from the boxes: cell 2
    // starts 96 pixels right of the margin.
    const int cell = GlyphRow::kStep * dpi / 25400;
    const int left = setup.mmMarginLeft * dpi / 25400;
    const int top = setup.mmMarginTop * dpi / 25400;
    QList<QImage> cells;
    for (size_t i = 0; i < row.boxes.size(); ++i)
        cells << page.copy(left + int(i) * cell, top, cell, cell);
    for (size_t i = 0; i < row.boxes.size(); ++i) {
        const bool blank = row.boxes[i].unicode.isEmpty();
        // Checks both ways: a glyph that left no ink fails, and so does ink where the box should
        // be blank.
        EXPECT_EQ(inkOf(cells[i]) == 0, blank) << i;
        // Each cell is compared with those before it, so every pair is looked at once; QImage
        // compares the pixels.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(cells[i], cells[j]) << i << " looks like " << j;
    }
}

TEST(Generation, EveryGlyphIsTextInThePdf)
{
    components::TmyChkBoxRegistration registration;
    GlyphRow row;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("glyphs.pdf");
    ASSERT_EQ(output::printToPdf(row.report, pdf), 1);
    const QList<pdftest::Word> words = pdftest::words(pdf);
    for (const auto& box : row.boxes) {
        // A blank box leaves no text to search for.
        if (box.unicode.isEmpty())
            continue;
        // Searching by the Unicode character shows that the glyph can be read back as text and was
        // not merely drawn.
        const pdftest::Word* word = pdftest::find(words, 1, box.unicode);
        EXPECT_TRUE(word) << box.unicode.toStdString() << " in " << pdftest::pageText(pdf, 1).toStdString();
    }
    for (const pdftest::Font& font : pdftest::fonts(pdf))
        EXPECT_TRUE(font.embedded) << font.name.toStdString();
}

}  // namespace
