// The real power used by every formula: x^a = exp(a ln x) in extended precision.
#pragma once

#include <cmath>

namespace normvals {

// x > 0; a may be any real exponent.
inline long double RealPower(long double x, long double a) {
    return std::exp(a * std::log(x));
}

} // namespace normvals
