/*
 * Turns a TNormRule into M and SD. InputValue maps a basis variable to the age, height, weight or
 * a body surface area, and ApplyRule tests the rule's limits with those values before its table,
 * equation or constant gives the result.
 */
#include "norms/rules.h"

#include "core/bsa.h"

namespace normvals {

double InputValue(TBasisVar Var, double Age, double Height, double Weight) {
    switch (Var) {
    case TBasisVar::None:
        break;
    case TBasisVar::Age:
        return Age;
    case TBasisVar::Height:
        return Height;
    case TBasisVar::Weight:
        return Weight;
    // Each surface area is computed only when both weight and height are positive. Otherwise the
    // NaN returned below fails every limit and lies in no table interval.
    case TBasisVar::BsaDuBois:
        if (Weight > 0 && Height > 0)
            return BsaDuBois(Weight, Height);
        break;
    case TBasisVar::BsaHaycock:
        if (Weight > 0 && Height > 0)
            return BsaHaycock(Weight, Height);
        break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

void ApplyRule(const TNormRule& R, std::string_view Sex, double& M, double& SD, double Age,
               double Height, double Weight) {
    M = 0;
    SD = 0;
    for (const TLimit& L : R.LimitList())
        if (!L.Range.Holds(InputValue(L.Var, Age, Height, Weight)))
            return;
    // Exact match only: "m" or "Male" select the female side.
    const bool male = Sex == "M";
    switch (R.Kind) {
    case TRuleKind::Table:
        LookupInterval(R.TableFor(male), InputValue(R.Var, Age, Height, Weight), M, SD);
        return;
    case TRuleKind::Equation: {
        const TValues v = R.Equation(male, InputValue(R.Var, Age, Height, Weight));
        M = v.M;
        SD = v.SD;
        return;
    }
    case TRuleKind::Constant: {
        const TValues& v = male ? R.MaleValue : R.FemaleValue;
        M = v.M;
        SD = v.SD;
        return;
    }
    }
}

} // namespace normvals
