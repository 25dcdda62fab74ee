#include "core/bsa.h"

#include "core/real_power.h"

namespace normvals {
namespace {

// Factor x Weight^a x Height^b, with extended intermediates rounded once.
double BodySurface(long double Factor, long double a, long double b, double Weight, double Height) {
    const long double p = RealPower(Weight, a);
    const long double t = p * Factor;
    return static_cast<double>(t * RealPower(Height, b));
}

} // namespace

double BsaDuBois(double Weight, double Height) {
    return BodySurface(0.0071845L, 0.425L, 0.725L, Weight, Height);
}

double BsaHaycock(double Weight, double Height) {
    return BodySurface(0.024265L, 0.5378L, 0.3967L, Weight, Height);
}

} // namespace normvals
