// Rich text: laid out the same on every device, real text in a PDF, its
// content height for stretching, and markup that cannot reach the files.
#include "fixture.h"

#include "report/draw/drawrichtext.h"
#include "report/output/print.h"
#include "report/model/richtext.h"

#include "pdftext.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

const QString kNotes = QStringLiteral(
    "<p><b>Korvel</b> Reporter prints <i>rich</i> text with <span style='color:#c00000'>colour</span>, "
    "<u>underline</u> and sizes that wrap across the lines of its box.</p>");

// The rows of an image holding ink, as runs: one run per line of text.
QList<QPair<int, int>> inkRows(const QImage& image)
{
    QList<QPair<int, int>> runs;
    int start = -1;
    for (int y = 0; y <= image.height(); ++y) {
        bool ink = false;
        for (int x = 0; y < image.height() && x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 160;
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            runs.append({start, y});
            start = -1;
        }
    }
    return runs;
}

// The words that begin each laid-out line of the document.
QStringList lineStarts(const QString& content, int width)
{
    const auto document = draw::richTextDocument(content, width);
    document->documentLayout()->documentSize();
    QStringList starts;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            starts.append(block.text().mid(layout->lineAt(i).textStart()).section(QLatin1Char(' '), 0, 0));
    }
    return starts;
}

// Lines break at the same words at 72, 96, 300 and 1200 dpi: the layout is
// made at one resolution and scaled, whatever the device's fonts measure.
TEST(RichTextDraw, LinesBreakAlikeOnEveryDevice)
{
    TppDrawRichText command;
    command.setRect({0, 0, 60000, 40000});
    command.setRichText(kNotes);
    command.setTransparent(true);
    const int lines = int(lineStarts(kNotes, 60000).size());
    ASSERT_GE(lines, 3);
    QList<QPair<int, int>> first;
    for (const double dpi : {72.0, 96.0, 300.0, 1200.0}) {
        SCOPED_TRACE(dpi);
        const auto rows = inkRows(fixture::renderCommand(command, 60000, 40000, dpi));
        ASSERT_EQ(rows.size(), lines);
        // The lines' tops sit at the same places, scaled to the resolution.
        for (int i = 0; i < lines; ++i) {
            const double top = rows[i].first * 1200.0 / dpi;
            if (first.size() < lines)
                first.append({int(top), 0});
            else
                EXPECT_NEAR(top, first[i].first, 1200.0 / 72 * 2);
        }
    }
}

class RichTextDevices : public ::testing::TestWithParam<fixture::Device> {};

// Through the PDF device and the printer, each line begins with the word the
// layout put first, at the component's left edge, in the bold and italic
// faces the markup asks for.
TEST_P(RichTextDevices, DevicePrintsTheLaidOutText)
{
    fixture::Report r;
    auto* notes = fixture::place<TppRichText>(r.detail, QStringLiteral("ppRichText1"), 5000, 2000, 60000, 25000);
    notes->setRichText(kNotes);
    fixture::TempPdf pdf;
    fixture::printTo(GetParam(), r.report, pdf.path());

    const auto words = pdftest::words(pdf.path());
    const double left = pdftest::points(fixture::kMargin + 5000);
    const double top = pdftest::points(fixture::kMargin + 2000);
    const QStringList starts = lineStarts(kNotes, 60000);
    QStringList pdfStarts;
    for (const pdftest::Word& w : words)
        if (std::abs(w.box.left() - left) < 1.0)
            pdfStarts.append(w.text);
    EXPECT_EQ(pdfStarts, starts);
    const pdftest::Word* first = pdftest::find(words, 1, QStringLiteral("Korvel"));
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->box.top(), top, 3);
    const QRectF box(left, top, pdftest::points(60000), pdftest::points(25000));
    for (const pdftest::Word& w : words)
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(w.box)) << w.text.toStdString();

    QStringList faces;
    for (const pdftest::Font& f : pdftest::fonts(pdf.path()))
        faces.append(f.name.section(QLatin1Char('+'), -1));
    EXPECT_TRUE(faces.contains(QStringLiteral("LiberationSans-Bold"))) << faces.join(' ').toStdString();
    EXPECT_TRUE(faces.contains(QStringLiteral("LiberationSans-Italic"))) << faces.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Devices, RichTextDevices, ::testing::Values(fixture::Device::Pdf, fixture::Device::Printer),
                         [](const auto& info) { return std::string(fixture::deviceName(info.param)); });

