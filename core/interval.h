// Interval tables and their lookup.
//
// A table of N rows describes N - 1 half-open intervals: row j serves
// Key[j] < x <= Key[j+1]. The last row only closes the last interval; its M and
// SD are 0 and never returned.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace normvals {

// One row of a table: the key that opens the row's interval, then M and SD.
struct TNormRow {
    double Key;
    double M;
    double SD;
};

// One row of a table printed with both sexes side by side.
struct TSexNormRow {
    double Key;
    double MMale;
    double SDMale;
    double MFemale;
    double SDFemale;
};

using TNormTable = std::span<const TNormRow>;

// A table with its name, for checks and listings.
struct TNamedTable {
    std::string_view Name;
    TNormTable Rows;
};

// A mean and its standard deviation.
struct TValues {
    double M;
    double SD;
};

// The row j whose interval Key[j] < x <= Key[j+1] holds x; nullopt when none
// does (x at or below the first key, above the last key, or NaN). The first
// interval that holds x wins.
constexpr std::optional<std::size_t> FindInterval(TNormTable Table, double x) {
    for (std::size_t j = 0; j + 1 < Table.size(); ++j) {
        // Both comparisons hold only for a number: NaN matches no interval.
        if (Table[j].Key < x && x <= Table[j + 1].Key)
            return j;
    }
    return std::nullopt;
}

// Writes M and SD of the interval that holds x; leaves both untouched when no
// interval does.
inline void LookupInterval(TNormTable Table, double x, double& M, double& SD) {
    if (const std::optional<std::size_t> j = FindInterval(Table, x)) {
        M = Table[*j].M;
        SD = Table[*j].SD;
    }
}

// Well-formed: at least one row, keys strictly rising, closing row with M = SD = 0.
constexpr bool IsWellFormedTable(TNormTable Table) {
    if (Table.empty())
        return false;
    for (std::size_t j = 1; j < Table.size(); ++j)
        if (!(Table[j - 1].Key < Table[j].Key))
            return false;
    return Table.back().M == 0 && Table.back().SD == 0;
}

// One sex's columns of a side-by-side table, as a table of its own.
template <std::size_t N>
constexpr std::array<TNormRow, N> MaleTable(const std::array<TSexNormRow, N>& Rows) {
    std::array<TNormRow, N> t{};
    for (std::size_t j = 0; j < N; ++j)
        t[j] = {Rows[j].Key, Rows[j].MMale, Rows[j].SDMale};
    return t;
}

template <std::size_t N>
constexpr std::array<TNormRow, N> FemaleTable(const std::array<TSexNormRow, N>& Rows) {
    std::array<TNormRow, N> t{};
    for (std::size_t j = 0; j < N; ++j)
        t[j] = {Rows[j].Key, Rows[j].MFemale, Rows[j].SDFemale};
    return t;
}

// True when every table has the same key column as the first.
template <typename First, typename... Rest>
constexpr bool SameKeys(const First& a, const Rest&... others) {
    const auto same = [&a](const auto& b) {
        if (std::size(a) != std::size(b))
            return false;
        for (std::size_t j = 0; j < std::size(a); ++j)
            if (a[j].Key != b[j].Key)
                return false;
        return true;
    };
    return (same(others) && ...);
}

} // namespace normvals
