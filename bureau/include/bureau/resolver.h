// A call to its entity by the country file's rules, and the home call of a
// call signed with a prefix or a suffix.
#pragma once

#include "bureau/countryfile.h"

#include <QString>

namespace bureau {

// Whether a part of a slashed call only tells how the station works: /P, /M,
// /MM, /AM, /QRP, /A, /B or a lone call-area digit.
bool IsModifier(const QString& part);
// Whether it says maritime or aeronautical mobile (/MM, /AM): no entity.
bool IsAtSeaOrInTheAir(const QString& part);
// Whether `text` has the shape of a callsign without slashes: letters and
// digits, a letter before its last digit, letters after it ("W3HNK", "9A1AA").
bool LooksLikeCall(const QString& text);

// The call a card for `call` goes to: the modifiers dropped, the longest
// part left (EA8/DL1AA/P -> DL1AA, K1ABC/MM -> K1ABC). Upper case.
QString HomeCall(const QString& call);

// The entity of `call`: a call listed exactly first (as written, then
// without its modifiers); else, for PREFIX/CALL or CALL/PREFIX, the longest
// listed prefix of the part that is a prefix, and for a plain call its own;
// null for /MM, /AM and what the file does not place.
const TEntity* ResolveCall(const TCountryFile& file, const QString& call);

// The call-area digit of `homeCall` for the entities whose bureaus sort by
// it (the USA, Canada, Australia, Japan, Russia): its last digit. Empty
// for every other entity.
QString CallArea(const TEntity& entity, const QString& homeCall);

}  // namespace bureau
