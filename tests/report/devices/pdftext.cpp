/*
 * Reads facts out of a PDF by running poppler's pdftotext, pdfinfo and pdffonts and picking their
 * printed output apart with regular expressions or by columns. The functions that take a file name
 * each start a new process through run(), so a caller with many questions about words reads them
 * once with words() and then narrows that list with wordsOnPage() and find(). A tool that fails
 * throws std::runtime_error, whereas output without the expected line gives a marker value such as
 * -1 or an invalid size.
 */
#include "pdftext.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>

#include <stdexcept>

namespace {

// Blocks until the tool ends, for at most 60 seconds. A timeout, a crash, a nonzero exit code and
// a program that could not be started all throw, with whatever the tool wrote to standard error in
// the message.
QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + " failed: " + QString::fromLocal8Bit(process.readAllStandardError()))
                                     .toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The ampersand has to be replaced last. The text "&amp;lt;" stands for a literal "&lt;"; with the
// ampersand first it would turn into "&lt;" and then wrongly into "<".
QString unescape(QString s)
{
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&apos;"), QLatin1String("'"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

}  // namespace

QList<pdftest::Word> pdftest::words(const QString& pdf)
{
    // The final "-" sends the result to standard output, where run() collects it, instead of to a
    // file beside the PDF.
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // One pattern finds both page starts and words, so the matches come in document order and each
    // word belongs to the last page tag before it. The text group may stop at the first "<"
    // because a literal one arrives escaped.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page\b|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> out;
    // Zero until the first page tag raises it, which makes the first page 1.
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const double x0 = m.captured(1).toDouble();
        const double y0 = m.captured(2).toDouble();
        // The tool gives two opposite corners, not a width and height, hence the rectangle made
        // from two points.
        out.append({page, unescape(m.captured(5)), QRectF(QPointF(x0, y0), QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

QList<pdftest::Word> pdftest::wordsOnPage(const QList<Word>& all, int page)
{
    QList<Word> out;
    for (const Word& w : all) {
        if (w.page == page)
            out.append(w);
    }
    return out;
}

// The text must match exactly, case included. The result points into the list passed in, so that
// list must stay alive and unchanged while the pointer is used; do not pass a temporary.
const pdftest::Word* pdftest::find(const QList<Word>& all, int page, const QString& text)
{
    for (const Word& w : all) {
        if (w.page == page && w.text == text)
            return &w;
    }
    return nullptr;
}

QString pdftest::pageText(const QString& pdf, int page)
{
    const QString n = QString::number(page);
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, QStringLiteral("-")});
}

int pdftest::pageCount(const QString& pdf)
{
    // The multiline option lets ^ match at the start of each output line, as the page count is not
    // on the first one.
    static const QRegularExpression pages(QStringLiteral(R"(^Pages:\s+(\d+))"), QRegularExpression::MultilineOption);
    const auto m = pages.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pdftest::pageSize(const QString& pdf, int page)
{
    const QString n = QString::number(page);
    // With a page range pdfinfo puts the page number between "Page" and "size:", so the pattern
    // starts at "size:". The "File size:" line cannot match, since it has no "x" and no "pts".
    static const QRegularExpression size(QStringLiteral(R"(size:\s+([\d.]+) x ([\d.]+) pts)"));
    const auto m = size.match(run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf}));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QList<pdftest::Font> pdftest::fonts(const QString& pdf)
{
    // name type encoding emb sub uni object ID; names carry no blanks.
    const QStringList lines = run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QList<Font> out;
    // The first two lines are the column headings and the dashes under them.
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList cols = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cols.size() < 7)
            continue;
        // From the end: object id (2 columns), uni, sub, emb.
        const QString emb = cols[cols.size() - 5];
        // With "CID TrueType" as type a row has nine columns instead of eight: the embedded flag
        // moves from index 3 to 4, but stays fifth from the end.
        out.append({cols[0], cols[1], emb == QLatin1String("yes")});
    }
    return out;
}
