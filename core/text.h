// Text rules shared by every input path: trimming, lenient number parsing,
// the age sum, the "#0.00" number pattern and texts joined at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace normvals {

// Removes leading and trailing characters with codes 0..32.
std::string_view TrimText(std::string_view s);

// Strict forms: nullopt when the trimmed text is not a number of that form.
// Integer: optional sign, then decimal digits, or hexadecimal digits after
// "$", "x", "X", "0x" or "0X"; must fit 32 bits (hexadecimal wraps as unsigned).
std::optional<std::int32_t> TryParseInt(std::string_view s);
// Real: optional sign, digits with at most one decimal separator (at least one
// digit), optional exponent (E or e, optional sign, digits). No grouping.
std::optional<double> TryParseReal(std::string_view s, char DecimalSeparator);

// Lenient forms used by the input fields: anything that does not parse is 0.
inline std::int32_t ParseInt(std::string_view s) {
    return TryParseInt(s).value_or(0);
}
inline double ParseReal(std::string_view s, char DecimalSeparator) {
    return TryParseReal(s, DecimalSeparator).value_or(0.0);
}

// Age in years: (Years + Months / 12) + Days / 365.25, extended intermediates.
double AgeFromParts(std::int32_t Years, std::int32_t Months, std::int32_t Days);

// "#0.00": at least one integer digit, exactly two decimals, no grouping, halves
// rounded away from zero on the exact binary value. A value that rounds to zero
// is "0.00", never "-0.00".
std::string FormatFixed2(double x, char DecimalSeparator);
// The same, appended to Out.
void AppendFixed2(std::string& Out, double x, char DecimalSeparator);
// The number the "#0.00" text of x reads as (the nearest double to it), found
// without the text; x itself when it is not finite.
double Fixed2Value(double x);

// Appends Number (a number written with "." for its point) with
// DecimalSeparator for the point.
void AppendWithSeparator(std::string& Out, std::string_view Number, char DecimalSeparator);
// Number with DecimalSeparator for its point.
std::string WithSeparator(std::string Number, char DecimalSeparator);

// x (already rounded as the caller wants it) in fixed notation with Decimals
// decimals, trailing zeros and a trailing point dropped, "-0" as "0"; with "."
// for the point. Empty when it does not fit in 64 characters.
std::string TrimmedFixed(double x, int Decimals);

// ---- Texts joined at compile time ---------------------------------------------

constexpr std::size_t DecimalDigitCount(unsigned N) {
    std::size_t digits = 1;
    for (; N >= 10; N /= 10)
        ++digits;
    return digits;
}

// The decimal digits of N as a constant text.
template <unsigned N> struct TDecimalText {
    static constexpr std::array<char, DecimalDigitCount(N)> Chars = [] {
        std::array<char, DecimalDigitCount(N)> a{};
        unsigned n = N;
        for (std::size_t i = a.size(); i-- > 0; n /= 10)
            a[i] = static_cast<char>('0' + n % 10);
        return a;
    }();
    static constexpr std::string_view Text{Chars.data(), Chars.size()};
};

// The constant texts Parts one after the other, as one constant text.
template <const std::string_view&... Parts> struct TJoinedText {
    static constexpr auto Chars = [] {
        std::array<char, (Parts.size() + ... + 0)> a{};
        std::size_t at = 0;
        ((Parts.copy(a.data() + at, Parts.size()), at += Parts.size()), ...);
        return a;
    }();
    static constexpr std::string_view Text{Chars.data(), Chars.size()};
};
template <const std::string_view&... Parts>
inline constexpr std::string_view JoinedText = TJoinedText<Parts...>::Text;

} // namespace normvals
