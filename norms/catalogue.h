// The catalogue: every entry of the nine parameters, grouped by parameter in
// ascending order; catalogue order is the order of the result rows.
#pragma once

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

inline constexpr auto CalcRecs =
    Concat(AorticValveEntries, PulmonaryValveEntries, MitralValveEntries, TricuspidValveEntries,
           HeartMassEntries, LvWallEntries, RvWallEntries, AortaEntries, PulmonaryArteryEntries);

// Every interval table of the catalogue, parameter by parameter.
inline constexpr auto CatalogueTables =
    Concat(AorticValveTables, PulmonaryValveTables, MitralValveTables, TricuspidValveTables,
           HeartMassTables, LvWallTables, RvWallTables, AortaTables, PulmonaryArteryTables);

inline std::span<const TNamedTable> AllTables() {
    return CatalogueTables;
}

// The evaluation pass over CalcRecs.
std::int32_t EvaluateNorms(const TPatientInput& Input, std::span<TResRec> ResRecs);

} // namespace normvals
