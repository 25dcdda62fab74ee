// The floating-point forms of std::to_chars and std::from_chars, which the
// libc++ of emscripten 3.1.6 lacks (it has the integer forms only). The web
// build force-includes this header into every source, so that present/ builds
// unchanged; each form gives the native library's result, from printf and
// strtod in the "C" locale, which both round correctly:
//   to_chars(double, fixed, precision)  is "%.*f";
//   to_chars(double)                    the shortest text that reads back as
//                                       the same double, fixed or scientific,
//                                       whichever is shorter (fixed on a tie);
//   from_chars(double)                  the general format, as strtod reads
//                                       it without a sign "+", "inf", "nan"
//                                       or hexadecimal.
// The functions are in NormvalsFloatCharconv, where a native build can compare
// them with its library; under emscripten they are also declared in std.
#pragma once

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "text/decimal_text.h"

namespace NormvalsFloatCharconv {

inline std::to_chars_result Copy(char* First, char* Last, const char* Text, std::size_t Size) {
    if (static_cast<std::size_t>(Last - First) < Size)
        return {Last, std::errc::value_too_large};
    std::memcpy(First, Text, Size);
    return {First + Size, std::errc{}};
}

// Value by printf's conversion Conversion ('f', 'e' or 'g') with Precision.
inline std::to_chars_result Printf(char* First, char* Last, double Value, char Conversion,
                                   int Precision) {
    if (std::isnan(Value) || std::isinf(Value)) {
        const char* t = std::isnan(Value) ? (std::signbit(Value) ? "-nan" : "nan")
                                          : (Value < 0 ? "-inf" : "inf");
        return Copy(First, Last, t, std::strlen(t));
    }
    if (Precision < 0)
        Precision = 6;
    // A double has at most 309 integer digits; the fraction Precision more.
    std::string buf(static_cast<std::size_t>(Precision) + 330, '\0');
    const char format[] = {'%', '.', '*', Conversion, '\0'};
    const int n = std::snprintf(buf.data(), buf.size(), format, Precision, Value);
    if (n < 0)
        return {Last, std::errc::value_too_large};
    return Copy(First, Last, buf.data(), static_cast<std::size_t>(n));
}

inline std::to_chars_result Shortest(char* First, char* Last, double Value) {
    // Most numbers without the search below (exactly the same text).
    std::uint64_t decimal;
    int places;
    if (normvals::FewPlacesDecimal(Value, decimal, places) ||
        normvals::ShortestDecimal(Value, decimal, places)) {
        char text[32];
        const char* end = normvals::WriteDecimal(text, Value < 0, decimal, places);
        return Copy(First, Last, text, static_cast<std::size_t>(end - text));
    }
    if (std::isnan(Value) || std::isinf(Value) || Value == 0) {
        const char* t = std::isnan(Value)   ? (std::signbit(Value) ? "-nan" : "nan")
                        : std::isinf(Value) ? (Value < 0 ? "-inf" : "inf")
                                            : (std::signbit(Value) ? "-0" : "0");
        return Copy(First, Last, t, std::strlen(t));
    }
    // The fewest significant digits that read back as Value: "%.*e" rounds to
    // the nearest such text, which reads back whenever any of that length does.
    char sci[40];
    auto readsBack = [&](int Digits) {
        std::snprintf(sci, sizeof sci, "%.*e", Digits - 1, Value);
        return std::strtod(sci, nullptr) == Value;
    };
    int digits = 1;
    if (std::fabs(Value) < DBL_MIN || std::fabs(Value) > 1e307) {
        // Subnormal or near the largest: every length in turn.
        while (digits < 17 && !readsBack(digits))
            ++digits;
        if (digits == 17)
            readsBack(17);
    } else if (readsBack(15)) {
        // A normal number's text of up to 15 digits reads back as itself
        // (DBL_DIG): a shorter text that reads back as Value is the 15-digit
        // one without its trailing zeros, and none is shorter than that.
        const char* end = std::strchr(sci, 'e');
        while (end[-1] == '0')
            --end;
        digits = 0;
        for (const char* c = sci; c != end; ++c)
            digits += *c >= '0' && *c <= '9';
        if (digits < 15)
            readsBack(digits);
    } else {
        // No text of 15 digits or fewer reads back: 16 or 17.
        digits = readsBack(16) ? 16 : 17;
        if (digits == 17)
            readsBack(17);
    }
    // sci is [-]d[.ddd]e(+|-)XX: its digits and decimal exponent.
    const bool negative = sci[0] == '-';
    const char* p = sci + (negative ? 1 : 0);
    std::string mantissa;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            mantissa += *p;
    const int exponent = std::atoi(p + 1);
    const std::size_t sciLength = std::strlen(sci);
    // The fixed form: a whole number with all its digits, exact (as the
    // native library writes it, not the shortest digits padded with zeros);
    // otherwise the shortest digits with the point among them or after "0.".
    std::string fixed = negative ? "-" : "";
    const int n = static_cast<int>(mantissa.size());
    if (exponent >= n - 1) {
        char whole[330];
        const int len = std::snprintf(whole, sizeof whole, "%.0f", Value);
        fixed.assign(whole, static_cast<std::size_t>(len > 0 ? len : 0));
    } else if (exponent >= 0) {
        fixed += mantissa.substr(0, static_cast<std::size_t>(exponent) + 1);
        fixed += '.';
        fixed += mantissa.substr(static_cast<std::size_t>(exponent) + 1);
    } else {
        fixed += "0.";
        fixed.append(static_cast<std::size_t>(-exponent - 1), '0');
        fixed += mantissa;
    }
    if (fixed.size() <= sciLength)
        return Copy(First, Last, fixed.data(), fixed.size());
    return Copy(First, Last, sci, sciLength);
}

inline std::from_chars_result Parse(const char* First, const char* Last, double& Value) {
    // The general format: [-]digits[.digits][(e|E)[+|-]digits], at least one digit.
    const char* p = First;
    if (p != Last && *p == '-')
        ++p;
    int digits = 0;
    while (p != Last && *p >= '0' && *p <= '9')
        ++p, ++digits;
    if (p != Last && *p == '.') {
        ++p;
        while (p != Last && *p >= '0' && *p <= '9')
            ++p, ++digits;
    }
    if (digits == 0)
        return {First, std::errc::invalid_argument};
    if (p != Last && (*p == 'e' || *p == 'E')) {
        const char* e = p + 1;
        if (e != Last && (*e == '+' || *e == '-'))
            ++e;
        const char* d = e;
        while (e != Last && *e >= '0' && *e <= '9')
            ++e;
        if (e != d)
            p = e;
    }
    const std::string text(First, p);
    errno = 0;
    const double v = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE && (std::isinf(v) || v == 0))
        return {p, std::errc::result_out_of_range};
    Value = v;
    return {p, std::errc{}};
}

} // namespace NormvalsFloatCharconv

#ifdef __EMSCRIPTEN__
namespace std {

inline to_chars_result to_chars(char* First, char* Last, double Value) {
    return NormvalsFloatCharconv::Shortest(First, Last, Value);
}

inline to_chars_result to_chars(char* First, char* Last, double Value, chars_format Format,
                                int Precision) {
    const char conversion = Format == chars_format::fixed        ? 'f'
                            : Format == chars_format::scientific ? 'e'
                            : Format == chars_format::general    ? 'g'
                                                                 : '\0';
    if (conversion == '\0')
        return {Last, errc::invalid_argument}; // hexadecimal: not used
    return NormvalsFloatCharconv::Printf(First, Last, Value, conversion, Precision);
}

inline from_chars_result from_chars(const char* First, const char* Last, double& Value,
                                    chars_format Format = chars_format::general) {
    if (Format != chars_format::general)
        return {First, errc::invalid_argument}; // other formats: not used
    return NormvalsFloatCharconv::Parse(First, Last, Value);
}

} // namespace std
#endif
