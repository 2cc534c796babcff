/*
 * Splits a callsign at its slashes and decides which part names the home call and which the place.
 * HomeCall and ResolveCall take a short way for a call of one part; otherwise they split it and
 * drop the modifiers, after which homePart picks the longest part and prefixPart prefers one not
 * shaped like a call. ResolveCall asks the country file for an exact entry before any prefix. The
 * tests on parts know upper case only, so the text must be raised before it reaches them.
 */
#include "bureau/resolver.h"

#include <QStringList>

namespace bureau {
namespace {

QStringList partsOf(const QString& call)
{
    return call.trimmed().toUpper().split(u'/', Qt::SkipEmptyParts);
}

// A call of one part, as most are: trimmed, upper case, no '/' and not empty.
bool isOnePart(const QString& call)
{
    if (call.isEmpty() || call.front().isSpace() || call.back().isSpace())
        return false;
    for (QChar c : call)
        if (c == u'/' || (c >= u'a' && c <= u'z') || c.unicode() >= 0x80)
            return false;
    return true;
}

QStringList withoutModifiers(const QStringList& parts)
{
    QStringList kept;
    for (const QString& part : parts)
        if (!IsModifier(part))
            kept.append(part);
    return kept;
}

bool isLetter(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The part a card is addressed to: the longest; of two as long, the one
// shaped like a call.
qsizetype homePart(const QStringList& parts)
{
    // -1 remains for an empty list. In KH6/K1A both parts have three characters, and K1A wins by
    // its shape.
    qsizetype best = -1;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (best < 0 || parts[i].size() > parts[best].size() ||
            (parts[i].size() == parts[best].size() && LooksLikeCall(parts[i]) && !LooksLikeCall(parts[best])))
            best = i;
    }
    return best;
}

// The part that is a prefix, of two or more: one not shaped like a call
// before one that is, then the shorter.
qsizetype prefixPart(const QStringList& parts)
{
    // DL1AA/EA8 starts with DL1AA, then EA8 takes over because it is not shaped like a call. Of
    // two alike in shape and length the first stays.
    qsizetype best = -1;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (best < 0) {
            best = i;
            continue;
        }
        const bool callNow = LooksLikeCall(parts[i]);
        const bool callBest = LooksLikeCall(parts[best]);
        if ((!callNow && callBest) || (callNow == callBest && parts[i].size() < parts[best].size()))
            best = i;
    }
    return best;
}

}  // namespace

bool IsAtSeaOrInTheAir(const QString& part)
{
    return part == QLatin1String("MM") || part == QLatin1String("AM");
}

bool IsModifier(const QString& part)
{
    static const QStringList kModifiers{QStringLiteral("P"), QStringLiteral("M"), QStringLiteral("QRP"),
                                        QStringLiteral("A"), QStringLiteral("B")};
    return IsAtSeaOrInTheAir(part) || kModifiers.contains(part) || (part.size() == 1 && isDigit(part[0]));
}

bool LooksLikeCall(const QString& text)
{
    if (text.size() < 3 || text.size() > 10)
        return false;
    // Walks back over the closing letters: 9A1AA stops with end at 3, just after the 1, and the
    // loop below finds the A of 9A. EA8 has no closing letters and 100W no letter before its last
    // digit, so both fail.
    qsizetype end = text.size();
    while (end > 0 && isLetter(text[end - 1]))
        --end;
    if (end == text.size() || end == 0 || !isDigit(text[end - 1]))
        return false;
    // Before the last digit: only letters and digits, a letter among them.
    bool letter = false;
    for (qsizetype i = 0; i < end - 1; ++i) {
        if (!isLetter(text[i]) && !isDigit(text[i]))
            return false;
        letter = letter || isLetter(text[i]);
    }
    return letter;
}

QString HomeCall(const QString& call)
{
    if (isOnePart(call))
        return IsModifier(call) ? QString() : call;
    const QStringList kept = withoutModifiers(partsOf(call));
    const qsizetype home = homePart(kept);
    return home < 0 ? QString() : kept[home];
}

const TEntity* ResolveCall(const TCountryFile& file, const QString& call)
{
    const QString whole = call.trimmed().toUpper();
    if (whole.isEmpty())
        return nullptr;
    if (const TEntity* exact = file.ExactCall(whole))
        return exact;
    if (isOnePart(whole))
        return IsModifier(whole) ? nullptr : file.LongestPrefix(whole);
    const QStringList parts = partsOf(whole);
    // Must come before the modifiers are dropped: K1ABC/MM would otherwise shrink to K1ABC and be
    // placed in its home country.
    for (const QString& part : parts)
        if (IsAtSeaOrInTheAir(part))
            return nullptr;
    const QStringList kept = withoutModifiers(parts);
    if (kept.isEmpty())
        return nullptr;
    // Asked again only when something was dropped: EA8/DL1AA/P is now looked up as EA8/DL1AA.
    if (kept.size() != parts.size())
        if (const TEntity* exact = file.ExactCall(kept.join(u'/')))
            return exact;
    if (kept.size() == 1)
        return file.LongestPrefix(kept.front());
    // At least two parts remain here, so prefixPart cannot answer -1.
    return file.LongestPrefix(kept[prefixPart(kept)]);
}

QString CallArea(const TEntity& entity, const QString& homeCall)
{
    static const QStringList kByArea{QStringLiteral("K"),  QStringLiteral("VE"),  QStringLiteral("VK"),
                                     QStringLiteral("JA"), QStringLiteral("UA"), QStringLiteral("UA9"),
                                     QStringLiteral("UA2")};
    if (!kByArea.contains(entity.MainPrefix))
        return {};
    // Searched from the end, since a prefix may hold a digit itself: 7K4ABC gives 4, not 7.
    for (qsizetype i = homeCall.size(); i > 0; --i)
        if (isDigit(homeCall[i - 1]))
            return QString(homeCall[i - 1]);
    return {};
}

}  // namespace bureau
