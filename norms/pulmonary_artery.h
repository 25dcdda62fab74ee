// Pulmonary artery diameter (mm): parameter 8.
#pragma once

#include <array>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

// clang-format off
void CalcPulmTrunkVanMeurs(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcPulmTrunkHurwitt(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcRightPulmArtVanMeurs(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcLeftPulmArtVanMeurs(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
// clang-format on

// Every interval table of this parameter, by name.
extern const std::array<TNamedTable, 4> PulmonaryArteryTables;

// Hurwitt does not report the condition of the preparation: the dataset is
// listed for unfixed and for fixed preparations, with one calculator. The kind
// is catalogue data: the Van Meurs-Van Woezik rows count as equations although
// their calculators read tables.
// clang-format off
inline constexpr std::array<TCalcRec, 5> PulmonaryArteryEntries = {{
    // ParamIndex, DbName, Comment, Fixed, Kind, Calc
    {8, "H.Van Meurs-Van Woezik, P.Kredit, 1982", "Pulmonary trunk, 1-2 cm above pulmonary valve",                                         false, nkEquation,     CalcPulmTrunkVanMeurs},
    {8, "E.Hurwitt, 1947",                        "Pulmonary trunk. Level of measurement and condition of preparation are not reported", false, nkMorphometric, CalcPulmTrunkHurwitt},
    {8, "H.Van Meurs-Van Woezik, P.Kredit, 1982", "Right pulmonary artery, 1-2 cm distal to the pulmonary trunk bifurcation",              false, nkEquation,     CalcRightPulmArtVanMeurs},
    {8, "H.Van Meurs-Van Woezik, P.Kredit, 1982", "Left pulmonary artery",                                                                 false, nkEquation,     CalcLeftPulmArtVanMeurs},
    {8, "E.Hurwitt, 1947",                        "Pulmonary trunk. Level of measurement and condition of preparation are not reported", true,  nkMorphometric, CalcPulmTrunkHurwitt},
}};
// clang-format on

} // namespace normvals
