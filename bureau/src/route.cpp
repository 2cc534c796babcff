/*
 * Works out from a QSO's route text and call where its card goes, and groups cards into bundles.
 * BureauInfoOf reads the route kind and manager, reduces the manager or else the worked call to a
 * home call, places that through the country file and packs the results into a text key. Summarise
 * sorts the cards by that key and starts a bundle wherever kind or main prefix changes, so the key
 * must begin with those two. BundleName and BundleHeader then word the result.
 */
#include "bureau/route.h"

#include "bureau/resolver.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace bureau {
namespace {

// The key's parts have fixed widths so that a plain text sort orders them
// part by part; '~' sorts the calls that could not be placed last.
constexpr int kPrefixWidth = 10;
constexpr int kAreaWidth = 2;
constexpr int kCallWidth = 15;

// `text` cut or filled with blanks to `width`.
void appendJustified(QString& out, QStringView text, int width)
{
    // A longer text is cut, so what follows still starts at its fixed place; a blank sorts before
    // letters and digits, which puts K ahead of KH6.
    out.append(text.left(width));
    for (qsizetype n = text.size(); n < width; ++n)
        out.append(u' ');
}

QString keyOf(const TBureauInfo& info, const QString& call)
{
    const QString tail = call.trimmed().toUpper();
    QString key;
    key.reserve(1 + kPrefixWidth + kAreaWidth + kCallWidth + tail.size());
    // The kind is one character, so its values must stay below 10. The prefix then starts at 1,
    // the area at 11, the routing call at 13 and the whole call at 28.
    key.append(QChar(u'0' + int(info.Kind)));
    appendJustified(key, info.MainPrefix.isEmpty() ? QStringView(u"~") : QStringView(info.MainPrefix), kPrefixWidth);
    appendJustified(key, info.CallArea, kAreaWidth);
    appendJustified(key, info.RoutingCall, kCallWidth);
    key.append(tail);
    return key;
}

}  // namespace

TRouteKind RouteKindOf(const QString& route)
{
    // Tested first, so a route naming both "direct" and "LoTW" is still a paper card.
    if (route.contains(QLatin1String("direct"), Qt::CaseInsensitive))
        return TRouteKind::Direct;
    for (const char* word : {"lotw", "eqsl", "electronic"})
        if (route.contains(QLatin1String(word), Qt::CaseInsensitive))
            return TRouteKind::Electronic;
    return TRouteKind::Bureau;
}

namespace {

bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool isCallChar(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/';
}

}  // namespace

QString ManagerCall(const QString& route)
{
    // Most routes are plain ASCII and split letter by letter; the others
    // take the full rules of upper case (a letter may become two).
    if (!isAscii(route)) {
        static const QRegularExpression kSeparators(QStringLiteral("[^A-Z0-9/]+"));
        const QStringList tokens = route.toUpper().split(kSeparators, Qt::SkipEmptyParts);
        for (const QString& token : tokens)
            if (LooksLikeCall(HomeCall(token)))
                return token;
        return {};
    }
    QString token;
    // Runs one step past the end with a blank, which closes a token that reaches the end of the
    // text. In "via W3HNK" the token VIA fails for want of a digit, and W3HNK is returned at that
    // last step.
    for (qsizetype i = 0, n = route.size(); i <= n; ++i) {
        char16_t c = i < n ? route[i].unicode() : u' ';
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (isCallChar(c)) {
            token.append(QChar(c));
            continue;
        }
        // The shape is tested on the home call, but the token is returned whole: EA8/DL1MGR keeps
        // its prefix here, and BureauInfoOf reduces it.
        if (!token.isEmpty() && LooksLikeCall(HomeCall(token)))
            return token;
        token.clear();
    }
    return {};
}

QString LabelRoute(const QStringList& routes)
{
    for (qsizetype i = routes.size(); i > 0; --i)
        if (!routes[i - 1].trimmed().isEmpty())
            return routes[i - 1];
    return {};
}

