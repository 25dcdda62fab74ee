#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "text/decimal_text.h"
#include "text/json_writer.h"

namespace normvals {
namespace {

std::string Library(double d) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// The shortest text by each way that takes d, and by AppendRoundTrip; each
// must be the library's.
std::string Ours(double d) {
    std::string s = "x"; // appends, keeping what is there
    AppendRoundTrip(s, d);
    s.erase(0, 1);
    std::uint64_t n;
    int places;
    char text[32];
    for (auto way : {&FewPlacesDecimal, &ShortestDecimal})
        if (way(d, n, places)) {
            const std::string t(text, WriteDecimal(text, d < 0, n, places));
            if (t != s)
                return t + " (not " + s + ")";
        }
    return s;
}

// Writes exactly the library's shortest text, whichever way finds it.
TEST(DecimalText, SameTextAsTheLibrary) {
    const double edges[] = {0.0,
                            -0.0,
                            1e-3,
                            -1e-3,
                            9.99e-4,
                            0.001,
                            0.0001,
                            0.005,
                            0.25,
                            0.1,
                            0.2,
                            0.3,
                            1.0,
                            10.0,
                            100.0,
                            1000.0,
                            10000.0,
                            100000.0,
                            1e6,
                            1234567.0,
                            1200.0,
                            1e14,
                            1e15,
                            999999999999999.0,
                            9.5,
                            0.5,
                            33.4,
                            41.699999999999996,
                            1.273645000692056,
                            1e21,
                            5e-324,
                            1e300,
                            std::numeric_limits<double>::max(),
                            0.000123,
                            0.123456,
                            0.1234567,
                            123456.789012,
                            1.5e-3,
                            2.0000005,
                            1e-7,
                            -33.4};
    for (double d : edges)
        EXPECT_EQ(Ours(d), Library(d)) << d;
    EXPECT_EQ(Ours(std::numeric_limits<double>::infinity()),
              Library(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(Ours(-std::numeric_limits<double>::quiet_NaN()),
              Library(-std::numeric_limits<double>::quiet_NaN()));

    std::mt19937_64 random(35);
    int mismatches = 0;
    auto check = [&](double d) {
        if (Ours(d) != Library(d) && ++mismatches < 10)
            ADD_FAILURE() << Library(d) << " written as " << Ours(d);
    };
    for (int i = 0; i < 100000; ++i) {
        // Decimals of zero to eight places across the magnitudes a result has,
        // and the same values nudged by one unit in the last place.
        const int places = static_cast<int>(random() % 9);
        const double whole = static_cast<double>(random() % 100000000000ULL);
        const double scale = std::pow(10.0, static_cast<int>(random() % 15) - 6);
        const double d = whole / std::pow(10.0, places) * scale;
        check(d);
        check(-d);
        check(std::nextafter(d, 0.0));
        check(std::nextafter(d, 1e300));
        // Computed values: ratios and products of one-decimal measurements.
        const double m = static_cast<double>(random() % 2000 + 1) / 10;
        const double v = static_cast<double>(random() % 2000 + 1) / 10;
        check(v * 100 / m);
        check((v - m) / (m / 10));
        check(m + 2 * (v / 10));
        // Any double between 1e-5 and 1e9, the power of two below it (whose
        // lower neighbour is nearer) and the neighbours of a power of ten.
        const double x = std::exp(std::uniform_real_distribution<double>(-11.6, 20.8)(random));
        check(x);
        check(-x);
        check(std::ldexp(1.0, std::ilogb(x)));
        check(std::nextafter(std::ldexp(1.0, std::ilogb(x)), 0.0));
        const double decade = std::pow(10.0, static_cast<int>(random() % 15) - 5);
        check(std::nextafter(decade, 0.0));
        check(std::nextafter(decade, 1e300));
        // Any bit pattern.
        std::uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        check(any);
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
} // namespace normvals
