// The catalogue: every entry of the nine parameters, grouped by parameter in
// ascending order; catalogue order is the order of the result rows.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "core/interval.h"
#include "core/types.h"
#include "norms/aorta.h"
#include "norms/aortic_valve.h"
#include "norms/heart_mass.h"
#include "norms/lv_wall.h"
#include "norms/mitral_valve.h"
#include "norms/pulmonary_artery.h"
#include "norms/pulmonary_valve.h"
#include "norms/rv_wall.h"
#include "norms/tricuspid_valve.h"

namespace normvals {

template <std::size_t... N>
constexpr std::array<TCalcRec, (N + ...)> ConcatEntries(const std::array<TCalcRec, N>&... Parts) {
    std::array<TCalcRec, (N + ...)> all{};
    std::size_t i = 0;
    ((std::copy(Parts.begin(), Parts.end(), all.begin() + static_cast<std::ptrdiff_t>(i)), i += N),
     ...);
    return all;
}

inline constexpr auto CalcRecs = ConcatEntries(
    AorticValveEntries, PulmonaryValveEntries, MitralValveEntries, TricuspidValveEntries,
    HeartMassEntries, LvWallEntries, RvWallEntries, AortaEntries, PulmonaryArteryEntries);

// Every interval table of the catalogue, parameter by parameter.
std::span<const TNamedTable> AllTables();

// The evaluation pass over CalcRecs.
std::int32_t EvaluateNorms(const TPatientInput& Input, std::span<TResRec> ResRecs);

} // namespace normvals
