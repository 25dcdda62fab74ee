// Right ventricular wall thickness (mm): parameter 6.
#pragma once

#include <array>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

// Every interval table of this parameter, by name.
extern const std::array<TNamedTable, 0> RvWallTables;

inline constexpr std::array<TCalcRec, 0> RvWallEntries = {};

} // namespace normvals
