#include "report/model/textfit.h"

#include "report/draw/textlayout.h"

#include <QCoreApplication>
#include <QStringList>

#include <memory>

namespace {
// The context of this file's texts for the translators.
struct ModelClipText {
    Q_DECLARE_TR_FUNCTIONS(ModelClipText)
};

// Whether the text shows whole in the box at the font's size: unwrapped,
// each line within the width; either way, all lines within the height.
bool fits(const QString& text, const TppFont& font, int width, int height, bool wordWrap)
{
    const int spacing = draw::textMetrics(font).lineSpacing;
    long long used = 0;
    if (wordWrap) {
        draw::TppLineBreaker lines(std::make_shared<TppStringSource>(text), font, width, true);
        while (!lines.atEnd()) {
            lines.next();
            used += spacing;
            if (used > height)
                return false;
        }
        return true;
    }
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        used += spacing;
        if (used > height || draw::textWidth(QStringView(text).mid(start, end - start), font) > width)
            return false;
        if (end + 1 < text.size() && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return true;
}

}  // namespace

bool model::TextFits(const QString& text, const TppFont& font, int width, int height, bool wordWrap)
{
    return text.isEmpty() || fits(text, font, width, height, wordWrap);
}

model::TextFit model::FitText(const QString& text, const TppFont& font, int width, int height, bool wordWrap)
{
    const int own = std::max(1, int(font.drawPoints() + 0.5));
    TextFit fit{own, false, false};
    if (text.isEmpty() || fits(text, font, width, height, wordWrap))
        return fit;
    TppFont trial;
    trial.assign(font);
    for (int points = own - 1; points >= kSmallestFitPoints; --points) {
        trial.setSize(points);
        if (fits(text, trial, width, height, wordWrap))
            return {points, true, false};
    }
    const int floor = std::min(own, kSmallestFitPoints);
    return {floor, floor < own, true};
}

namespace {
QString& keyFieldName()
{
    static QString name;
    return name;
}
}  // namespace

void TppClipLog::setKeyField(const QString& field) { keyFieldName() = field; }
QString TppClipLog::keyField() { return keyFieldName(); }

void TppClipLog::clear()
{
    m_count = 0;
    m_kept.clear();
}

void TppClipLog::add(TppClippedText clipped)
{
    ++m_count;
    if (m_kept.size() < kKept)
        m_kept.append(std::move(clipped));
}

QString model::ClipWarning(const TppClipLog& log, int keys)
{
    if (log.count() == 0)
        return {};
    QStringList named;
    for (const TppClippedText& c : log.kept())
        if (!named.contains(c.Key))
            named.append(c.Key);
    const int more = int(named.size()) - keys;
    if (more > 0)
        named.erase(named.begin() + keys, named.end());
    //: Between the names of the labels (or texts) that were clipped, as in "W1AW, K1ABC and 9A1A".
    const QString comma = ModelClipText::tr(", ");
    QString where = named.size() == 1 ? named.first()
                                      : QStringList(named.mid(0, named.size() - 1)).join(comma)
                                            //: Before the last name of the labels that were clipped.
                                            + ModelClipText::tr(" and ") + named.last();
    if (more > 0)
        //: After the names of some labels that were clipped: how many other labels were.
        where = QStringList(named).join(comma) + ModelClipText::tr(" and %1 more").arg(more);
    const QString texts = log.count() == 1 ? ModelClipText::tr("1 text was clipped")
                                           : ModelClipText::tr("%1 texts were clipped").arg(log.count());
    //: %1 is "N texts were clipped", %2 the names of their labels, %3 a page number.
    return ModelClipText::tr("%1, on %2 (first on page %3)").arg(texts, where).arg(log.kept().first().PageNo);
}
