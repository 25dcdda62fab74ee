#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "core/text.h"

namespace normvals {
namespace {

TEST(TrimText, RemovesBlanksAndControlCharactersAtBothEnds) {
    EXPECT_EQ(TrimText(" \t\r\n 12 \x01\x1f"), "12");
    EXPECT_EQ(TrimText("1 2"), "1 2");
    EXPECT_EQ(TrimText("   "), "");
    EXPECT_EQ(TrimText(""), "");
    EXPECT_EQ(TrimText("\u00a05"), "\u00a05"); // a no-break space is above 32: it stays
}

struct IntCase {
    const char* text;
    std::int32_t expected;
};

TEST(ParseInt, DecimalHexadecimalAndRejects) {
    const IntCase cases[] = {
        {"45", 45},
        {" 45 ", 45},
        {"+7", 7},
        {"-3", -3},
        {"007", 7},
        {"$1F", 31},
        {"x10", 16},
        {"X10", 16},
        {"0x1a", 26},
        {"0X1A", 26},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"$100000000", 0},
        {"", 0},
        {"  ", 0},
        {"4 5", 0},
        {"4.5", 0},
        {"12a", 0},
        {"-", 0},
        {"$", 0},
        {"0x", 0},
        {"+-1", 0},
        {"\xd9\xa3", 0}, // Arabic-Indic digit three
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInt(c.text), c.expected) << '"' << c.text << '"';
}

struct RealCase {
    const char* text;
    char separator;
    double expected;
};

TEST(ParseReal, DecimalSeparatorExponentAndRejects) {
    const RealCase cases[] = {
        {"175", '.', 175},   {"80.5", '.', 80.5}, {"80,5", ',', 80.5}, {"80.5", ',', 0},
        {"80,5", '.', 0},    {" 1.5 ", '.', 1.5}, {"-2.5", '.', -2.5}, {"+2.5", '.', 2.5},
        {".5", '.', 0.5},    {"5.", '.', 5},      {"1e3", '.', 1000},  {"1E-2", '.', 0.01},
        {"2.5e+1", '.', 25}, {".", '.', 0},       {"", '.', 0},        {"1e", '.', 0},
        {"e5", '.', 0},      {"1.2.3", '.', 0},   {"1,000.5", '.', 0}, {"1 000", '.', 0},
        {"12o", '.', 0},     {"1e999", '.', 0},   {"inf", '.', 0},     {"nan", '.', 0},
        {"0x10", '.', 0},    {"1e-400", '.', 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseReal(c.text, c.separator), c.expected)
            << '"' << c.text << "\" with '" << c.separator << "'";
    EXPECT_FALSE(TryParseReal("1e999", '.').has_value());
    EXPECT_FALSE(TryParseReal("", '.').has_value());
    EXPECT_TRUE(TryParseReal("0", '.').has_value());
}

struct RealEdgeCase {
    const char* text;
    std::optional<double> expected;
};

TEST(ParseReal, RangeEdgesRoundCorrectly) {
    constexpr double max = std::numeric_limits<double>::max();
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    const RealEdgeCase cases[] = {
        {"1.7976931348623157e308", max},
        {"1.7976931348623158e308", max},                      // below the halfway point to 2^1024
        {"1.7976931348623159e308", std::nullopt},             // rounds to infinity: no number
        {"4.9406564584124654e-324", tiny},                    // the least subnormal
        {"2.4703282292062328e-324", tiny},                    // just above half of it
        {"2.4703282292062327e-324", 0.0},                     // just below half of it
        {"2.2250738585072011e-308", 2.2250738585072009e-308}, // largest subnormal
        {"1e-400", 0.0},
        {"0e999999", 0.0},
        {"1e-99999999999999999999", 0.0},
        {"1e99999999999999999999", std::nullopt},
        {"9007199254740993", 9007199254740992.0}, // 2^53 + 1: tie to even
        {"9007199254740995", 9007199254740996.0},
        {"0.1000000000000000055511151231257827021181583404541015625", 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> v = TryParseReal(c.text, '.');
        ASSERT_EQ(v.has_value(), c.expected.has_value());
        if (v) {
            EXPECT_EQ(*v, *c.expected);
        }
    }
    const std::optional<double> negativeZero = TryParseReal("-1e-400", '.');
    ASSERT_TRUE(negativeZero.has_value());
    EXPECT_EQ(*negativeZero, 0.0);
    EXPECT_TRUE(std::signbit(*negativeZero));
}

#if defined(__cpp_lib_to_chars)
// The parse must give the correctly rounded double for every text of its
// grammar; the standard library's from_chars is the reference where it has one.
TEST(ParseReal, MatchesTheStandardParseOnGeneratedTexts) {
    std::mt19937_64 gen(20240501);
    auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('0' + gen() % 10);
        return s;
    };
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = digits(1 + static_cast<int>(gen() % 25));
        if (gen() % 2)
            text += "." + digits(static_cast<int>(gen() % 25));
        if (gen() % 2)
            text += "e" + std::to_string(static_cast<int>(gen() % 700) - 350);
        double expected = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), expected);
        if (r.ec != std::errc())
            continue; // out of range: the edge table covers those
        SCOPED_TRACE(text);
        const std::optional<double> v = TryParseReal(text, '.');
        ASSERT_TRUE(v.has_value());
        ASSERT_EQ(*v, expected);
        std::string comma = text;
        if (const auto dot = comma.find('.'); dot != std::string::npos)
            comma[dot] = ',';
        ASSERT_EQ(TryParseReal(comma, ','), expected);
        ++compared;
    }
    EXPECT_GT(compared, 15000);
}
#endif

