// Heart mass (g): parameter 4.
#pragma once

#include <array>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

void CalcHeartMassCenter(std::string_view Sex, double& M, double& SD, double Age, double Height,
                         double Weight);
void CalcHeartMassSchulz(std::string_view Sex, double& M, double& SD, double Age, double Height,
                         double Weight);
void CalcHeartMassOlivetti(std::string_view Sex, double& M, double& SD, double Age, double Height,
                           double Weight);
void CalcHeartMassScholz(std::string_view Sex, double& M, double& SD, double Age, double Height,
                         double Weight);
void CalcHeartMassKitzman(std::string_view Sex, double& M, double& SD, double Age, double Height,
                          double Weight);
void CalcHeartMassRowlatt(std::string_view Sex, double& M, double& SD, double Age, double Height,
                          double Weight);

// Every interval table of this parameter, by name.
extern const std::array<TNamedTable, 8> HeartMassTables;

// clang-format off
inline constexpr std::array<TCalcRec, 6> HeartMassEntries = {{
    // ParamIndex, DbName, Comment, Fixed, Kind, Calc
    {4, "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002", "", false, nkEquation,     CalcHeartMassCenter},
    {4, "D.M.Schulz, D.A.Giordano, 1962",                                  "", false, nkMorphometric, CalcHeartMassSchulz},
    {4, "G.Olivetti et al., 1995",                                         "", false, nkMorphometric, CalcHeartMassOlivetti},
    {4, "D.G.Scholz et al., 1988",                                         "", true,  nkEquation,     CalcHeartMassScholz},
    {4, "D.W.Kitzman et al., 1988",                                        "", true,  nkEquation,     CalcHeartMassKitzman},
    {4, "U.F.Rowlatt et al., 1963",                                        "", true,  nkEquation,     CalcHeartMassRowlatt},
}};
// clang-format on

} // namespace normvals