// The height the content needs: more text or a narrower box is taller, no
// content none; what it says is what the layout draws.
TEST(RichTextHeight, ContentHeightFollowsTextAndWidth)
{
    TppRichText notes;
    notes.setmmWidth(60000);
    EXPECT_EQ(notes.ContentHeight(), 0);
    notes.setRichText(QStringLiteral("One line"));
    const int one = notes.ContentHeight();
    EXPECT_GT(one, 3000);  // 10 pt is 3.5 mm
    EXPECT_LT(one, 6000);
    notes.setRichText(QStringLiteral("One line\nTwo lines\nThree lines"));
    EXPECT_NEAR(notes.ContentHeight(), 3 * one, 300);
    notes.setRichText(kNotes);
    const int wide = notes.ContentHeight();
    notes.setmmWidth(30000);
    EXPECT_GT(notes.ContentHeight(), wide);

    TppDrawRichText command;
    command.setRect({0, 0, 30000, notes.ContentHeight() * 2});
    command.setRichText(kNotes);
    command.setTransparent(true);
    const auto rows = inkRows(fixture::renderCommand(command, 30000, notes.ContentHeight() * 2, 300));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_NEAR(rows.last().second * 25400.0 / 300, notes.ContentHeight(), 1000);
}

// Markup is taken for markup, plain text keeps its characters and breaks.
TEST(RichTextContent, MarkupAndPlainText)
{
    struct Case {
        const char* content;
        const char* plain;
    };
    for (const Case& c : {Case{"<b>73</b> &amp; <i>88</i>", "73 & 88"}, Case{"5 < 9 and 9 > 5\nsecond line", "5 < 9 and 9 > 5\nsecond line"},
                          Case{"<p>one</p><p>two</p>", "one\ntwo"}, Case{"", ""}}) {
        TppRichText notes;
        notes.setRichText(QString::fromUtf8(c.content));
        EXPECT_EQ(notes.PlainText(), QString::fromUtf8(c.plain)) << c.content;
    }
}

// Images named by a file path are not read; images carried in the markup
// itself are.
TEST(RichTextContent, MarkupReadsNoFiles)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(file));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");

    const QString current = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const struct {
        QString source;
        bool shown;
    } cases[] = {
        {QUrl::fromLocalFile(file).toString(), false},
        {file, false},
        {QStringLiteral("red.png"), false},
        {QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()), true},
    };
    for (const auto& c : cases) {
        TppDrawRichText command;
        command.setRect({0, 0, 20000, 20000});
        command.setRichText(QStringLiteral("<img src=\"%1\" width=\"40\" height=\"40\">").arg(c.source));
        const QImage image = fixture::renderCommand(command, 20000, 20000, 300);
        int redPixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                redPixels += image.pixel(x, y) == qRgb(255, 0, 0);
        EXPECT_EQ(redPixels > 0, c.shown) << c.source.left(40).toStdString();
    }
    QDir::setCurrent(current);
}

// Markup nested past a few tables, or deeply in any way, is shown as a
// notice instead of being laid out; nesting within the bounds lays out.
TEST(RichTextContent, DeepNestingIsRefused)
{
    const auto nested = [](const char* open, const char* close, int depth) {
        return QString::fromLatin1(open).repeated(depth) + QStringLiteral("deep") + QString::fromLatin1(close).repeated(depth);
    };
    const QString notice = QStringLiteral("(Rich text not shown: its markup nests more than 4 tables or 32 blocks in one another)");
    const struct {
        QString content;
        bool refused;
    } cases[] = {
        {nested("<table><tr><td>", "</td></tr></table>", 5000), true},
        {nested("<table><tr><td>", "</td></tr></table>", 10), true},
        {nested("<table><tr><td>", "</td></tr></table>", 5), true},
        {nested("<table><tr><td>", "</td></tr></table>", 4), false},
        {nested("<ul><li>", "</li></ul>", 5000), true},
        {nested("<div>", "</div>", 33), true},
        {nested("<div>", "</div>", 32), false},
        {QStringLiteral("<table><tr><td>a</td></tr></table>").repeated(50), false},
    };
    for (const auto& c : cases) {
        const QString plain = draw::richTextPlain(c.content);
        EXPECT_EQ(plain == notice, c.refused) << c.content.left(60).toStdString();
        EXPECT_GT(draw::richTextHeight(c.content, 50000), 0);
    }
}

// A data-bound rich text prints each record's field; its edit toolbar binds
// to the field.
TEST(DBRichText, EachRecordPrintsItsField)
{
    fixture::ListPipeline pipeline({"Call", "Notes"}, {{"DL1ABC", "<b>first</b> QSO"}, {"K1ABC", "plain &amp; simple"}});
    fixture::Report r;
    r.report.setDataPipeline(&pipeline);
    auto* notes = fixture::place<TppDBRichText>(r.detail, QStringLiteral("ppDBRichText1"), 0, 0, 60000, 10000);
    notes->setDataPipeline(&pipeline);
    notes->setDataField(QStringLiteral("Notes"));
    EXPECT_EQ(notes->DefaultPropName(), "DataField");
    EXPECT_EQ(notes->DefaultPropEditType(), model::EditType::DataField);

    const auto pages = fixture::generate(r.report);
    ASSERT_EQ(pages.size(), 1u);
    const auto commands = fixture::commandsOf<TppDrawRichText>(*pages[0], notes);
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(draw::richTextPlain(commands[0]->RichText()), QStringLiteral("first QSO"));
    EXPECT_EQ(draw::richTextPlain(commands[1]->RichText()), QStringLiteral("plain &amp; simple"));
    EXPECT_EQ(commands[1]->Top() - commands[0]->Top(), 30000);
}

}  // namespace

