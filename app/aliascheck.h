// Makes sure the database alias the program works through exists, and that
// the directory it points at is one the program can work in.
#pragma once

#include "labels/alias.h"

#include <QString>

namespace app {

class TKorvelApplication;

// When no alias `korvel` exists, adds it as a persistent standard alias on the
// program's directory with the Paradox driver and shows "BDE Alias Added",
// saying below it where the alias points. An existing alias is never changed,
// wherever it points. Engine failures throw.
void RunAliasCheck(TKorvelApplication& app);

// The directory of the alias `korvel`, as its PATH parameter gives it.
QString AliasDirectory();

// At start, after the alias check: an alias whose directory holds none of the
// program's tables (one an earlier start pointed at a bin folder, or a
// directory since removed) is reported with what to do, and the user may have
// the directory laid out there and then. Answers whether start-up can go on:
// false when the user closes the box; a failure to lay it out throws.
bool CheckAliasDirectory(TKorvelApplication& app);

}  // namespace app
