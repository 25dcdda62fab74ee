// Pulmonary valve diameter (mm): parameter 1.
#pragma once

#include <array>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

void CalcPuVCenter(std::string_view Sex, double& M, double& SD, double Age, double Height,
                   double Weight);
void CalcPuVSchulz(std::string_view Sex, double& M, double& SD, double Age, double Height,
                   double Weight);
void CalcPuVCapps(std::string_view Sex, double& M, double& SD, double Age, double Height,
                  double Weight);
void CalcPuVSairanen(std::string_view Sex, double& M, double& SD, double Age, double Height,
                     double Weight);
void CalcPuVScholz(std::string_view Sex, double& M, double& SD, double Age, double Height,
                   double Weight);
void CalcPuVKitzman(std::string_view Sex, double& M, double& SD, double Age, double Height,
                    double Weight);
void CalcPuVKirklin(std::string_view Sex, double& M, double& SD, double Age, double Height,
                    double Weight);

// Every interval table of this parameter, by name.
extern const std::array<TNamedTable, 10> PulmonaryValveTables;

// clang-format off
inline constexpr std::array<TCalcRec, 7> PulmonaryValveEntries = {{
    // ParamIndex, DbName, Comment, Fixed, Kind, Calc
    {1, "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002", "", false, nkEquation,     CalcPuVCenter},
    {1, "D.M.Schulz, D.A.Giordano, 1962",                                  "", false, nkMorphometric, CalcPuVSchulz},
    {1, "S.B.Capps et al., 2000",                                          "", false, nkMorphometric, CalcPuVCapps},
    {1, "H.Sairanen, I.Louhimo, 1992",                                     "", false, nkEquation,     CalcPuVSairanen},
    {1, "D.G.Scholz et al., 1988",                                         "", true,  nkEquation,     CalcPuVScholz},
    {1, "D.W.Kitzman et al., 1988",                                        "", true,  nkMorphometric, CalcPuVKitzman},
    {1, "J.W.Kirklin et al., 1993",                                        "", true,  nkEquation,     CalcPuVKirklin},
}};
// clang-format on

} // namespace normvals
