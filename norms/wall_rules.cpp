#include "norms/wall_rules.h"

namespace normvals {

void AgeBandValueRule(std::string_view Sex, double& M, double& SD, double Age, double MinAge,
                      double MaxAge, const TValues& Male, const TValues& Female) {
    M = 0;
    SD = 0;
    // Written as the conditions that must hold, so that a NaN age gives no value.
    if (!(Age >= MinAge))
        return;
    if (!(Age <= MaxAge))
        return;
    const TValues& v = Sex == "M" ? Male : Female;
    M = v.M;
    SD = v.SD;
}

void AgeBandValueRule(double& M, double& SD, double Age, double MinAge, double MaxAge,
                      const TValues& Both) {
    AgeBandValueRule("M", M, SD, Age, MinAge, MaxAge, Both, Both);
}

} // namespace normvals
