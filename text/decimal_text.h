// The shortest decimal text of a double, as std::to_chars(char*, char*, double)
// writes it, found cheaply for the numbers a result holds: a decimal of a few
// places (table values, intervals, measurements) by one division, and any
// double between 1e-5 and 1e9 by exact integer arithmetic. Callers fall back
// on the general search where these say no. Standard library only, header only
// (the web build's stand-in for std::to_chars uses it too).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace normvals {

// Writes n * 10^-Places (n > 0), with a '-' before it when Negative, as
// std::to_chars writes its shortest text: fixed or scientific, whichever is
// shorter, fixed on a tie. The caller has found that n * 10^-Places has the
// fewest digits that read back. At most 26 characters; returns their end.
inline char* WriteDecimal(char* Out, bool Negative, std::uint64_t n, int Places) {
    static constexpr char Pairs[] = "00010203040506070809101112131415161718192021222324"
                                    "25262728293031323334353637383940414243444546474849"
                                    "50515253545556575859606162636465666768697071727374"
                                    "75767778798081828384858687888990919293949596979899";
    char digits[20];
    char* first = digits + sizeof digits;
    // Eight digits at a time split off, then two at a time in 32 bits.
    while (n >= 100000000) {
        std::uint32_t eight = static_cast<std::uint32_t>(n % 100000000);
        n /= 100000000;
        for (int k = 0; k < 4; ++k) {
            const std::size_t pair = 2 * static_cast<std::size_t>(eight % 100);
            eight /= 100;
            *--first = Pairs[pair + 1];
            *--first = Pairs[pair];
        }
    }
    auto rest = static_cast<std::uint32_t>(n);
    while (rest >= 100) {
        const std::size_t pair = 2 * static_cast<std::size_t>(rest % 100);
        rest /= 100;
        *--first = Pairs[pair + 1];
        *--first = Pairs[pair];
    }
    if (rest >= 10) {
        *--first = Pairs[2 * rest + 1];
        *--first = Pairs[2 * rest];
    } else {
        *--first = static_cast<char>('0' + rest);
    }
    const char* end = digits + sizeof digits;
    const int count = static_cast<int>(end - first);
    int significant = count;
    while (significant > 1 && first[significant - 1] == '0')
        --significant;
    const int exponent = count - 1 - Places;
    const int x = exponent < 0 ? -exponent : exponent;
    const int sciLength = significant + (significant > 1 ? 1 : 0) + (x >= 100 ? 5 : 4);
    const int fixedLength = (count > Places ? count - Places : 1) + (Places > 0 ? 1 + Places : 0);
    char* o = Out;
    if (Negative)
        *o++ = '-';
    if (fixedLength <= sciLength) {
        if (count > Places) {
            std::memcpy(o, first, static_cast<std::size_t>(count - Places));
            o += count - Places;
        } else {
            *o++ = '0';
        }
        if (Places > 0) {
            *o++ = '.';
            for (int z = count; z < Places; ++z)
                *o++ = '0';
            const int shown = count < Places ? count : Places;
            std::memcpy(o, end - shown, static_cast<std::size_t>(shown));
            o += shown;
        }
        return o;
    }
    *o++ = first[0];
    if (significant > 1) {
        *o++ = '.';
        std::memcpy(o, first + 1, static_cast<std::size_t>(significant - 1));
        o += significant - 1;
    }
    *o++ = 'e';
    *o++ = exponent < 0 ? '-' : '+';
    if (x >= 100)
        *o++ = static_cast<char>('0' + x / 100);
    *o++ = static_cast<char>('0' + x / 10 % 10);
    *o++ = static_cast<char>('0' + x % 10);
    return o;
}

// d as n * 10^-Places when it reads back from a decimal of at most six places
// and 1e-3 <= |d| < 1e9, with the fewest digits.
//
// Exact: below 1e9, decimals of six places are more than two units in the
// last place of d apart, so at most one of them reads back as d; n / 10^k,
// rounded once, equals |d| exactly when n * 10^-k reads back, and a shorter
// text would be another six-place decimal reading back as d.
inline bool FewPlacesDecimal(double d, std::uint64_t& n, int& Places) {
    static constexpr double Pow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    const double a = d < 0 ? -d : d;
    if (!(a >= 1e-3 && a < 1e9)) // also NaN
        return false;
    // Such a decimal times 10^6 is within a few units in the last place of an
    // integer: most other numbers are turned away here, cheaply.
    const double scaled = a * 1e6;
    std::uint64_t m = static_cast<std::uint64_t>(scaled + 0.5);
    const double off = scaled - static_cast<double>(m);
    if (off > scaled * 1e-12 || off < -scaled * 1e-12)
        return false;
    int k = 6;
    while (k > 0 && m % 10 == 0) {
        m /= 10;
        --k;
    }
    if (static_cast<double>(m) / Pow10[k] != a)
        return false;
    n = m;
    Places = k;
    return true;
}

