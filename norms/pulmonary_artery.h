// Pulmonary artery diameter (mm): parameter 8.
#pragma once

#include <array>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

// Every interval table of this parameter, by name.
extern const std::array<TNamedTable, 0> PulmonaryArteryTables;

inline constexpr std::array<TCalcRec, 0> PulmonaryArteryEntries = {};

} // namespace normvals
