// Tricuspid valve diameter (mm): parameter 3.
#pragma once

#include <array>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

void CalcTrVCenter(std::string_view Sex, double& M, double& SD, double Age, double Height,
                   double Weight);
void CalcTrVSchulz(std::string_view Sex, double& M, double& SD, double Age, double Height,
                   double Weight);
void CalcTrVSairanen(std::string_view Sex, double& M, double& SD, double Age, double Height,
                     double Weight);
void CalcTrVScholz(std::string_view Sex, double& M, double& SD, double Age, double Height,
                   double Weight);
void CalcTrVKitzman(std::string_view Sex, double& M, double& SD, double Age, double Height,
                    double Weight);
void CalcTrVKirklin(std::string_view Sex, double& M, double& SD, double Age, double Height,
                    double Weight);
void CalcTrVRalf(std::string_view Sex, double& M, double& SD, double Age, double Height,
                 double Weight);

// Every interval table of this parameter, by name.
extern const std::array<TNamedTable, 8> TricuspidValveTables;

// clang-format off
inline constexpr std::array<TCalcRec, 7> TricuspidValveEntries = {{
    // ParamIndex, DbName, Comment, Fixed, Kind, Calc
    {3, "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002", "", false, nkEquation,     CalcTrVCenter},
    {3, "D.M.Schulz, D.A.Giordano, 1962",                                  "", false, nkMorphometric, CalcTrVSchulz},
    {3, "H.Sairanen, I.Louhimo, 1992",                                     "", false, nkEquation,     CalcTrVSairanen},
    {3, "D.G.Scholz et al., 1988",                                         "", true,  nkEquation,     CalcTrVScholz},
    {3, "D.W.Kitzman et al., 1988",                                        "", true,  nkMorphometric, CalcTrVKitzman},
    {3, "J.W.Kirklin et al., 1993",                                        "", true,  nkEquation,     CalcTrVKirklin},
    {3, "G.Ralf, 1981",                                                    "", true,  nkMorphometric, CalcTrVRalf},
}};
// clang-format on

} // namespace normvals
