// Pulmonary valve diameter (mm): parameter 1.
#pragma once

#include <array>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

// Every interval table of this parameter, by name.
extern const std::array<TNamedTable, 0> PulmonaryValveTables;

inline constexpr std::array<TCalcRec, 0> PulmonaryValveEntries = {};

} // namespace normvals
