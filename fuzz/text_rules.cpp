// The input field rules: TrimText, TryParseInt and TryParseReal, checked
// against independent oracles (strtoll, strtoul, strtod) and against each other.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/text.h"

using namespace normvals;

namespace {

// Prints the text with its explicit length, because fuzz input may hold NUL bytes and has no
// terminator; the abort is what the fuzzer records as a crash.
[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "invariant broken: %s for \"%.*s\"\n", what, static_cast<int>(text.size()),
                 text.data());
    std::abort();
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// An empty string gives false, so a bare sign, "$" or "0x" with no digits after it gets no
// expected value.
bool AllOf(std::string_view s, bool (*pred)(char)) {
    for (char c : s)
        if (!pred(c))
            return false;
    return !s.empty();
}

// Four rules are checked. The result is a view inside the input, and its ends are above 32,
// compared as unsigned so bytes 128–255 count as text. Only bytes of 32 or below are cut from each
// side. Trimming again changes nothing. For example, " \tab\x01" must give "ab".
void CheckTrim(std::string_view s) {
    const std::string_view t = TrimText(s);
    if (t.data() < s.data() || t.data() + t.size() > s.data() + s.size())
        Fail("TrimText result outside its input", s);
    if (!t.empty() &&
        (static_cast<unsigned char>(t.front()) <= 32 || static_cast<unsigned char>(t.back()) <= 32))
        Fail("TrimText left a blank or control character at an end", s);
    for (const char* p = s.data(); p < t.data(); ++p)
        if (static_cast<unsigned char>(*p) > 32)
            Fail("TrimText removed a character above 32 at the start", s);
    for (const char* p = t.data() + t.size(); p < s.data() + s.size(); ++p)
        if (static_cast<unsigned char>(*p) > 32)
            Fail("TrimText removed a character above 32 at the end", s);
    if (TrimText(t) != t)
        Fail("TrimText is not idempotent", s);
}

// Integers: optional sign, then decimal digits, or hexadecimal digits after
// "$", "x", "X", "0x" or "0X"; 32 bits (hexadecimal wraps as unsigned).
void CheckInt(std::string_view s) {
    const auto got = TryParseInt(s);
    std::string_view t = TrimText(s);
    // The expected value is built independently. Trim, strip one sign, then read either
    // hexadecimal after a prefix or plain decimal; anything else leaves want empty.
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    std::optional<std::int32_t> want;
    // A default view has a null data pointer, while t.substr(1) of "$" is empty but non-null. So
    // the test below tells "a hex prefix was seen" apart from "no prefix", even when no digits
    // follow.
    std::string_view hex;
    if (t.starts_with('$') || t.starts_with('x') || t.starts_with('X'))
        hex = t.substr(1);
    else if (t.starts_with("0x") || t.starts_with("0X"))
        hex = t.substr(2);
    else
        hex = std::string_view();
    if (hex.data() != nullptr) {
        if (AllOf(hex, IsHexDigit)) {
            const std::string digits(hex);
            errno = 0;
            const unsigned long long v = std::strtoull(digits.c_str(), nullptr, 16);
            // Any hexadecimal value up to 0xFFFFFFFF is accepted and wraps into 32 bits.
            // "$FFFFFFFF" gives -1, "-$1" gives 0u - 1 = -1, and "$100000000" gives no value.
            // strtoull's own sign and blank handling never comes into play, because AllOf already
            // allowed only hex digits.
            if (errno == 0 && v <= 0xFFFFFFFFull) {
                auto bits = static_cast<std::uint32_t>(v);
                if (negative)
                    bits = 0u - bits;
                want = static_cast<std::int32_t>(bits);
            }
        }
    } else if (AllOf(t, IsDigit)) {
        // The sign is put back before strtoll, so "-2147483648" fits INT32_MIN while "2147483648"
        // is out of range and expects no value.
        const std::string digits = (negative ? "-" : "") + std::string(t);
        errno = 0;
        const long long v = std::strtoll(digits.c_str(), nullptr, 10);
        if (errno == 0 && v >= INT32_MIN && v <= INT32_MAX)
            want = static_cast<std::int32_t>(v);
    }
    if (got != want)
        Fail("TryParseInt differs from strtoll/strtoull", s);
}

// The separator and its partner are swapped in both directions; with sep ',' the partner is ';',
// otherwise it is ','. The two parses must agree bit for bit: memcmp also tells -0 from +0.
void CheckReal(std::string_view s, char sep) {
    const auto got = TryParseReal(s, sep);
    // The same text with the separator swapped for another parses alike.
    const char other = sep == ',' ? ';' : ',';
    std::string swapped(s);
    for (char& c : swapped)
        if (c == sep)
            c = other;
        else if (c == other)
            c = sep;
    const auto again = TryParseReal(swapped, other);
    if (got.has_value() != again.has_value() ||
        (got && std::memcmp(&*got, &*again, sizeof(double)) != 0))
        Fail("TryParseReal depends on which separator character is used", s);
    if (!got)
        return;
    // Only digits, one separator, sign and exponent; the value is strtod's.
    std::string c;
    int separators = 0;
    for (char ch : TrimText(s)) {
        if (ch == sep) {
            c += '.';
            ++separators;
        } else if (IsDigit(ch) || ch == '+' || ch == '-' || ch == 'e' || ch == 'E') {
            c += ch;
        } else {
            Fail("TryParseReal took a text with a foreign character", s);
        }
    }
    if (separators > 1)
        Fail("TryParseReal took two separators", s);
    if (std::isnan(*got) || std::isinf(*got))
        Fail("TryParseReal gave NaN or infinity", s);
    errno = 0;
    char* end = nullptr;
    const double ref = std::strtod(c.c_str(), &end);
    if (end != c.c_str() + c.size())
        Fail("TryParseReal took a text strtod does not read whole", s);
    // 2.2250738585072014e-308 is the smallest normal double. Normal values and zeros must match
    // strtod exactly, allowing +0 against -0. Subnormals may differ by 5e-324, the smallest
    // subnormal step.
    if (std::fabs(ref) >= 2.2250738585072014e-308 || ref == 0) {
        if (std::memcmp(&ref, &*got, sizeof ref) != 0 && !(ref == 0 && *got == 0))
            Fail("TryParseReal differs from strtod", s);
    } else if (std::fabs(ref - *got) > 5e-324) {
        // Subnormal: within one unit in the last place.
        Fail("TryParseReal differs from strtod by more than one subnormal step", s);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static constexpr char separators[] = {'.', ',', '\'', ';', '/', '_'};
    // The first byte picks the separator modulo 6; for example, 7 picks ','. The remaining bytes
    // are the text that all three checks share.
    const char sep = separators[data[0] % sizeof separators];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckTrim(text);
    CheckInt(text);
    CheckReal(text, sep);
    return 0;
}
