// The rules every normative entry is built from.
//
// An entry is described by one constexpr TNormRule: the variable it is indexed
// by, the limits its inputs must meet, and its table(s) per sex, its equation or
// its constant values. The entry's calculator applies the rule (ApplyRule), and
// its basis (norms/basis.h) is read from the same rule.
//
// Calculator contract: M and SD are set to 0 first; the limits are tested in
// their order, and the first that fails ends the call with no value; then the
// table lookup, the equation or the constant gives M and SD. "M" selects the male
// table, coefficients or values, any other sex text the female ones.
//
// NaN policy: NaN input gives no value. Every limit is the condition that must
// hold, so a NaN input fails it, and a NaN key lies in no table interval; an
// input the rule does not read plays no part.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>
#include <string_view>

#include "core/interval.h"
#include "core/types.h"
#include "norms/basis.h"
#include "norms/levels.h"
#include "norms/parameters.h"
#include "norms/sources.h"

namespace normvals {

inline constexpr double OpenEnd = std::numeric_limits<double>::infinity();

// A limit: the input Var (age, height or weight) must lie in Range.
struct TLimit {
    TBasisVar Var;
    TRange Range;
};

constexpr TLimit Above(TBasisVar Var, double x) {
    return {Var, {x, false, OpenEnd, true}};
}
constexpr TLimit AtLeast(TBasisVar Var, double x) {
    return {Var, {x, true, OpenEnd, true}};
}
constexpr TLimit AtMost(TBasisVar Var, double x) {
    return {Var, {-OpenEnd, true, x, true}};
}
// Lower < x <= Upper.
constexpr TLimit AboveAtMost(TBasisVar Var, double Lower, double Upper) {
    return {Var, {Lower, false, Upper, true}};
}
// An age band with both bounds included; Upper may be OpenEnd.
constexpr TLimit AgeBand(double Lower, double Upper) {
    return {TBasisVar::Age, {Lower, true, Upper, true}};
}

// A body mass and a height were given: the surface-area formulas need both > 0.
inline constexpr TLimit WeightGiven = Above(TBasisVar::Weight, 0);
inline constexpr TLimit HeightGiven = Above(TBasisVar::Height, 0);

// An equation of the index variable for a sex: M and SD at x.
using TEquation = TValues (*)(bool Male, double x);

inline constexpr std::size_t MaxLimits = 3;

struct TNormRule {
    TRuleKind Kind = TRuleKind::Constant;
    TBasisVar Var = TBasisVar::None; // the index variable
    std::array<TLimit, MaxLimits> Limits{};
    std::size_t LimitCount = 0;
    bool SexSplit = false;
    TNormTable MaleTable;         // Table
    TNormTable FemaleTable;       // Table; the same rows as MaleTable without a sex split
    TEquation Equation = nullptr; // Equation
    TValues MaleValue{};          // Constant
    TValues FemaleValue{};        // Constant

