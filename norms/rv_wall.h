// Right ventricular wall thickness (mm): parameter 6.
#pragma once

#include <array>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

void CalcRvWallCenter(std::string_view Sex, double& M, double& SD, double Age, double Height,
                      double Weight);
void CalcRvWallSchulz(std::string_view Sex, double& M, double& SD, double Age, double Height,
                      double Weight);
void CalcRvWallOlivetti(std::string_view Sex, double& M, double& SD, double Age, double Height,
                        double Weight);
void CalcRvWallRiga(std::string_view Sex, double& M, double& SD, double Age, double Height,
                    double Weight);
void CalcRvWallMalmo(std::string_view Sex, double& M, double& SD, double Age, double Height,
                     double Weight);
void CalcRvWallScholz(std::string_view Sex, double& M, double& SD, double Age, double Height,
                      double Weight);
void CalcRvWallKitzman(std::string_view Sex, double& M, double& SD, double Age, double Height,
                       double Weight);

// Every interval table of this parameter, by name.
extern const std::array<TNamedTable, 5> RvWallTables;

// The Riga and Malmo datasets do not say whether the hearts were fixed, so each is
// listed for both preparation states, with one calculator.
// clang-format off
inline constexpr std::array<TCalcRec, 9> RvWallEntries = {{
    // ParamIndex, DbName, Comment, Fixed, Kind, Calc
    {6, "Morvane Scientific Center for Cardiovascular Surgery, 2001-2002", "At the base of papillary muscles",                               false, nkEquation,     CalcRvWallCenter},
    {6, "D.M.Schulz, D.A.Giordano, 1962",                                  "At the base of papillary muscles",                               false, nkMorphometric, CalcRvWallSchulz},
    {6, "G.Olivetti et al., 1995",                                         "At one half distance from the base to the apex",                 false, nkMorphometric, CalcRvWallOlivetti},
    {6, "M.P.Mitrofanov, N.Sternby, 1974 (Population of Riga)",            "At the middle third. Condition of preparation is not reported", false, nkMorphometric, CalcRvWallRiga},
    {6, "M.P.Mitrofanov, N.Sternby, 1974 (Population of Malmo)",           "At the middle third. Condition of preparation is not reported", false, nkMorphometric, CalcRvWallMalmo},
    {6, "D.G.Scholz et al., 1988",                                         "At one half distance from the base to the apex",                 true,  nkEquation,     CalcRvWallScholz},
    {6, "D.W.Kitzman et al., 1988",                                        "At one half distance from the base to the apex",                 true,  nkEquation,     CalcRvWallKitzman},
    {6, "M.P.Mitrofanov, N.Sternby, 1974 (Population of Riga)",            "At the middle third. Condition of preparation is not reported", true,  nkMorphometric, CalcRvWallRiga},
    {6, "M.P.Mitrofanov, N.Sternby, 1974 (Population of Malmo)",           "At the middle third. Condition of preparation is not reported", true,  nkMorphometric, CalcRvWallMalmo},
}};
// clang-format on

} // namespace normvals
