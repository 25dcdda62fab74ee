#include "core/bsa.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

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

struct TSlot {
    std::uint64_t Bits = 0; // 0 (x = +0) is never asked for: callers ensure x > 0
    TPowers Powers{};
};
using TPowerTable = std::array<TSlot, 4096>;

// The threads' tables: on the heap (a thread's static storage comes out of its
// stack, which may be small) and owned here until the program ends. A
// thread_local with a destructor would have the C library register it at the
// thread's first use, and that aborts the program when memory is exhausted;
// here a thread without a table computes its powers uncached. At most
// MaxTables threads get one (a library's caller may start threads without
// end).
class TPowerTables {
public:
    TPowerTable* Take() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (owned_.size() >= MaxTables)
            return nullptr;
        std::unique_ptr<TPowerTable> table(new (std::nothrow) TPowerTable());
        if (!table)
            return nullptr;
        try {
            owned_.push_back(std::move(table));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return owned_.back().get();
    }

private:
    static constexpr std::size_t MaxTables = 256;
    std::mutex mutex_;
    std::vector<std::unique_ptr<TPowerTable>> owned_;
};
TPowerTables PowerTables;

template <int Which> // 0: body mass, 1: height
TPowers ComputePowers(double x) {
    const long double l = std::log(static_cast<long double>(x));
    return Which == 0 ? TPowers{std::exp(DuBoisFormula.WeightExponent * l),
                                std::exp(HaycockFormula.WeightExponent * l)}
                      : TPowers{std::exp(DuBoisFormula.HeightExponent * l),
                                std::exp(HaycockFormula.HeightExponent * l)};
}

template <int Which> TPowers PowersOf(double x) {
    // Trivially destructible: nothing for the C library to register.
    thread_local TPowerTable* table = nullptr;
    thread_local bool asked = false;
    if (!asked) {
        asked = true;
        table = PowerTables.Take();
    }
    if (!table)
        return ComputePowers<Which>(x);
    const std::uint64_t bits = BitsOf(x);
    TSlot& slot = (*table)[(bits ^ (bits >> 29) ^ (bits >> 41)) % table->size()];
    if (slot.Bits != bits || bits == 0) {
        slot.Bits = bits;
        slot.Powers = ComputePowers<Which>(x);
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
    const TPowers h = PowersOf<1>(Height);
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
