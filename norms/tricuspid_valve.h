// Tricuspid valve diameter (mm): parameter 3.
#pragma once

#include <array>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

// Every interval table of this parameter, by name.
extern const std::array<TNamedTable, 0> TricuspidValveTables;

inline constexpr std::array<TCalcRec, 0> TricuspidValveEntries = {};

} // namespace normvals
