// How a QSL card travels and where it is filed: the route kind and manager
// read from the QSO's Route, the routing call and its entity, and one
// sortable key that puts the cards in the order a QSL bureau wants them.
#pragma once

#include "bureau/countryfile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bureau {

// In the order the paper runs go: bureau cards, then direct ones.
enum class TRouteKind { Bureau = 0, Direct = 1, Electronic = 2 };

// Direct when the text holds "direct"; electronic when it holds "LOTW",
// "eQSL" or "electronic"; otherwise (blank, "via bureau", a bare manager)
// bureau. Letter case does not matter.
TRouteKind RouteKindOf(const QString& route);

// The first callsign the route names ("via DL1MGR", "W3HNK",
// "EA5KB direct"), upper case; empty when it names none.
QString ManagerCall(const QString& route);

// The route a label is sent by, of its QSOs' routes: the last one given, as
// its Via line shows.
QString LabelRoute(const QStringList& routes);

struct TBureauInfo {
    TRouteKind Kind = TRouteKind::Bureau;
    QString RoutingCall;  // the manager, else the worked call's home call
    QString Entity;       // the routing call's entity; blank when not placed
    QString MainPrefix;   // its main prefix; the log's Prefix without a country file
    QString CallArea;     // "1".."0" for the entities sorted by call area
    bool Placed = false;  // whether the routing call's entity is known
    QString BureauKey;    // route kind, main prefix, call area, routing call, call
};

// The bureau columns of one label: `call` whole, `route` the label's route,
// `logPrefix` the log's Prefix of the call. `file` may be null (no country
// file found): the main prefix is then the log's Prefix.
TBureauInfo BureauInfoOf(const QString& call, const QString& route, const QString& logPrefix,
                         const TCountryFile* file);

// One label as the bureau summary counts it.
struct TBureauCard {
    QString Call;
    int Qsos = 1;
    TBureauInfo Info;
};

struct TBundle {
    TRouteKind Kind = TRouteKind::Bureau;
    QString MainPrefix;  // blank: the cards whose routing call was not placed
    int Cards = 0;
};

struct TBureauSummary {
    QList<TBundle> Bundles;        // in key order
    int ElectronicCards = 0;       // labels left out of the paper runs
    int ElectronicQsos = 0;
    QStringList Unplaced;          // "CALL" or "CALL (via MANAGER)", sorted, once each
};

// The bundles of `cards` in the order their keys sort; electronic cards are
// left out and counted unless `withElectronic` brings them in.
TBureauSummary Summarise(const QList<TBureauCard>& cards, bool withElectronic = false);

// A bundle's name on its header and in the summary: the main prefix, "?"
// for calls not placed; then "direct" for the direct run.
QString BundleName(const TBundle& bundle);
// "DL · 12 cards".
QString BundleHeader(const TBundle& bundle);

}  // namespace bureau
