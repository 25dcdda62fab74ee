// Interval tables and their lookup.
//
// A table of N rows describes N - 1 half-open intervals: row j serves
// Key[j] < x <= Key[j+1]. The last row only closes the last interval; its M and
// SD are 0 and never returned.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace normvals {

struct TNormRow {
    double Key;
    double M;
    double SD;
};

using TNormTable = std::span<const TNormRow>;

// A table with its name, for checks and listings.
struct TNamedTable {
    std::string_view Name;
    TNormTable Rows;
};

// Writes M and SD of the interval that holds x; leaves both untouched when no
// interval does (x at or below the first key, above the last key, or NaN).
inline void LookupInterval(TNormTable Table, double x, double& M, double& SD) {
    if (Table.size() < 2)
        return;
    const std::size_t High = Table.size() - 1;
    for (std::size_t j = 0; j < High; ++j) {
        // Both comparisons hold only for a number: NaN matches no interval.
        if (Table[j].Key < x && x <= Table[j + 1].Key) {
            M = Table[j].M;
            SD = Table[j].SD;
            return;
        }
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

// ---- Building tables whose key column is shared -------------------------------

// Values of one row of a table printed with both sexes side by side.
struct TSexValues {
    double MMale;
    double SDMale;
    double MFemale;
    double SDFemale;
};

// Values of one row of a single table (no sex split).
struct TValues {
    double M;
    double SD;
};

// A table printed with both sexes side by side, keys inline.
struct TSexNormRow {
    double Key;
    double MMale;
    double SDMale;
    double MFemale;
    double SDFemale;
};

template <std::size_t N>
constexpr std::array<TNormRow, N> KeyedTable(const std::array<double, N>& Keys,
                                             const std::array<TValues, N>& Values) {
    std::array<TNormRow, N> t{};
    for (std::size_t j = 0; j < N; ++j)
        t[j] = {Keys[j], Values[j].M, Values[j].SD};
    return t;
}

template <std::size_t N>
constexpr std::array<TNormRow, N> MaleTable(const std::array<double, N>& Keys,
                                            const std::array<TSexValues, N>& Values) {
    std::array<TNormRow, N> t{};
    for (std::size_t j = 0; j < N; ++j)
        t[j] = {Keys[j], Values[j].MMale, Values[j].SDMale};
    return t;
}

template <std::size_t N>
constexpr std::array<TNormRow, N> FemaleTable(const std::array<double, N>& Keys,
                                              const std::array<TSexValues, N>& Values) {
    std::array<TNormRow, N> t{};
    for (std::size_t j = 0; j < N; ++j)
        t[j] = {Keys[j], Values[j].MFemale, Values[j].SDFemale};
    return t;
}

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

} // namespace normvals