// The window may set the process's numeric locale to one with a decimal comma;
// the parse and the "#0.00" pattern must not follow it.
TEST(ParseReal, IgnoresTheProcessNumericLocale) {
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = name;
            break;
        }
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(ParseReal("80.5", '.'), 80.5);
    EXPECT_EQ(ParseReal("80,5", ','), 80.5);
    EXPECT_EQ(ParseReal("1.25e2", '.'), 125.0);
    EXPECT_EQ(FormatFixed2(1e20, '.'), "100000000000000000000.00");
    EXPECT_EQ(FormatFixed2(22.6, '.'), "22.60");
    std::setlocale(LC_NUMERIC, before.c_str());
}

#if defined(__cpp_lib_to_chars)
// Beyond 1e16 a double is a whole number and "#0.00" shows all its digits.
TEST(FormatFixed2, LargeValuesShowEveryDigit) {
    std::mt19937_64 gen(7);
    for (int i = 0; i < 5000; ++i) {
        const int exponent = 53 + static_cast<int>(gen() % 970);
        const double x = std::ldexp(1.0 + static_cast<double>(gen() >> 12) * 0x1p-52, exponent) *
                         (gen() % 2 ? -1 : 1);
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 2);
        ASSERT_EQ(r.ec, std::errc());
        SCOPED_TRACE(std::string(buf, r.ptr));
        ASSERT_EQ(FormatFixed2(x, '.'), std::string(buf, r.ptr));
    }
}
#endif

TEST(AgeFromParts, SumsInExtendedPrecision) {
    EXPECT_EQ(AgeFromParts(15, 12, 0), 16.0);
    EXPECT_NEAR(AgeFromParts(1, 6, 15), 1.5410677618, 1e-10);
    EXPECT_NEAR(AgeFromParts(0, 11, 30), 0.99880219, 1e-8);
    EXPECT_EQ(AgeFromParts(45, 0, 0), 45.0);
    EXPECT_EQ(AgeFromParts(0, 0, 0), 0.0);
    // Rounded once from long double: the same as the correctly rounded sum.
    const long double exact = (1.0L + 6 / 12.0L) + 15 / 365.25L;
    EXPECT_EQ(AgeFromParts(1, 6, 15), static_cast<double>(exact));
}

struct FormatCase {
    double value;
    const char* expected;
};

