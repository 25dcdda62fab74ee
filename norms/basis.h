// The basis of a norm: what an entry is indexed by, how (table, equation or
// constant), over what range it yields a value, and for one evaluated row the
// patient's value of that variable and the table interval that served.
//
// Everything here is read from the entry's rule, the same definition its
// calculator applies, so the basis cannot drift from the computation.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"

namespace normvals {

// The variable a norm is indexed by. None: a fixed value.
enum class TBasisVar : std::uint8_t { None, Age, Height, Weight, BsaDuBois, BsaHaycock };

// How an entry yields its norm.
enum class TRuleKind : std::uint8_t { Table, Equation, Constant };

// The texts of a basis variable: its stable name ("age", "height", "weight",
// "bsa_du_bois", "bsa_haycock"), its unit and its words in a sentence. None
// has no texts. One row per variable, in the order of TBasisVar.
struct TBasisVarTexts {
    TBasisVar Var;
    std::string_view Name;
    std::string_view Unit;
    std::string_view Words;
};

inline constexpr TBasisVarTexts BasisVarTable[] = {
    {TBasisVar::None, {}, {}, {}},
    {TBasisVar::Age, "age", "years", "age"},
    {TBasisVar::Height, "height", "cm", "height"},
    {TBasisVar::Weight, "weight", "kg", "body mass"},
    {TBasisVar::BsaDuBois, "bsa_du_bois", "m\u00b2", "Du Bois body surface area"},
    {TBasisVar::BsaHaycock, "bsa_haycock", "m\u00b2", "Haycock body surface area"},
};

constexpr const TBasisVarTexts& BasisVarTextsOf(TBasisVar V) {
    const auto i = static_cast<std::size_t>(V);
    return i < std::size(BasisVarTable) ? BasisVarTable[i] : BasisVarTable[0];
}

constexpr bool BasisVarTableInOrder() {
    for (std::size_t i = 0; i < std::size(BasisVarTable); ++i)
        if (static_cast<std::size_t>(BasisVarTable[i].Var) != i)
            return false;
    return true;
}
static_assert(BasisVarTableInOrder(), "one row per basis variable, in the enum's order");

constexpr std::string_view BasisVarName(TBasisVar V) {
    return BasisVarTextsOf(V).Name;
}

constexpr std::string_view BasisVarUnit(TBasisVar V) {
    return BasisVarTextsOf(V).Unit;
}

// The variable in a sentence: "body mass", "Du Bois body surface area".
constexpr std::string_view BasisVarWords(TBasisVar V) {
    return BasisVarTextsOf(V).Words;
}

// "table", "equation", "constant".
constexpr std::string_view RuleKindName(TRuleKind K) {
    switch (K) {
    case TRuleKind::Table:
        return "table";
    case TRuleKind::Equation:
        return "equation";
    case TRuleKind::Constant:
        return "constant";
    }
    return {};
}

// A range of a variable. An open end is an infinite bound; a finite bound is
// included or not. NaN lies in no range.
struct TRange {
    double Lower = -std::numeric_limits<double>::infinity();
    bool LowerIncluded = true;
    double Upper = std::numeric_limits<double>::infinity();
    bool UpperIncluded = true;

    constexpr bool Holds(double x) const {
        return (LowerIncluded ? Lower <= x : Lower < x) && (UpperIncluded ? x <= Upper : x < Upper);
    }
    constexpr bool LowerOpen() const { return Lower == -std::numeric_limits<double>::infinity(); }
    constexpr bool UpperOpen() const { return Upper == std::numeric_limits<double>::infinity(); }
};

// What an entry is indexed by and where it yields a value, per sex.
struct TEntryBasis {
    TBasisVar Var = TBasisVar::None; // the index variable; None for a fixed value
    TRuleKind Kind = TRuleKind::Constant;
    // The variable Range bounds: Var, or for a fixed value the variable its
    // limits test (age for every adult value).
    TBasisVar RangeVar = TBasisVar::None;
    TRange Male;
    TRange Female;
    bool SexSplit = false; // the norm differs by sex (tables, coefficients or values)
};

// The table interval (Lower, Upper] that served a row: row Row of its table.
struct TBasisInterval {
    double Lower;
    double Upper;
    std::size_t Row;
};

// The basis of one evaluated row.
struct TRowBasis {
    TBasisVar Var = TBasisVar::None;
    TRuleKind Kind = TRuleKind::Constant;
    // This patient's value of Var (the age, height, weight or surface area the
    // calculator used); NaN for None or when it cannot be computed (a surface
    // area needs weight > 0 and height > 0).
    double Value = std::numeric_limits<double>::quiet_NaN();
    std::optional<TBasisInterval> Interval; // tables only, when the value lies in one
    TBasisVar RangeVar = TBasisVar::None;
    TRange Range; // for this patient's sex
};

// The basis of a catalogue entry; nullopt for an entry without a rule.
std::optional<TEntryBasis> EntryBasis(const TCalcRec& Entry);

// The basis of the row an entry gives for this patient; nullopt for an entry
// without a rule.
std::optional<TRowBasis> RowBasis(const TCalcRec& Entry, const TPatientInput& Input);

// The basis of a result row of a pass over the catalogue (CalcRecs), through
// its Entry index; nullopt when the index is not one of the catalogue's.
std::optional<TRowBasis> RowBasis(const TResRec& Row, const TPatientInput& Input);

// For a chart. The rows of the entry's table for a sex ("M" male, any other
// text female); empty for an equation or a constant.
TNormTable ChartSteps(const TCalcRec& Entry, std::string_view Sex);

// The norm as a function of the range variable alone, for a sex: M and SD at x,
// or nullopt where the entry yields no value there (x outside its range, or
// M <= 0). Limits on other inputs (an age limit of a height equation, for
// instance) are not applied.
std::optional<TValues> NormAt(const TCalcRec& Entry, std::string_view Sex, double x);

} // namespace normvals
