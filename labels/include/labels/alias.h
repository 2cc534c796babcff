// The database alias through which the program's tables and query open.
#pragma once

inline constexpr char kAliasName[] = "korvel";