namespace {

// Cuts fall at the bottoms of lines: evenly for lines of one size, never
// inside a taller line beside them in a table; the last is the height.
TEST(RichTextBreaks, CutsFallBetweenLines)
{
    const QString three = QStringLiteral("one\ntwo\nthree");
    const QList<int> even = draw::richTextBreaks(three, 60000);
    ASSERT_EQ(even.size(), 3);
    EXPECT_NEAR(even[1] - even[0], even[0], 2);
    EXPECT_NEAR(even[2] - even[1], even[0], 2);
    EXPECT_EQ(even.last(), draw::richTextHeight(three, 60000));
    EXPECT_TRUE(draw::richTextBreaks(QString(), 60000).isEmpty());

    const QString table = QStringLiteral(
        "<table cellspacing=0 cellpadding=0><tr><td>a<br>b<br>c<br>d</td>"
        "<td><span style='font-size:30pt'>Big</span></td></tr></table><p>after</p>");
    const QList<int> cuts = draw::richTextBreaks(table, 60000);
    ASSERT_GE(cuts.size(), 3);
    const int bigLine = 30 * 25400 / 72;  // a 30 pt line is at least this tall
    for (int cut : cuts)
        EXPECT_FALSE(cut > 0 && cut < bigLine) << cut;
    EXPECT_TRUE(std::is_sorted(cuts.begin(), cuts.end()));
    EXPECT_EQ(cuts.last(), draw::richTextHeight(table, 60000));
}

// A text drawn in two pieces, the second beginning where the first was cut,
// shows every line once.
TEST(RichTextBreaks, PiecesShowEachLineOnce)
{
    const QString content = QStringLiteral("<p>first line</p><p>second line</p><p>third line</p><p>fourth line</p>");
    const QList<int> cuts = draw::richTextBreaks(content, 60000);
    ASSERT_EQ(cuts.size(), 4);
    auto lines = [&](int top, int height) {
        TppDrawRichText command;
        command.setRect({0, 0, 60000, height});
        command.setRichText(content);
        command.setContentTop(top);
        return inkRows(fixture::renderCommand(command, 60000, height, 300)).size();
    };
    EXPECT_EQ(lines(0, cuts.last()), 4);
    EXPECT_EQ(lines(0, cuts[1]), 2);
    EXPECT_EQ(lines(cuts[1], cuts.last() - cuts[1]), 2);
    EXPECT_EQ(lines(cuts[2], cuts.last() - cuts[2]), 1);
}

}  // namespace

namespace {

// A stretching rich text carried over several pages shows each of its
// lines once in the PDF, none cut at a page's foot.
TEST(RichTextStretch, EveryLineOnceAcrossPages)
{
    QString html;
    for (int i = 1; i <= 120; ++i)
        html += QStringLiteral("<p>line <b>L%1</b></p>").arg(i);
    fixture::Report r;
    r.detail->setmmHeight(10000);
    auto* notes = fixture::place<TppRichText>(r.detail, QStringLiteral("ppRichText1"), 0, 1000, 80000, 5000);
    notes->setRichText(html);
    notes->setStretch(true);
    fixture::TempPdf pdf;
    const int pages = output::printToPdf(r.report, pdf.path());
    EXPECT_GE(pages, 2);

    const auto words = pdftest::words(pdf.path());
    QStringList numbers;
    const double foot = pdftest::points(r.report.PrinterSetup()->mmPaperHeight() - fixture::kMargin);
    for (const pdftest::Word& w : words) {
        if (w.text.startsWith(QLatin1Char('L')))
            numbers.append(w.text);
        EXPECT_LE(w.box.bottom(), foot + 0.5) << w.text.toStdString() << " on page " << w.page;
    }
    QStringList expected;
    for (int i = 1; i <= 120; ++i)
        expected.append(QStringLiteral("L%1").arg(i));
    EXPECT_EQ(numbers, expected);
}

// A long stretching text is laid out a few times in all, however many pages
// it fills: printing it takes time in proportion to its length.
TEST(RichTextStretch, LaidOutOnceForAllItsPages)
{
    for (const int paragraphs : {100, 400}) {
        QString html;
        for (int i = 1; i <= paragraphs; ++i)
            html += QStringLiteral("<p>line <b>L%1</b> of words that fill the line</p>").arg(i);
        fixture::Report r;
        r.detail->setmmHeight(10000);
        auto* notes = fixture::place<TppRichText>(r.detail, QStringLiteral("ppRichText1"), 0, 1000, 80000, 5000);
        notes->setRichText(html);
        notes->setStretch(true);
        fixture::TempPdf pdf;
        const int before = draw::richTextLayoutsMade();
        const int pages = output::printToPdf(r.report, pdf.path());
        EXPECT_GE(pages, paragraphs / 60);
        EXPECT_LE(draw::richTextLayoutsMade() - before, 3) << pages << " pages";
    }
}

}  // namespace
