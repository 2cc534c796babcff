/*
 * Finds a text in the pages of a list and answers, for each hit, the page index from 0, the item's
 * rectangle, and the place of the hit in the item's text. Items are searched one at a time, so a
 * phrase that runs from one into the next gives no match.
 */
#include "report/devices/pagesearch.h"

namespace devices {

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Either end of the text counts as a boundary. "net" stands alone in "net 5" but not in
// "total_net", as the underscore is a word character.
bool standsAlone(const QString& haystack, qsizetype at, qsizetype length)
{
    const bool before = at > 0 && isWordCharacter(haystack[at - 1]);
    const bool after = at + length < haystack.size() && isWordCharacter(haystack[at + length]);
    return !before && !after;
}

}  // namespace

QList<TppSearchMatch> FindInPages(const TppPageList& pages, const QString& text, TppSearchOptions options)
{
    QList<TppSearchMatch> matches;
    if (text.isEmpty())
        return matches;
    const Qt::CaseSensitivity cs = options.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    pages.forEachItem([&](int p, const draw::DrawItem& item, const TppPageTables& tables) {
        if (item.kind != draw::DrawKind::Text && item.kind != draw::DrawKind::BarCode
            && item.kind != draw::DrawKind::RichText)
            return;
        const QString haystack = draw::searchText(item, tables);
        // Searching on from at + 1 also finds overlapping hits: "aa" occurs twice in "aaa".
        for (qsizetype at = haystack.indexOf(text, 0, cs); at >= 0; at = haystack.indexOf(text, at + 1, cs)) {
            if (options.WholeWord && !standsAlone(haystack, at, text.size()))
                continue;
            matches.append({p, item.rect, int(at), int(text.size())});
        }
    });
    return matches;
}

}  // namespace devices
