#include "core/bsa.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace normvals {
namespace {

struct TSurfaces {
    double DuBois;
    double Haycock;
};

// The bits of x (std::bit_cast is missing from the WebAssembly toolchain's library).
std::uint64_t BitsOf(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// The powers of one variable for both formulas, exp(e ln x) as RealPower
// computes them, in extended precision. Each power depends on one variable
// only, so a batch, whose cases share few distinct heights and masses, finds
// most of them in a small table kept by each thread; a found power is the
// very value computed, so the areas are the same bits either way.
struct TPowers {
    long double DuBois;
    long double Haycock;
};

template <int Which> // 0: body mass, 1: height
const TPowers& PowersOf(double x) {
    struct TSlot {
        std::uint64_t Bits = 0; // 0 (x = +0) is never asked for: callers ensure x > 0
        TPowers Powers{};
    };
    constexpr std::size_t Slots = 4096;
    // On the heap: a thread's static storage comes out of its stack, which
    // may be small.
    thread_local std::unique_ptr<std::array<TSlot, Slots>> table;
    if (!table)
        table = std::make_unique<std::array<TSlot, Slots>>();
    const std::uint64_t bits = BitsOf(x);
    TSlot& slot = (*table)[(bits ^ (bits >> 29) ^ (bits >> 41)) % Slots];
    if (slot.Bits != bits || bits == 0) {
        const long double l = std::log(static_cast<long double>(x));
        slot.Bits = bits;
        slot.Powers = Which == 0 ? TPowers{std::exp(DuBoisFormula.WeightExponent * l),
                                           std::exp(HaycockFormula.WeightExponent * l)}
                                 : TPowers{std::exp(DuBoisFormula.HeightExponent * l),
                                           std::exp(HaycockFormula.HeightExponent * l)};
    }
    return slot.Powers;
}

// Factor x Weight^a x Height^b, with extended intermediates rounded once.
double BodySurface(long double Factor, long double WeightPower, long double HeightPower) {
    const long double t = WeightPower * Factor;
    return static_cast<double>(t * HeightPower);
}

TSurfaces BothSurfaces(double Weight, double Height) {
    const TPowers w = PowersOf<0>(Weight);
    const TPowers& h = PowersOf<1>(Height);
    return {BodySurface(DuBoisFormula.Factor, w.DuBois, h.DuBois),
            BodySurface(HaycockFormula.Factor, w.Haycock, h.Haycock)};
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
    const long double lw = std::log(static_cast<long double>(Weight));
    const long double lh = std::log(static_cast<long double>(Height));
    return BodySurface(F.PublishedFactor, std::exp(F.WeightExponent * lw),
                       std::exp(F.PublishedHeightExponent * lh));
}

} // namespace normvals
