// Mitral valve diameter (mm): parameter 2.
#pragma once

#include <array>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

void CalcMiVCenter(std::string_view Sex, double& M, double& SD, double Age, double Height,
                   double Weight);
void CalcMiVSchulz(std::string_view Sex, double& M, double& SD, double Age, double Height,
                   double Weight);
void CalcMiVSairanen(std::string_view Sex, double& M, double& SD, double Age, double Height,
                     double Weight);
void CalcMiVScholz(std::string_view Sex, double& M, double& SD, double Age, double Height,
                   double Weight);
void CalcMiVKitzman(std::string_view Sex, double& M, double& SD, double Age, double Height,
                    double Weight);
void CalcMiVKirklin(std::string_view Sex, double& M, double& SD, double Age, double Height,
                    double Weight);
void CalcMiVRalf(std::string_view Sex, double& M, double& SD, double Age, double Height,
                 double Weight);

// Every interval table of this parameter, by name.
extern const std::array<TNamedTable, 8> MitralValveTables;

// clang-format off
inline constexpr std::array<TCalcRec, 7> MitralValveEntries = {{
    // ParamIndex, DbName, Comment, Fixed, Kind, Calc
    {2, "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002", "", false, nkEquation,     CalcMiVCenter},
    {2, "D.M.Schulz, D.A.Giordano, 1962",                                  "", false, nkMorphometric, CalcMiVSchulz},
    {2, "H.Sairanen, I.Louhimo, 1992",                                     "", false, nkEquation,     CalcMiVSairanen},
    {2, "D.G.Scholz et al., 1988",                                         "", true,  nkEquation,     CalcMiVScholz},
    {2, "D.W.Kitzman et al., 1988",                                        "", true,  nkMorphometric, CalcMiVKitzman},
    {2, "J.W.Kirklin et al., 1993",                                        "", true,  nkEquation,     CalcMiVKirklin},
    {2, "G.Ralf, 1981",                                                    "", true,  nkMorphometric, CalcMiVRalf},
}};
// clang-format on

} // namespace normvals
