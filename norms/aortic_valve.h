// Aortic valve diameter (mm): parameter 0.
#pragma once

#include <array>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

// clang-format off
void CalcAoVCenter(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcAoVSchulz(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcAoVCapps(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcAoVSairanen(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcAoVScholz(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcAoVKitzman(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcAoVKirklin(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);

// clang-format on

// Every interval table of this parameter, by name.
extern const std::array<TNamedTable, 10> AorticValveTables;

// clang-format off
inline constexpr std::array<TCalcRec, 7> AorticValveEntries = {{
    // ParamIndex, DbName, Comment, Fixed, Kind, Calc
    {0, "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002", "", false, nkEquation,     CalcAoVCenter},
    {0, "D.M.Schulz, D.A.Giordano, 1962",                                  "", false, nkMorphometric, CalcAoVSchulz},
    {0, "S.B.Capps et al., 2000",                                          "", false, nkMorphometric, CalcAoVCapps},
    {0, "H.Sairanen, I.Louhimo, 1992",                                     "", false, nkEquation,     CalcAoVSairanen},
    {0, "D.G.Scholz et al., 1988",                                         "", true,  nkEquation,     CalcAoVScholz},
    {0, "D.W.Kitzman et al., 1988",                                        "", true,  nkMorphometric, CalcAoVKitzman},
    {0, "J.W.Kirklin et al., 1993",                                        "", true,  nkEquation,     CalcAoVKirklin},
}};
// clang-format on

} // namespace normvals
