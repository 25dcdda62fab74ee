// Mitral valve diameter (mm): parameter 2.
#pragma once

#include <array>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

// Every interval table of this parameter, by name.
extern const std::array<TNamedTable, 0> MitralValveTables;

inline constexpr std::array<TCalcRec, 0> MitralValveEntries = {};

} // namespace normvals