TBureauInfo BureauInfoOf(const QString& call, const QString& route, const QString& logPrefix,
                         const TCountryFile* file)
{
    TBureauInfo info;
    info.Kind = RouteKindOf(route);
    const QString manager = ManagerCall(route);
    // The home call is what gets placed, not the call as signed: a card for EA8/DL1AA without a
    // manager is filed under DL1AA's entity.
    info.RoutingCall = HomeCall(manager.isEmpty() ? call : manager);
    // Without a file the entity and call area stay blank, and any non-blank log prefix counts as
    // placed.
    if (!file) {
        info.MainPrefix = logPrefix.trimmed().toUpper();
        info.Placed = !info.MainPrefix.isEmpty();
    } else if (const TEntity* entity = ResolveCall(*file, info.RoutingCall)) {
        info.Entity = entity->Name;
        info.MainPrefix = entity->MainPrefix;
        info.CallArea = CallArea(*entity, info.RoutingCall);
        info.Placed = true;
    }
    // Built last, since it reads the kind, prefix, area and routing call set above.
    info.BureauKey = keyOf(info, call);
    return info;
}

TBureauSummary Summarise(const QList<TBureauCard>& cards, bool withElectronic)
{
    // Pointers into `cards`, which stays untouched throughout, so sorting moves no card.
    QList<const TBureauCard*> run;
    TBureauSummary summary;
    QSet<QString> unplaced;
    for (const TBureauCard& card : cards) {
        if (card.Info.Kind == TRouteKind::Electronic && !withElectronic) {
            ++summary.ElectronicCards;
            summary.ElectronicQsos += card.Qsos;
            continue;
        }
        run.append(&card);
        if (!card.Info.Placed) {
            const QString call = card.Call.trimmed().toUpper();
            // The manager is named only when the routing call differs from the worked call's own
            // home call.
            unplaced.insert(card.Info.RoutingCall == HomeCall(call)
                                ? call
                                : QStringLiteral("%1 (via %2)").arg(call, card.Info.RoutingCall));
        }
    }
    std::stable_sort(run.begin(), run.end(),
                     [](const TBureauCard* a, const TBureauCard* b) { return a->Info.BureauKey < b->Info.BureauKey; });
    // Comparing with the last bundle is enough because the sort has brought equal kinds and
    // prefixes together: bureau cards for DL, DL and EA8 and a direct one for DL give DL 2, EA8 1
    // and DL direct 1.
    for (const TBureauCard* card : run) {
        if (summary.Bundles.isEmpty() || summary.Bundles.back().Kind != card->Info.Kind ||
            summary.Bundles.back().MainPrefix != card->Info.MainPrefix)
            summary.Bundles.append({card->Info.Kind, card->Info.MainPrefix, 0});
        ++summary.Bundles.back().Cards;
    }
    summary.Unplaced = QStringList(unplaced.cbegin(), unplaced.cend());
    // The set drops repeats but has no fixed order, so the list is sorted here.
    summary.Unplaced.sort();
    return summary;
}

QString BundleName(const TBundle& bundle)
{
    const QString prefix = bundle.MainPrefix.isEmpty() ? QStringLiteral("?") : bundle.MainPrefix;
    switch (bundle.Kind) {
    case TRouteKind::Direct: return prefix + QStringLiteral(" direct");
    case TRouteKind::Electronic: return prefix + QStringLiteral(" electronic");
    case TRouteKind::Bureau: break;
    }
    return prefix;
}

QString BundleHeader(const TBundle& bundle)
{
    // The arguments fill only the literal, not the joined text, so a '%' in the bundle's name
    // would stay as it is.
    return BundleName(bundle) + QStringLiteral(" \u00B7 %1 %2").arg(bundle.Cards).arg(bundle.Cards == 1 ? "card" : "cards");
}

}  // namespace bureau
