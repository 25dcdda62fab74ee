#include "core/bsa.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace normvals {
namespace {

struct TSurfaces {
    double DuBois;
    double Haycock;
};

// Factor x Weight^a x Height^b, with extended intermediates rounded once. The
// powers are exp(a ln x) as RealPower computes them, from logarithms shared by
// both formulas.
double BodySurface(long double Factor, long double a, long double b, long double LogWeight,
                   long double LogHeight) {
    const long double p = std::exp(a * LogWeight);
    const long double t = p * Factor;
    return static_cast<double>(t * std::exp(b * LogHeight));
}

TSurfaces BothSurfaces(double Weight, double Height) {
    const long double lw = std::log(static_cast<long double>(Weight));
    const long double lh = std::log(static_cast<long double>(Height));
    auto area = [lw, lh](const TSurfaceFormula& F) {
        return BodySurface(F.Factor, F.WeightExponent, F.HeightExponent, lw, lh);
    };
    return {area(DuBoisFormula), area(HaycockFormula)};
}

// One patient's areas are asked for by the read-outs and then by every norm
// indexed by them: each thread keeps the last pair.
struct TLastSurfaces {
    bool Valid = false;
    std::uint64_t Weight = 0; // the bits of the arguments
    std::uint64_t Height = 0;
    TSurfaces Surfaces{};
};
thread_local TLastSurfaces Last;

// The bits of x (std::bit_cast is missing from the WebAssembly toolchain's library).
std::uint64_t BitsOf(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

const TSurfaces& SurfacesOf(double Weight, double Height) {
    const std::uint64_t w = BitsOf(Weight);
    const std::uint64_t h = BitsOf(Height);
    if (!Last.Valid || Last.Weight != w || Last.Height != h) {
        Last.Surfaces = BothSurfaces(Weight, Height);
        Last.Weight = w;
        Last.Height = h;
        Last.Valid = true;
    }
    return Last.Surfaces;
}

} // namespace

double BsaDuBois(double Weight, double Height) {
    return SurfacesOf(Weight, Height).DuBois;
}

double BsaHaycock(double Weight, double Height) {
    return SurfacesOf(Weight, Height).Haycock;
}

double PublishedSurface(const TSurfaceFormula& F, double Weight, double Height) {
    return BodySurface(F.PublishedFactor, F.WeightExponent, F.PublishedHeightExponent,
                       std::log(static_cast<long double>(Weight)),
                       std::log(static_cast<long double>(Height)));
}

} // namespace normvals
