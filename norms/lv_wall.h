// Left ventricular wall thickness (mm): parameter 5.
#pragma once

#include <array>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

void CalcLvWallCenter(std::string_view Sex, double& M, double& SD, double Age, double Height,
                      double Weight);
void CalcLvWallSchulz(std::string_view Sex, double& M, double& SD, double Age, double Height,
                      double Weight);
void CalcLvWallOlivetti(std::string_view Sex, double& M, double& SD, double Age, double Height,
                        double Weight);
void CalcLvWallHuhta(std::string_view Sex, double& M, double& SD, double Age, double Height,
                     double Weight);
void CalcLvWallRiga(std::string_view Sex, double& M, double& SD, double Age, double Height,
                    double Weight);
void CalcLvWallMalmo(std::string_view Sex, double& M, double& SD, double Age, double Height,
                     double Weight);
void CalcLvWallScholz(std::string_view Sex, double& M, double& SD, double Age, double Height,
                      double Weight);
void CalcLvWallKitzman(std::string_view Sex, double& M, double& SD, double Age, double Height,
                       double Weight);

// Every interval table of this parameter, by name.
extern const std::array<TNamedTable, 5> LvWallTables;

// The Riga and Malmo datasets do not say whether the hearts were fixed, so each is
// listed for both preparation states, with one calculator.
// clang-format off
inline constexpr std::array<TCalcRec, 10> LvWallEntries = {{
    // ParamIndex, DbName, Comment, Fixed, Kind, Calc
    {5, "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002", "At the base of papillary muscles",                               false, nkEquation,     CalcLvWallCenter},
    {5, "D.M.Schulz, D.A.Giordano, 1962",                                  "At the base of papillary muscles",                               false, nkMorphometric, CalcLvWallSchulz},
    {5, "G.Olivetti et al., 1995",                                         "At one half distance from the base to the apex",                 false, nkMorphometric, CalcLvWallOlivetti},
    {5, "J.C.Huhta et al., 1982",                                          "Lateral wall, the level of heads of papillary muscles",          false, nkEquation,     CalcLvWallHuhta},
    {5, "M.P.Mitrofanov, N.Sternby, 1974 (Population of Riga)",            "At the middle third. Condition of preparation is not reported", false, nkMorphometric, CalcLvWallRiga},
    {5, "M.P.Mitrofanov, N.Sternby, 1974 (Population of Malmo)",           "At the middle third. Condition of preparation is not reported", false, nkMorphometric, CalcLvWallMalmo},
    {5, "D.G.Scholz et al., 1988",                                         "At one half distance from the base to the apex",                 true,  nkEquation,     CalcLvWallScholz},
    {5, "D.W.Kitzman et al., 1988",                                        "At one half distance from the base to the apex",                 true,  nkEquation,     CalcLvWallKitzman},
    {5, "M.P.Mitrofanov, N.Sternby, 1974 (Population of Riga)",            "At the middle third. Condition of preparation is not reported", true,  nkMorphometric, CalcLvWallRiga},
    {5, "M.P.Mitrofanov, N.Sternby, 1974 (Population of Malmo)",           "At the middle third. Condition of preparation is not reported", true,  nkMorphometric, CalcLvWallMalmo},
}};
// clang-format on

} // namespace normvals
