// Makes sure the database alias the program works through exists.
#pragma once

#include "labels/alias.h"

#include <QString>

class TKorvelApplication;

// When no alias `korvel` exists, adds it as a persistent standard alias on the
// program's directory with the Paradox driver and shows "BDE Alias Added". An
// existing alias is never changed, wherever it points. Engine failures throw.
void RunAliasCheck(TKorvelApplication& app);
