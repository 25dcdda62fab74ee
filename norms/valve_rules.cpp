/*
 * Fills a valve parameter's norm M and SD using one of six rules. Each rule zeroes both, returns
 * early when a guard fails, and otherwise takes them from a height polynomial, a table looked up
 * by body surface area, body mass or age, or an adult constant. Sex "M" picks the male
 * coefficients or table; any other text picks the female ones.
 */
#include "norms/valve_rules.h"

#include "core/bsa.h"

namespace normvals {

void HeightPolynomialRule(std::string_view Sex, double& M, double& SD, double Age, double Height,
                          const TPolyCoefs& Male, const TPolyCoefs& Female) {
    M = 0;
    SD = 0;
    if (Age > 16)
        return;
    if (Height <= 0)
        return;
    const TPolyCoefs& k = Sex == "M" ? Male : Female;
    const long double H = Height;
    // Horner form of k4 H^4 + k3 H^3 + k2 H^2 + k1 H in long double, with no constant term. For
    // example, k1 = 1, the others 0 and H = 100 cm give M = 10, then SD = 1.
    M = static_cast<double>(((((k.k4 * H + k.k3) * H + k.k2) * H + k.k1) * H) * 0.1L);
    SD = M / 10;
}

void HaycockTableRule(std::string_view Sex, double& M, double& SD, double Height, double Weight,
                      TNormTable Male, TNormTable Female) {
    M = 0;
    SD = 0;
    if (Weight <= 0)
        return;
    if (Height <= 0)
        return;
    // The area function takes body mass first, although this rule's parameters list height first.
    LookupInterval(Sex == "M" ? Male : Female, BsaHaycock(Weight, Height), M, SD);
}

void WeightTableRule(double& M, double& SD, double Weight, TNormTable Table) {
    M = 0;
    SD = 0;
    LookupInterval(Table, Weight, M, SD);
}

void AgeTableRule(std::string_view Sex, double& M, double& SD, double Age, TNormTable Male,
                  TNormTable Female) {
    M = 0;
    SD = 0;
    LookupInterval(Sex == "M" ? Male : Female, Age, M, SD);
}

void DuBoisTableRule(double& M, double& SD, double Age, double Height, double Weight,
                     TNormTable Table) {
    M = 0;
    SD = 0;
    if (Age > 15)
        return;
    if (Weight <= 0)
        return;
    if (Height <= 0)
        return;
    LookupInterval(Table, BsaDuBois(Weight, Height), M, SD);
}

void AdultConstantRule(double& M, double& SD, double Age, const TValues& Adult) {
    M = 0;
    SD = 0;
    if (Age < 20)
        return;
    M = Adult.M;
    SD = Adult.SD;
}

} // namespace normvals
