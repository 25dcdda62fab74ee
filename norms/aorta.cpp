#include "norms/aorta.h"

#include <cmath>

#include "core/bsa.h"
#include "core/real_power.h"

namespace normvals {
namespace {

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
//                                 Slope  Intercept
constexpr TLinear AortaAscVanMeurs  {0.138, 0.6};
constexpr TLinear AortaDescVanMeurs {0.09,  0.181};

// Sairanen & Louhimo, any age; no SD.
//                                 Factor  Exponent
constexpr TPower AortaAscSairanen  {14.182, 0.464};
constexpr TPower AortaDescSairanen {10.768, 0.431};

// Wright, adults of 25 years or more.
//                                          M male  SD male  M female  SD female
constexpr TSexValues AortaAscWright        {23.0,   3.3,     22.0,     4.2};
constexpr TSexValues AortaCarotidWright    {20.0,   6.8,     20.5,     4.9};
constexpr TSexValues AortaSubclavianWright {19.5,   2.5,     18.5,     4.6};
constexpr TSexValues Aorta60mmWright       {19.0,   3.4,     18.5,     4.0};

// clang-format on

// Limits are tested in order, each written as the condition that must hold, so
// that a NaN fails it too.

// Age in (0, 10] and Height > 0: linear in height, SD 0.
void LinearHeightRule(double& M, double& SD, double Age, double Height, const TLinear& k) {
    M = 0;
    SD = 0;
    if (!(Age > 0))
        return;
    if (!(Age <= 10))
        return;
    if (!(Height > 0))
        return;
    M = static_cast<double>(static_cast<long double>(k.Slope) * Height + k.Intercept);
}

// Weight > 0 and Height > 0: a power of the Du Bois body surface area, SD 0.
void DuBoisPowerRule(double& M, double& SD, double Height, double Weight, const TPower& k) {
    M = 0;
    SD = 0;
    if (!(Weight > 0))
        return;
    if (!(Height > 0))
        return;
    const long double B = BsaDuBois(Weight, Height);
    M = static_cast<double>(k.Factor * RealPower(B, k.Exponent));
}

// Age >= 25: the sex's fixed adult M and SD.
void AdultValuesRule(std::string_view Sex, double& M, double& SD, double Age, const TSexValues& v) {
    M = 0;
    SD = 0;
    if (!(Age >= 25))
        return;
    if (Sex == "M") {
        M = v.MMale;
        SD = v.SDMale;
    } else {
        M = v.MFemale;
        SD = v.SDFemale;
    }
}

} // namespace

const std::array<TNamedTable, 0> AortaTables = {};

void CalcAortaAscVanMeurs(std::string_view, double& M, double& SD, double Age, double Height,
                          double) {
    LinearHeightRule(M, SD, Age, Height, AortaAscVanMeurs);
}

void CalcAortaAscWright(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AdultValuesRule(Sex, M, SD, Age, AortaAscWright);
}

void CalcAortaDescVanMeurs(std::string_view, double& M, double& SD, double Age, double Height,
                           double) {
    LinearHeightRule(M, SD, Age, Height, AortaDescVanMeurs);
}

void CalcAortaDescSairanen(std::string_view, double& M, double& SD, double, double Height,
                           double Weight) {
    DuBoisPowerRule(M, SD, Height, Weight, AortaDescSairanen);
}

void CalcAortaCarotidWright(std::string_view Sex, double& M, double& SD, double Age, double,
                            double) {
    AdultValuesRule(Sex, M, SD, Age, AortaCarotidWright);
}

void CalcAortaSubclavianWright(std::string_view Sex, double& M, double& SD, double Age, double,
                               double) {
    AdultValuesRule(Sex, M, SD, Age, AortaSubclavianWright);
}

void CalcAorta60mmWright(std::string_view Sex, double& M, double& SD, double Age, double, double) {
    AdultValuesRule(Sex, M, SD, Age, Aorta60mmWright);
}

void CalcAortaAscSairanen(std::string_view, double& M, double& SD, double, double Height,
                          double Weight) {
    DuBoisPowerRule(M, SD, Height, Weight, AortaAscSairanen);
}

} // namespace normvals