    constexpr std::span<const TLimit> LimitList() const { return {Limits.data(), LimitCount}; }
    constexpr TNormTable TableFor(bool Male) const { return Male ? MaleTable : FemaleTable; }
};

namespace rule_detail {
constexpr TNormRule WithLimits(TNormRule R, std::initializer_list<TLimit> Limits) {
    for (const TLimit& L : Limits)
        R.Limits[R.LimitCount++] = L;
    return R;
}
} // namespace rule_detail

namespace rule_detail {
// Row by row equal. Compares contents, not addresses: an address comparison is
// not a constant expression under the undefined-behaviour sanitizer.
constexpr bool SameRows(TNormTable A, TNormTable B) {
    if (A.size() != B.size())
        return false;
    for (std::size_t i = 0; i < A.size(); ++i)
        if (A[i].Key != B[i].Key || A[i].M != B[i].M || A[i].SD != B[i].SD)
            return false;
    return true;
}
} // namespace rule_detail

// The index variable looked up in the sex's table.
constexpr TNormRule TableRule(TBasisVar Var, TNormTable Male, TNormTable Female,
                              std::initializer_list<TLimit> Limits = {}) {
    TNormRule r;
    r.Kind = TRuleKind::Table;
    r.Var = Var;
    r.SexSplit = !rule_detail::SameRows(Male, Female);
    r.MaleTable = Male;
    r.FemaleTable = Female;
    return rule_detail::WithLimits(r, Limits);
}

// The index variable looked up in one table for both sexes.
constexpr TNormRule TableRule(TBasisVar Var, TNormTable Both,
                              std::initializer_list<TLimit> Limits = {}) {
    return TableRule(Var, Both, Both, Limits);
}

// An equation of the index variable; SexSplit says whether it has coefficients per sex.
constexpr TNormRule EquationRule(TBasisVar Var, TEquation Equation, bool SexSplit,
                                 std::initializer_list<TLimit> Limits) {
    TNormRule r;
    r.Kind = TRuleKind::Equation;
    r.Var = Var;
    r.SexSplit = SexSplit;
    r.Equation = Equation;
    return rule_detail::WithLimits(r, Limits);
}
// An equation rule needs a function: a literal null does not compile.
TNormRule EquationRule(TBasisVar Var, std::nullptr_t, bool SexSplit,
                       std::initializer_list<TLimit> Limits) = delete;

// A fixed M and SD per sex within an age band (with open ends allowed).
constexpr TNormRule ConstantRule(TLimit Band, TValues Male, TValues Female) {
    TNormRule r;
    r.Kind = TRuleKind::Constant;
    r.SexSplit = Male.M != Female.M || Male.SD != Female.SD;
    r.MaleValue = Male;
    r.FemaleValue = Female;
    return rule_detail::WithLimits(r, {Band});
}

// The same value for both sexes.
constexpr TNormRule ConstantRule(TLimit Band, TValues Both) {
    return ConstantRule(Band, Both, Both);
}

// ---- The families shared by several parameters ------------------------------

// Age looked up in the sex's table; the table's bounds are the only limits.
constexpr TNormRule AgeTableRule(TNormTable Male, TNormTable Female) {
    return TableRule(TBasisVar::Age, Male, Female);
}
// Age looked up in one table for both sexes.
constexpr TNormRule AgeTableRule(TNormTable Both) {
    return TableRule(TBasisVar::Age, Both);
}
// Height looked up in one table for both sexes; the table's bounds are the only limits.
constexpr TNormRule HeightTableRule(TNormTable Both) {
    return TableRule(TBasisVar::Height, Both);
}
// Body mass looked up in one table; the table's bounds are the only limits.
constexpr TNormRule WeightTableRule(TNormTable Both) {
    return TableRule(TBasisVar::Weight, Both);
}
// Weight > 0 and Height > 0: the Haycock surface area looked up in the sex's table.
constexpr TNormRule HaycockTableRule(TNormTable Male, TNormTable Female) {
    return TableRule(TBasisVar::BsaHaycock, Male, Female, {WeightGiven, HeightGiven});
}
// Age <= 15, Weight > 0, Height > 0: the Du Bois surface area looked up in one table.
constexpr TNormRule DuBoisTableRule(TNormTable Both) {
    return TableRule(TBasisVar::BsaDuBois, Both,
                     {AtMost(TBasisVar::Age, 15), WeightGiven, HeightGiven});
}
// Age >= AdultAge, no upper limit: one M and SD whatever the sex and body size.
constexpr TNormRule AdultConstantRule(double AdultAge, TValues Both) {
    return ConstantRule(AgeBand(AdultAge, OpenEnd), Both);
}

// Coefficients of M = 0.1 x (k4 H^4 + k3 H^3 + k2 H^2 + k1 H), H in cm.
struct TPolyCoefs {
    double k4;
    double k3;
    double k2;
    double k1;
};

// Evaluated as ((((k4 H + k3) H + k2) H + k1) H) x 0.1 in extended precision,
// stored as a double; SD = M / 10 from the stored M. Not clamped: M may be <= 0
// at heights of a few centimetres.
template <const TPolyCoefs& Male, const TPolyCoefs& Female>
TValues HeightPolynomial(bool IsMale, double Height) {
    const TPolyCoefs& k = IsMale ? Male : Female;
    const long double H = Height;
    const double M = static_cast<double>(((((k.k4 * H + k.k3) * H + k.k2) * H + k.k1) * H) * 0.1L);
    return {M, M / 10};
}

// Age <= 16, Height > 0: the sex's height polynomial; weight is not read.
template <const TPolyCoefs& Male, const TPolyCoefs& Female>
constexpr TNormRule HeightPolynomialRule() {
    return EquationRule(TBasisVar::Height, &HeightPolynomial<Male, Female>, true,
                        {AtMost(TBasisVar::Age, 16), HeightGiven});
}

// ---- Applying a rule --------------------------------------------------------

// The value of an input variable: the age, height or weight itself, or a body
// surface area, which needs Weight > 0 and Height > 0 (NaN otherwise). NaN for None.
double InputValue(TBasisVar Var, double Age, double Height, double Weight);

// The calculator contract (see above) for rule R.
void ApplyRule(const TNormRule& R, std::string_view Sex, double& M, double& SD, double Age,
               double Height, double Weight);

// The calculator of a rule.
template <const TNormRule& R>
void RuleCalc(std::string_view Sex, double& M, double& SD, double Age, double Height,
              double Weight) {
    ApplyRule(R, Sex, M, SD, Age, Height, Weight);
}

// A rule that can be applied: limits only on age, height and weight; a surface
// area only after Weight > 0 and Height > 0; well-formed tables; an equation for
// an equation rule; no index variable for a constant.
constexpr bool IsSoundRule(const TNormRule& R) {
    if (R.LimitCount > MaxLimits)
        return false;
    bool weightGiven = false;
    bool heightGiven = false;
    for (const TLimit& L : R.LimitList()) {
        if (L.Var != TBasisVar::Age && L.Var != TBasisVar::Height && L.Var != TBasisVar::Weight)
            return false;
        const bool positive = L.Range.Lower > 0 || (L.Range.Lower == 0 && !L.Range.LowerIncluded);
        weightGiven = weightGiven || (L.Var == TBasisVar::Weight && positive);
        heightGiven = heightGiven || (L.Var == TBasisVar::Height && positive);
    }
    if ((R.Var == TBasisVar::BsaDuBois || R.Var == TBasisVar::BsaHaycock) &&
        !(weightGiven && heightGiven))
        return false;
    switch (R.Kind) {
    case TRuleKind::Table:
        return R.Var != TBasisVar::None && IsWellFormedTable(R.MaleTable) &&
               IsWellFormedTable(R.FemaleTable);
    case TRuleKind::Equation:
        // EquationRule refuses a literal null; comparing a function's address
        // with null is not a constant expression under the sanitizer.
        return R.Var != TBasisVar::None;
    case TRuleKind::Constant:
        return R.Var == TBasisVar::None && R.LimitCount > 0;
    }
    return false;
}

// ---- Catalogue entries and table registries ---------------------------------

// An entry whose calculator and basis both come from rule R, its database
// label from the table of sources; Id is its stable dataset identifier, Level
// the vessel level it was measured at. The parameter is set by
// ParameterEntries, which also checks the identifier.
namespace rule_detail {
// Text == Head followed by Tail; moves Text past Head.
constexpr bool Take(std::string_view& Text, std::string_view Head) {
    if (Text.substr(0, Head.size()) != Head)
        return false;
    Text.remove_prefix(Head.size());
    return true;
}
// The part of an identifier after "parameter/": source[-level][-fixed].
constexpr bool IdTailFollowsRule(std::string_view Tail, TSource Source, TLevel Level, bool Fixed) {
    if (!Take(Tail, SourceSlug(Source)))
        return false;
    if (Level != TLevel::None && !(Take(Tail, "-") && Take(Tail, LevelSlug(Level))))
        return false;
    if (Fixed && !Take(Tail, "-fixed"))
        return false;
    return Tail.empty();
}
} // namespace rule_detail

template <const TNormRule& R>
constexpr TCalcRec Entry(TSource Source, std::string_view Comment, bool Fixed, TNormKind Kind,
                         std::string_view Id, TLevel Level = TLevel::None) {
    static_assert(IsSoundRule(R));
    const std::size_t slash = Id.find('/');
    if (slash == std::string_view::npos ||
        !rule_detail::IdTailFollowsRule(Id.substr(slash + 1), Source, Level, Fixed))
        throw "a dataset identifier is parameter/source[-level][-fixed]";
    return {-1, SourceLabel(Source), Comment, Fixed, Kind, &RuleCalc<R>, &R, Id, Level};
}

// The entries of one parameter, in display order.
template <std::size_t N>
constexpr std::array<TCalcRec, N> ParameterEntries(TParam P, std::array<TCalcRec, N> Entries) {
    for (TCalcRec& e : Entries) {
        e.ParamIndex = ParamIndexOf(P);
        std::string_view id = e.Id;
        if (!rule_detail::Take(id, ParameterOf(P).Name) || !rule_detail::Take(id, "/"))
            throw "a dataset identifier begins with its parameter's name";
    }
    return Entries;
}

// The concatenation of arrays, in order.
template <typename T, std::size_t... N>
constexpr std::array<T, (N + ...)> Concat(const std::array<T, N>&... Parts) {
    std::array<T, (N + ...)> all{};
    std::size_t i = 0;
    ((std::copy(Parts.begin(), Parts.end(), all.begin() + static_cast<std::ptrdiff_t>(i)), i += N),
     ...);
    return all;
}

} // namespace normvals

// A named table for a module's registry; the name is the table's own.
#define NORMVALS_TABLE(Table)                                                                      \
    ::normvals::TNamedTable {                                                                      \
#Table, Table                                                                              \
    }
// The two tables of a side-by-side table, named Table##Male and Table##Female.
#define NORMVALS_SEX_TABLES(Table) NORMVALS_TABLE(Table##Male), NORMVALS_TABLE(Table##Female)
