// The database alias through which the program's tables and query open.
#pragma once

namespace labels {

inline constexpr char kAliasName[] = "korvel";

}  // namespace labels
