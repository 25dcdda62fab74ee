// Calculator rules shared by the ventricular wall parameters. Each rule starts
// with M = SD = 0 and leaves them there when a limit fails.
#pragma once

#include <string_view>

#include "core/interval.h"

namespace normvals {

// A fixed norm per sex for MinAge <= Age <= MaxAge (both bounds included),
// tested in that order. Height and body mass play no part.
void AgeBandValueRule(std::string_view Sex, double& M, double& SD, double Age, double MinAge,
                      double MaxAge, const TValues& Male, const TValues& Female);

// The same without a sex split: one norm for both sexes.
void AgeBandValueRule(double& M, double& SD, double Age, double MinAge, double MaxAge,
                      const TValues& Both);

} // namespace normvals
