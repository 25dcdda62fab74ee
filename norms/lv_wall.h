// Left ventricular wall thickness (mm): parameter 5.
#pragma once

#include <array>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

// Every interval table of this parameter, by name.
extern const std::array<TNamedTable, 0> LvWallTables;

inline constexpr std::array<TCalcRec, 0> LvWallEntries = {};

} // namespace normvals
