// The "#0.00" pattern for any double: shape, sign, and exact rounding to the
// nearest hundredth with halves away from zero.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/text.h"

using namespace normvals;

namespace {

[[noreturn]] void Fail(const char* what, double x, const std::string& text) {
    std::fprintf(stderr, "invariant broken: %s: %.17g (%a) gave \"%s\"\n", what, x, x,
                 text.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double))
        return 0;
    double x;
    std::memcpy(&x, data, sizeof x);
    static constexpr char separators[] = {'.', ',', '\'', '/'};
    const char sep = size > sizeof x ? separators[data[sizeof x] % sizeof separators] : '.';
    const std::string s = FormatFixed2(x, sep);

    std::string appended = "prefix";
    AppendFixed2(appended, x, sep);
    if (appended != "prefix" + s)
        Fail("AppendFixed2 differs from FormatFixed2", x, appended);

    if (std::isnan(x)) {
        if (s != "NAN")
            Fail("NaN", x, s);
        return 0;
    }
    if (std::isinf(x)) {
        if (s != (x > 0 ? "INF" : "-INF"))
            Fail("infinity", x, s);
        return 0;
    }
    // -?digits SEP digit digit
    const std::size_t start = s.starts_with('-') ? 1 : 0;
    const std::size_t at = s.find(sep);
    if (at == std::string::npos || at != s.size() - 3 || at == start)
        Fail("not one separator followed by exactly two decimals", x, s);
    for (std::size_t i = start; i < s.size(); ++i)
        if (i != at && (s[i] < '0' || s[i] > '9'))
            Fail("a character that is not a digit", x, s);
    if (at - start > 1 && s[start] == '0')
        Fail("a leading zero", x, s);
    const bool allZero = s.find_first_not_of("0", start) == at &&
                         s.find_first_not_of("0", at + 1) == std::string::npos;
    if (start == 1 && allZero)
        Fail("\"-0.00\"", x, s);
    if (start == 1 && !(x < 0))
        Fail("a minus sign on a value that is not negative", x, s);

    if (std::fabs(x) < 1e12) {
        // Exact check: N hundredths with |100x - N| <= 1/2, a half going away
        // from zero. 100x is exact in long double for these values.
        std::string digits = s.substr(start, at - start) + s.substr(at + 1);
        const long long n = std::strtoll(digits.c_str(), nullptr, 10) * (start ? -1 : 1);
        const long double hundred = static_cast<long double>(x) * 100.0L;
        const long double diff = hundred - static_cast<long double>(n);
        if (std::fabs(diff) > 0.5L)
            Fail("more than half a hundredth away", x, s);
        if (std::fabs(diff) == 0.5L && std::fabs(static_cast<long double>(n)) < std::fabs(hundred))
            Fail("a half rounded towards zero", x, s);
        // And the text read back lies within 0.005 (plus the reading's own
        // rounding, a unit in the 64th bit).
        std::string dotted = s;
        dotted[at] = '.';
        if (std::fabs(std::strtold(dotted.c_str(), nullptr) - static_cast<long double>(x)) >
            0.005L + std::fabs(static_cast<long double>(x)) * 0x1p-62L)
            Fail("parses back more than 0.005 away", x, s);
    }
    return 0;
}
