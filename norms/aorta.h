// Diameter of the aorta at different levels (mm): parameter 7.
#pragma once

#include <array>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

// clang-format off
void CalcAortaAscVanMeurs(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcAortaAscWright(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcAortaDescVanMeurs(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcAortaDescSairanen(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcAortaCarotidWright(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcAortaSubclavianWright(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcAorta60mmWright(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
void CalcAortaAscSairanen(std::string_view Sex, double& M, double& SD, double Age, double Height, double Weight);
// clang-format on

// Every interval table of this parameter, by name: the aorta norms are
// equations and fixed adult values only.
extern const std::array<TNamedTable, 0> AortaTables;

// The order mixes datasets and levels; the rows are shown in this order.
// clang-format off
inline constexpr std::array<TCalcRec, 8> AortaEntries = {{
    // ParamIndex, DbName, Comment, Fixed, Kind, Calc
    {7, "H.Van Meurs-Van Woezik, P.Kredit, 1982", "Ascending aorta",                                                      false, nkEquation,     CalcAortaAscVanMeurs},
    {7, "N.L.Wright, 1969",                       "Ascending aorta, just proximal to the origin of the innominate artery", false, nkMorphometric, CalcAortaAscWright},
    {7, "H.Van Meurs-Van Woezik, P.Kredit, 1982", "Descending aorta, at the level of the diaphragm",                      false, nkEquation,     CalcAortaDescVanMeurs},
    {7, "H.Sairanen, I.Louhimo, 1992",            "Descending aorta, at the level of the diaphragm",                      false, nkEquation,     CalcAortaDescSairanen},
    {7, "N.L.Wright, 1969",                       "Aorta, distal to the origin of the left common carotid artery",        false, nkMorphometric, CalcAortaCarotidWright},
    {7, "N.L.Wright, 1969",                       "Aorta, distal to the origin of the left subclavian artery",            false, nkMorphometric, CalcAortaSubclavianWright},
    {7, "N.L.Wright, 1969",                       "Aorta, 60 mm distal to the origin of the left subclavian artery",      false, nkMorphometric, CalcAorta60mmWright},
    {7, "H.Sairanen, I.Louhimo, 1992",            "Ascending aorta, just proximal to the origin of the innominate artery", false, nkEquation,     CalcAortaAscSairanen},
}};
// clang-format on

} // namespace normvals
