#include "core/text.h"

#include <locale.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace normvals {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The "C" locale, for number conversions that must not follow the process's
// locale (a window may have set LC_NUMERIC to one with a decimal comma).
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string_view TrimText(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

std::optional<std::int32_t> TryParseInt(std::string_view s) {
    s = TrimText(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    bool hex = false;
    if (s.starts_with('$') || s.starts_with('x') || s.starts_with('X')) {
        hex = true;
        s.remove_prefix(1);
    } else if (s.starts_with("0x") || s.starts_with("0X")) {
        hex = true;
        s.remove_prefix(2);
    }
    if (s.empty())
        return std::nullopt;
    std::uint64_t v = 0;
    if (hex) {
        // Hexadecimal covers the 32-bit pattern; $FFFFFFFF is -1.
        for (char c : s) {
            const int d = HexDigit(c);
            if (d < 0)
                return std::nullopt;
            v = v * 16 + static_cast<unsigned>(d);
            if (v > 0xFFFFFFFFull)
                return std::nullopt;
        }
        auto bits = static_cast<std::uint32_t>(v);
        if (negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }
    for (char c : s) {
        if (!IsDigit(c))
            return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
        if (v > 2147483648ull)
            return std::nullopt;
    }
    if (negative)
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(v));
    if (v > 2147483647ull)
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::optional<double> TryParseReal(std::string_view s, char DecimalSeparator) {
    s = TrimText(s);
    // Validate the grammar and build a "C" form for strtod_l, NUL-terminated.
    // Longer texts than the stack buffer take a string.
    char stack[64];
    std::string heap;
    char* buf = stack;
    if (s.size() + 1 > sizeof stack) {
        heap.resize(s.size() + 1);
        buf = heap.data();
    }
    std::size_t n = 0;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-')
            buf[n++] = '-';
        ++i;
    }
    int digits = 0;
    int places = 0;          // digits after the separator
    std::uint64_t whole = 0; // the digits as a whole number, while under 16 of them
    bool separator = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (IsDigit(c)) {
            buf[n++] = c;
            if (++digits <= 15)
                whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
            places += separator ? 1 : 0;
        } else if (c == DecimalSeparator && !separator) {
            buf[n++] = '.';
            separator = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    const bool exponent = i < s.size() && (s[i] == 'e' || s[i] == 'E');
    if (exponent) {
        buf[n++] = 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            buf[n++] = s[i++];
        int expDigits = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i, ++expDigits)
            buf[n++] = s[i];
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    buf[n] = '\0';

    // Up to 15 digits without an exponent: the whole number and 10^places are
    // exact doubles, and their quotient, rounded once, is the text's value
    // rounded correctly, as from_chars gives it.
    if (digits <= 15 && !exponent) {
        static constexpr double Pow10[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double v = static_cast<double>(whole) / Pow10[places];
        return buf[0] == '-' ? -v : v;
    }

    // from_chars rounds correctly and knows no locale; it covers every value in
    // double's range, and leaves the rest to strtod_l below.
    {
        double v = 0;
        const auto r = std::from_chars(buf, buf + n, v);
        if (r.ec == std::errc() && r.ptr == buf + n)
            return v;
    }
    // strtod_l rounds correctly too, in the "C" locale, whatever the process's
    // locale. A result below double's range comes back as a subnormal or a signed zero
    // (and ERANGE), which is the value; beyond its range it is an infinity,
    // which does not parse.
    const locale_t c = CLocale();
    if (c == locale_t{})
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const double v = strtod_l(buf, &end, c);
    if (end != buf + n)
        return std::nullopt;
    if (errno == ERANGE && std::isinf(v))
        return std::nullopt;
    return v;
}

double AgeFromParts(std::int32_t Years, std::int32_t Months, std::int32_t Days) {
    const long double age = (static_cast<long double>(Years) + Months / 12.0L) + Days / 365.25L;
    return static_cast<double>(age);
}

namespace {

// The hundredths of a (0 <= a < 2^45) rounded as "#0.00" rounds them: halves
// away from zero on the true product a * 100, so the rounding must see it
// exactly. In doubles: hi + lo is the product exactly (lo, the rounding error
// of hi, from a fused multiply-add). hi < 2^52, so its fraction f is exact and
// a multiple of its unit in the last place, which is at least twice |lo|: only
// f = 1/2 needs lo's sign.
std::uint64_t SmallHundredths(double a) {
    const double hi = a * 100.0;
    const double lo = std::fma(a, 100.0, -hi);
    const double whole = std::trunc(hi);
    const double f = hi - whole;
    std::uint64_t h = static_cast<std::uint64_t>(whole);
    if (f > 0.5 || (f == 0.5 && lo >= 0))
        ++h;
    return h;
}

// "#0.00" of a finite x with |x| >= 1e16 > 2^53: x is a whole number, so the
// hundredths are its digits and "00". "%.0f" prints a double's exact digits
// and no separator or grouping in any locale.
void AppendWholeFixed2(std::string& Out, double x, char DecimalSeparator) {
    char digits[400];
    const int len = std::snprintf(digits, sizeof digits, "%.0f", std::fabs(x));
    if (len <= 0 || static_cast<std::size_t>(len) >= sizeof digits) {
        Out += "ERROR";
        return;
    }
    if (x < 0)
        Out += '-';
    Out.append(digits, static_cast<std::size_t>(len));
    Out += DecimalSeparator;
    Out += "00";
}

} // namespace

void AppendWithSeparator(std::string& Out, std::string_view Number, char DecimalSeparator) {
    for (const char c : Number)
        Out += c == '.' ? DecimalSeparator : c;
}

std::string WithSeparator(std::string Number, char DecimalSeparator) {
    for (char& c : Number)
        if (c == '.')
            c = DecimalSeparator;
    return Number;
}

std::string TrimmedFixed(double x, int Decimals) {
    char buf[64];
    const auto r =
        std::to_chars(std::begin(buf), std::end(buf), x, std::chars_format::fixed, Decimals);
    std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    if (s == "-0")
        s = "0";
    return s;
}

std::string FormatFixed2(double x, char DecimalSeparator) {
    std::string out;
    AppendFixed2(out, x, DecimalSeparator);
    return out;
}

double Fixed2Value(double x) {
    if (!std::isfinite(x))
        return x;
    const double a = std::fabs(x);
    if (a < 0x1p45) {
        // h < 2^52 is exact, and the division rounds h / 100 once to the
        // nearest double, as reading the decimal text does.
        const std::uint64_t h = SmallHundredths(a);
        const double v = static_cast<double>(h) / 100.0;
        return x < 0 && h != 0 ? -v : v;
    }
    const std::string text = FormatFixed2(x, '.');
    double v = x;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

void AppendFixed2(std::string& Out, double x, char DecimalSeparator) {
    if (std::isnan(x)) {
        Out += "NAN";
        return;
    }
    if (std::isinf(x)) {
        Out += x > 0 ? "INF" : "-INF";
        return;
    }
    const double a = std::fabs(x);
    std::uint64_t h = 0;
    if (a < 0x1p45) {
        h = SmallHundredths(a);
    } else {
        // A double times 100 is exact in a significand of 64 bits or more
        // (80-bit or 128-bit long double). The whole part and the remainder
        // are exact too (the remainder by Sterbenz's lemma).
        static_assert(std::numeric_limits<long double>::digits >= 64,
                      "the #0.00 rounding needs a long double of at least 64 significand bits");
        const long double scaled = static_cast<long double>(a) * 100.0L;
        if (!(scaled < 1e18L))
            return AppendWholeFixed2(Out, x, DecimalSeparator);
        h = static_cast<std::uint64_t>(scaled);
        if (scaled - static_cast<long double>(h) >= 0.5L)
            ++h;
    }
    const bool negative = x < 0 && h != 0;
    // Digits from the right: two decimals, the separator, at least one integer
    // digit, the sign of a value that does not round to zero.
    char buf[24];
    char* p = buf + sizeof buf;
    *--p = static_cast<char>('0' + h % 10);
    h /= 10;
    *--p = static_cast<char>('0' + h % 10);
    h /= 10;
    *--p = DecimalSeparator;
    do {
        *--p = static_cast<char>('0' + h % 10);
        h /= 10;
    } while (h != 0);
    if (negative)
        *--p = '-';
    Out.append(p, static_cast<std::size_t>(buf + sizeof buf - p));
}

} // namespace normvals
