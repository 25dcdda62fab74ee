// The catalogue: every entry of the nine parameters, grouped by parameter in
// ascending order; catalogue order is the order of the result rows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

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

// Dataset identifiers are unique across the catalogue.
static_assert([] {
    for (std::size_t i = 0; i < CalcRecs.size(); ++i)
        for (std::size_t j = i + 1; j < CalcRecs.size(); ++j)
            if (CalcRecs[i].Id == CalcRecs[j].Id)
                return false;
    return true;
}());

// The stable identifier of the dataset of catalogue entry Entry (TResRec::Entry).
constexpr std::string_view DatasetId(std::int32_t Entry) {
    return CalcRecs[static_cast<std::size_t>(Entry)].Id;
}
// The vessel level of catalogue entry Entry; TLevel::None for most parameters.
constexpr TLevel EntryLevel(std::int32_t Entry) {
    return CalcRecs[static_cast<std::size_t>(Entry)].Level;
}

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