TEST(FormatFixed2, PatternRoundingAndSign) {
    const FormatCase cases[] = {
        {22.6, "22.60"},
        {1.7, "1.70"},
        {0, "0.00"},
        {0.5, "0.50"},
        {-1.5294117647058822, "-1.53"},
        {88.49557522123894, "88.50"},
        {1.955, "1.96"},   // 1.95500000000000007105...: above the half
        {1.005, "1.00"},   // 1.00499999999999989342...: below the half
        {0.125, "0.13"},   // exact half, away from zero
        {-0.125, "-0.13"}, // exact half, away from zero
        {2.675, "2.67"},   // 2.67499999999999982236...
        {0.004, "0.00"},
        {-0.004, "0.00"}, // rounds to zero: no "-0.00"
        {-0.0, "0.00"},
        {-0.005, "-0.01"}, // -0.005000000000000000104...
        {1234567.891, "1234567.89"},
        {1e20, "100000000000000000000.00"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed2(c.value, '.'), c.expected) << c.value;
    EXPECT_EQ(FormatFixed2(1.9562, ','), "1,96");
    EXPECT_EQ(FormatFixed2(-3.0, ','), "-3,00");
}

TEST(FormatFixed2, LargestDoubleHasEveryDigit) {
    const std::string s = FormatFixed2(std::numeric_limits<double>::max(), '.');
    EXPECT_EQ(s.size(), 309u + 3u);
    EXPECT_EQ(s.substr(0, 6), "179769");
    EXPECT_EQ(s.substr(s.size() - 3), ".00");
}

} // namespace
} // namespace normvals

namespace normvals {
namespace {

// Decimals of up to 15 digits take a short way; every text reads as the
// library reads it, to the bit, with either separator and a sign.
TEST(TextTest, RealsReadAsTheLibraryReadsThem) {
    std::mt19937_64 random(35);
    for (int i = 0; i < 200000; ++i) {
        const int length = static_cast<int>(random() % 19) + 1;
        std::string digits;
        for (int k = 0; k < length; ++k)
            digits += static_cast<char>('0' + random() % 10);
        const std::size_t point = random() % (digits.size() + 1);
        std::string text = digits.substr(0, point) + "." + digits.substr(point);
        if (point == digits.size() && random() % 2)
            text.pop_back(); // a whole number
        if (random() % 4 == 0)
            text.insert(0, "-");
        double expected = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
        const std::optional<double> withPoint = TryParseReal(text, '.');
        std::string comma = text;
        std::replace(comma.begin(), comma.end(), '.', ',');
        const std::optional<double> withComma = TryParseReal(comma, ',');
        ASSERT_TRUE(withPoint && withComma) << text;
        ASSERT_EQ(std::memcmp(&*withPoint, &expected, sizeof expected), 0) << text;
        ASSERT_EQ(std::memcmp(&*withComma, &expected, sizeof expected), 0) << comma;
    }
}

} // namespace
} // namespace normvals

namespace normvals {
namespace {

// The "#0.00" text of x read back, as the limits were found before.
double Fixed2TextReadBack(double x) {
    if (!std::isfinite(x))
        return x;
    const std::string text = FormatFixed2(x, '.');
    double v = x;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
    return v;
}

// Fixed2Value is the text read back, to the bit (the sign of zero too): at
// halves and near them, at the bound of its short way (2^45), far beyond it,
// and on random values of every magnitude a norm or a limit takes.
TEST(Fixed2Value, IsTheTextReadBack) {
    auto same = [](double x) {
        const double expected = Fixed2TextReadBack(x);
        const double got = Fixed2Value(x);
        if (std::isnan(expected))
            return std::isnan(got);
        return std::memcmp(&got, &expected, sizeof got) == 0;
    };
    const double edges[] = {0.0,
                            -0.0,
                            0.005,
                            -0.005,
                            0.004999999999999999,
                            -0.004,
                            0.125,
                            -0.125,
                            1.005,
                            2.675,
                            1.955,
                            0x1p45,
                            std::nextafter(0x1p45, 0.0),
                            -std::nextafter(0x1p45, 0.0),
                            1e16,
                            -1e20,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (double x : edges)
        EXPECT_TRUE(same(x)) << x;
    std::mt19937_64 random(352);
    std::uniform_real_distribution<double> exponent(-4.0, 16.0);
    int wrong = 0;
    for (int i = 0; i < 1000000 && wrong < 10; ++i) {
        double x = std::pow(10.0, exponent(random));
        if (random() % 2)
            x = -x;
        if (i % 4 == 0) // a half of a hundredth, and its neighbours
            x = std::nextafter((std::round(x * 100) + 0.5) / 100, random() % 2 ? 1e300 : -1e300);
        else if (i % 4 == 1)
            x = (std::round(x * 100) + 0.5) / 100;
        if (!same(x)) {
            ++wrong;
            ADD_FAILURE() << "x = " << std::hexfloat << x;
        }
    }
}

} // namespace
} // namespace normvals
