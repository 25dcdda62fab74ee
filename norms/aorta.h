// Diameter of the aorta at different levels (mm): parameter 7. The aorta norms
// are equations and fixed adult values only; no interval table.
#pragma once

#include <array>

#include "core/real_power.h"
#include "norms/rules.h"

namespace normvals {

// M = Slope x H + Intercept, H = height in cm.
struct TLinear {
    double Slope;
    double Intercept;
};

// M = Factor x B^Exponent, B = body surface area by Du Bois in m2.
struct TPower {
    double Factor;
    double Exponent;
};

// clang-format off

// Van Meurs-Van Woezik & Kredit, children up to 10 years; no SD.
//                                          Slope  Intercept
inline constexpr TLinear AortaAscVanMeurs  {0.138, 0.6};
inline constexpr TLinear AortaDescVanMeurs {0.09,  0.181};

// Sairanen & Louhimo, any age; no SD.
//                                         Factor  Exponent
inline constexpr TPower AortaAscSairanen  {14.182, 0.464};
inline constexpr TPower AortaDescSairanen {10.768, 0.431};

// clang-format on

// Linear in height, extended intermediate; SD 0.
template <const TLinear& k> TValues LinearInHeight(bool, double Height) {
    return {static_cast<double>(static_cast<long double>(k.Slope) * Height + k.Intercept), 0};
}

// A power of the Du Bois surface area, extended intermediate; SD 0.
template <const TPower& k> TValues DuBoisPower(bool, double Bsa) {
    const long double B = Bsa;
    return {static_cast<double>(k.Factor * RealPower(B, k.Exponent)), 0};
}

// Every interval table of this parameter: none.
inline constexpr std::array<TNamedTable, 0> AortaTables = {};

// Van Meurs-Van Woezik: Age in (0, 10], then Height > 0; no sex split.
template <const TLinear& k> constexpr TNormRule VanMeursRule() {
    return EquationRule(TBasisVar::Height, &LinearInHeight<k>, false,
                        {AboveAtMost(TBasisVar::Age, 0, 10), HeightGiven});
}
// Sairanen: Weight > 0, then Height > 0; no sex split and no age limit.
template <const TPower& k> constexpr TNormRule SairanenPowerRule() {
    return EquationRule(TBasisVar::BsaDuBois, &DuBoisPower<k>, false, {WeightGiven, HeightGiven});
}

inline constexpr TNormRule AortaAscVanMeursRule = VanMeursRule<AortaAscVanMeurs>();
inline constexpr TNormRule AortaDescVanMeursRule = VanMeursRule<AortaDescVanMeurs>();
inline constexpr TNormRule AortaAscSairanenRule = SairanenPowerRule<AortaAscSairanen>();
inline constexpr TNormRule AortaDescSairanenRule = SairanenPowerRule<AortaDescSairanen>();

// Wright, adults of 25 years or more, no upper age limit: fixed M and SD per sex.
// clang-format off
// Ages, then {M, SD} for males and {M, SD} for females.
inline constexpr TNormRule AortaAscWrightRule        = ConstantRule(AgeBand(25, OpenEnd), {23.0, 3.3}, {22.0, 4.2});
inline constexpr TNormRule AortaCarotidWrightRule    = ConstantRule(AgeBand(25, OpenEnd), {20.0, 6.8}, {20.5, 4.9});
inline constexpr TNormRule AortaSubclavianWrightRule = ConstantRule(AgeBand(25, OpenEnd), {19.5, 2.5}, {18.5, 4.6});
inline constexpr TNormRule Aorta60mmWrightRule       = ConstantRule(AgeBand(25, OpenEnd), {19.0, 3.4}, {18.5, 4.0});
// clang-format on

inline constexpr TNormCalcFunc CalcAortaAscVanMeurs = RuleCalc<AortaAscVanMeursRule>;
inline constexpr TNormCalcFunc CalcAortaAscWright = RuleCalc<AortaAscWrightRule>;
inline constexpr TNormCalcFunc CalcAortaDescVanMeurs = RuleCalc<AortaDescVanMeursRule>;
inline constexpr TNormCalcFunc CalcAortaDescSairanen = RuleCalc<AortaDescSairanenRule>;
inline constexpr TNormCalcFunc CalcAortaCarotidWright = RuleCalc<AortaCarotidWrightRule>;
inline constexpr TNormCalcFunc CalcAortaSubclavianWright = RuleCalc<AortaSubclavianWrightRule>;
inline constexpr TNormCalcFunc CalcAorta60mmWright = RuleCalc<Aorta60mmWrightRule>;
inline constexpr TNormCalcFunc CalcAortaAscSairanen = RuleCalc<AortaAscSairanenRule>;

// The order mixes datasets and levels; the rows are shown in this order.
// clang-format off
inline constexpr auto AortaEntries = ParameterEntries(TParam::Aorta, std::to_array({
    //    Rule                       Source                    Comment                                                                Fixed  Kind            Id
    Entry<AortaAscVanMeursRule>     (TSource::VanMeursKredit,  "Ascending aorta",                                                      false, nkEquation, "aorta/van-meurs-kredit-1982-ascending", TLevel::AscendingAorta),
    Entry<AortaAscWrightRule>       (TSource::Wright,          "Ascending aorta, just proximal to the origin of the innominate artery", false, nkMorphometric, "aorta/wright-1969-ascending", TLevel::AscendingAorta),
    Entry<AortaDescVanMeursRule>    (TSource::VanMeursKredit,  "Descending aorta, at the level of the diaphragm",                      false, nkEquation, "aorta/van-meurs-kredit-1982-diaphragm", TLevel::AortaDiaphragm),
    Entry<AortaDescSairanenRule>    (TSource::SairanenLouhimo, "Descending aorta, at the level of the diaphragm",                      false, nkEquation, "aorta/sairanen-louhimo-1992-diaphragm", TLevel::AortaDiaphragm),
    Entry<AortaCarotidWrightRule>   (TSource::Wright,          "Aorta, distal to the origin of the left common carotid artery",        false, nkMorphometric, "aorta/wright-1969-distal-carotid", TLevel::AortaDistalCarotid),
    Entry<AortaSubclavianWrightRule>(TSource::Wright,          "Aorta, distal to the origin of the left subclavian artery",            false, nkMorphometric, "aorta/wright-1969-distal-subclavian", TLevel::AortaDistalSubclavian),
    Entry<Aorta60mmWrightRule>      (TSource::Wright,          "Aorta, 60 mm distal to the origin of the left subclavian artery",      false, nkMorphometric, "aorta/wright-1969-subclavian-60mm", TLevel::Aorta60mmSubclavian),
    Entry<AortaAscSairanenRule>     (TSource::SairanenLouhimo, "Ascending aorta, just proximal to the origin of the innominate artery", false, nkEquation, "aorta/sairanen-louhimo-1992-ascending", TLevel::AscendingAorta),
}));
// clang-format on

} // namespace normvals
