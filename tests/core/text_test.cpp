#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