// d as n * 10^-Places with the fewest digits that read back as d, the one
// nearest d among those (a tie to the even one), for 1e-5 <= |d| < 1e9 with
// at least one decimal place; false otherwise.
//
// |d| is m * 2^e; the reals that read back as d lie between (4m - 2, or
// 4m - 1 just above a power of two) and 4m + 2 in units of 2^(e - 2), the
// ends included when m is even (reading rounds a tie to even). The fewest
// places t for which a multiple of 10^-t lies there give the fewest digits.
inline bool ShortestDecimal(double d, std::uint64_t& n, int& Places) {
    __extension__ typedef unsigned __int128 TUint128;
    static constexpr std::array<std::uint64_t, 27> PowersOfFive = [] {
        std::array<std::uint64_t, 27> p{};
        p[0] = 1;
        for (std::size_t k = 1; k < p.size(); ++k)
            p[k] = p[k - 1] * 5;
        return p;
    }();
    const double a = d < 0 ? -d : d;
    if (!(a >= 1e-5 && a < 1e9))
        return false;
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t mid = 4 * (fraction | (std::uint64_t{1} << 52));
    const std::uint64_t lo = fraction == 0 ? mid - 1 : mid - 2;
    const std::uint64_t hi = mid + 2;
    const bool ends = fraction % 2 == 0;
    const int s = 1077 - static_cast<int>(bits >> 52); // |d| = mid / 2^s
    // Places enough for 17 significant digits, which always read back, and
    // one more where the decimal exponent is misjudged near a power of ten.
    // The exponent is -5 plus the number of these decades at or below |d|:
    // estimated from the binary exponent (log10 2 < 78913 / 2^18), then
    // moved to the decade's bounds.
    static constexpr double Decades[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1,   1e1,
                                         1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8};
    constexpr int Lowest = -5, Highest = 8;
    int exponent = ((static_cast<int>(bits >> 52) - 1023) * 78913) >> 18;
    exponent = exponent < Lowest ? Lowest : exponent > Highest ? Highest : exponent;
    while (exponent < Highest && a >= Decades[exponent + 1 - Lowest])
        ++exponent;
    while (exponent > Lowest && a < Decades[exponent - Lowest])
        --exponent;
    int t = 17 - exponent;
    const int shift = s - t;
    if (t >= static_cast<int>(PowersOfFive.size()) || shift <= 0 || shift >= 128)
        return false;
    // |d| and the ends times 10^t, in units of 2^-shift; below 2^63 whole.
    const TUint128 p = PowersOfFive[static_cast<std::size_t>(t)];
    const TUint128 mask = (TUint128{1} << shift) - 1;
    const TUint128 exact = mid * p;
    const TUint128 l = lo * p;
    const TUint128 h = hi * p;
    if ((h >> shift) >= (TUint128{1} << 63))
        return false;
    std::uint64_t v = static_cast<std::uint64_t>(exact >> shift); // |d| * 10^t rounded down
    const TUint128 rest = exact & mask;
    // The multiples that read back run from First(A) to Last(B): with the
    // ends, A is l rounded up and B is h rounded down; without them, A is l
    // rounded down and B is h rounded up, both one step inside. One place
    // fewer divides A and B by ten, rounded the same way.
    std::uint64_t A = static_cast<std::uint64_t>(l >> shift);
    std::uint64_t B = static_cast<std::uint64_t>(h >> shift);
    if (ends)
        A += (l & mask) != 0 ? 1 : 0;
    else
        B += (h & mask) != 0 ? 1 : 0;
    auto first = [&](std::uint64_t X) { return ends ? X : X + 1; };
    auto last = [&](std::uint64_t Y) { return ends ? Y : Y - 1; };
    if (first(A) > last(B))
        return false;
    int removed = -1;            // the last digit of v taken off, -1 for none
    bool zerosBelow = rest == 0; // and whether all below it are zero
    for (;;) {
        const std::uint64_t a10 = ends ? (A + 9) / 10 : A / 10;
        const std::uint64_t b10 = ends ? B / 10 : (B + 9) / 10;
        if (first(a10) > last(b10))
            break;
        if (t == 1)
            return false; // a whole number reads back
        A = a10;
        B = b10;
        if (removed >= 0)
            zerosBelow = zerosBelow && removed == 0;
        removed = static_cast<int>(v % 10);
        v /= 10;
        --t;
    }
    // The multiple nearest d, a tie to the even one, among those that read back.
    bool up;
    if (removed < 0) {
        const TUint128 half = TUint128{1} << (shift - 1);
        up = rest > half || (rest == half && v % 2 == 1);
    } else {
        up = removed > 5 || (removed == 5 && (!zerosBelow || v % 2 == 1));
    }
    v += up ? 1 : 0;
    const std::uint64_t f = first(A);
    const std::uint64_t g = last(B);
    n = v < f ? f : v > g ? g : v;
    Places = t;
    return true;
}

} // namespace normvals
