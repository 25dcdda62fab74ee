// The web build's floating-point text forms (web/float_charconv.h) against
// the native library, which present/ uses in the native build.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "web/float_charconv.h"

namespace {

// The shortest text std::to_chars writes for v. The 400-character buffers hold any form tested
// here: the fixed text of the largest double with six decimals is a sign, 309 digits, a point and
// six decimals, 317 characters.
std::string Native(double v) {
    char buf[400];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
std::string Web(double v) {
    char buf[400];
    return std::string(buf, NormvalsFloatCharconv::Shortest(buf, buf + sizeof buf, v).ptr);
}
std::string NativeFixed(double v, int p) {
    char buf[400];
    return std::string(buf,
                       std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, p).ptr);
}
// Printf with 'f' and p is held against std::to_chars in fixed form with p decimals.
std::string WebFixed(double v, int p) {
    char buf[400];
    return std::string(buf, NormvalsFloatCharconv::Printf(buf, buf + sizeof buf, v, 'f', p).ptr);
}

void ExpectSame(double v) {
    SCOPED_TRACE(Native(v));
    EXPECT_EQ(Web(v), Native(v));
    for (int p : {0, 1, 2, 3, 6})
        EXPECT_EQ(WebFixed(v, p), NativeFixed(v, p)) << p << " decimals";
    // Infinities and NaN are compared as text only; the parse check needs a finite value, since
    // NaN never equals itself.
    if (!std::isfinite(v))
        return;
    const std::string t = Native(v);
    double a = 0;
    double b = 0;
    const auto ra = std::from_chars(t.data(), t.data() + t.size(), a);
    // Parse is given the native shortest text and must stop where std::from_chars stops and read
    // back the same double.
    const auto rb = NormvalsFloatCharconv::Parse(t.data(), t.data() + t.size(), b);
    EXPECT_EQ(rb.ptr, ra.ptr);
    EXPECT_EQ(b, a);
}

// Edges of the choice between fixed and scientific, whole numbers beyond 2^53
// (written with all their digits), the tails of the range and the values the
// page shows.
TEST(FloatCharconv, EdgeValuesAsTheNativeLibrary) {
    const double inf = std::numeric_limits<double>::infinity();
    // 9007199254740993.0 is not a double: it rounds to 2^53, 9007199254740992, so that value's
    // text is compared. 2.675 is stored just below 2.675, which tests rounding at two decimals.
    const double values[] = {0.0, 1.0, 10000.0, 100000.0, 1e21, 1e23,
                             1152921504606846976.0, // 2^60: exact digits, not 1152921504606847000
                             9007199254740993.0, 0.001, 0.0001, 1e-5, 0.1, 5e-324,
                             2.2250738585072014e-308, 1.7976931348623157e308, 1.987347, 22.6,
                             -1.5294117647058831, 88.49557522123894, 0.125, 2.675,
                             // Texts of 14, 15, 16 and 17 digits, and round ones
                             // just below a power of ten.
                             12345678901234.5, 123456789012345.0, 1234567890123456.0,
                             0.30000000000000004, 9.999999999999999, 99999999999999.98,
                             2.2250738585072009e-308, 1e307, 1.0000000000000002e307, inf,
                             std::numeric_limits<double>::quiet_NaN()};
    // Each value is also tried negated, so the sign is written before every form, zero and
    // infinity included.
    for (double v : values) {
        ExpectSame(v);
        ExpectSame(-v);
    }
}

TEST(FloatCharconv, RandomValuesAsTheNativeLibrary) {
    // The fixed seed makes every run draw the same 20000 rounds.
    std::mt19937_64 g(20240501);
    std::uniform_real_distribution<double> measured(0, 1000);
    for (int i = 0; i < 20000; ++i) {
        // Raw 64-bit patterns cover every exponent, subnormals included; the infinity and NaN
        // patterns are skipped.
        std::uint64_t bits = g();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any))
            ExpectSame(any);
        const double m = measured(g);
        ExpectSame(m);
        // Rounded to hundredths, like the measurements the page shows.
        ExpectSame(std::round(m * 100) / 100);
        // A 53-bit integer (g() >> 11) times 2^-10 to 2^69, as g() % 80 - 10 ranges over -10 to
        // 69: binary fractions and whole numbers beyond 2^53.
        ExpectSame(std::ldexp(static_cast<double>(g() >> 11), static_cast<int>(g() % 80) - 10));
        // Stops at the first failing round, so one mismatch is not repeated thousands of times.
        if (HasFailure())
            return;
    }
}

TEST(FloatCharconv, ParseStopsWhereTheNumberEnds) {
    struct Case {
        const char* text;
        std::size_t used;
        double value;
        std::errc ec;
    };
    // "7e" takes only the 7, since an exponent needs digits; "+1" is refused, as from_chars takes
    // no leading plus.
    const Case cases[] = {
        {"1.5", 3, 1.5, std::errc{}},
        {"-2e3x", 4, -2000, std::errc{}},
        {"7e", 1, 7, std::errc{}},
        {"3.e+1", 5, 30, std::errc{}},
        {".5", 2, 0.5, std::errc{}},
        {"+1", 0, 0, std::errc::invalid_argument},
        {"x", 0, 0, std::errc::invalid_argument},
        {"1e400", 5, 0, std::errc::result_out_of_range},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = 0;
        const auto r = NormvalsFloatCharconv::Parse(c.text, c.text + std::strlen(c.text), v);
        double n = 0;
        const auto rn = std::from_chars(c.text, c.text + std::strlen(c.text), n);
        EXPECT_EQ(r.ec, c.ec);
        EXPECT_EQ(rn.ec, c.ec);
        // On an error, the end and the value are not compared.
        if (c.ec == std::errc{}) {
            EXPECT_EQ(static_cast<std::size_t>(r.ptr - c.text), c.used);
            EXPECT_EQ(rn.ptr, r.ptr);
            EXPECT_EQ(v, c.value);
        }
    }
}

} // namespace
