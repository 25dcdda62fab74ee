// Calculator rules shared by the four valve parameters. Each rule starts with
// M = SD = 0 and leaves them there when a guard fails or a key is out of range.
#pragma once

#include <string_view>

#include "core/interval.h"

namespace normvals {

// Coefficients of M = 0.1 x (k4 H^4 + k3 H^3 + k2 H^2 + k1 H), H in cm.
struct TPolyCoefs {
    double k4;
    double k3;
    double k2;
    double k1;
};

// Age <= 16 and Height > 0: the sex's polynomial, SD = M / 10.
void HeightPolynomialRule(std::string_view Sex, double& M, double& SD, double Age, double Height,
                          const TPolyCoefs& Male, const TPolyCoefs& Female);

// Weight > 0 and Height > 0: Haycock body surface area looked up in the sex's table.
void HaycockTableRule(std::string_view Sex, double& M, double& SD, double Height, double Weight,
                      TNormTable Male, TNormTable Female);

// Body mass looked up in one table; the table's bounds are the only limits.
void WeightTableRule(double& M, double& SD, double Weight, TNormTable Table);

// Age looked up in the sex's table; the table's bounds are the only limits.
void AgeTableRule(std::string_view Sex, double& M, double& SD, double Age, TNormTable Male,
                  TNormTable Female);

// Age <= 15, Weight > 0, Height > 0: Du Bois body surface area looked up in one table.
void DuBoisTableRule(double& M, double& SD, double Age, double Height, double Weight,
                     TNormTable Table);

// Age >= 20: one adult mean and SD, whatever the sex and body size.
void AdultConstantRule(double& M, double& SD, double Age, const TValues& Adult);

} // namespace normvals
