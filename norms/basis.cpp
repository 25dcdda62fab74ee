#include "norms/basis.h"

#include "norms/catalogue.h"
#include "norms/rules.h"

namespace normvals {
namespace {

// The narrower bound on each side.
TRange Intersect(TRange a, const TRange& b) {
    if (b.Lower > a.Lower || (b.Lower == a.Lower && !b.LowerIncluded)) {
        a.Lower = b.Lower;
        a.LowerIncluded = b.LowerIncluded;
    }
    if (b.Upper < a.Upper || (b.Upper == a.Upper && !b.UpperIncluded)) {
        a.Upper = b.Upper;
        a.UpperIncluded = b.UpperIncluded;
    }
    return a;
}

// The index variable, or for a fixed value the variable of its limits.
TBasisVar RangeVarOf(const TNormRule& R) {
    if (R.Var != TBasisVar::None || R.LimitCount == 0)
        return R.Var;
    return R.Limits[0].Var;
}

// Where the rule yields a value along its range variable: the limits on that
// variable, and for a table its first key (excluded) to its last key.
TRange RangeOf(const TNormRule& R, bool Male) {
    const TBasisVar v = RangeVarOf(R);
    TRange r;
    // A surface area computed from a positive weight and height is positive.
    if (v == TBasisVar::BsaDuBois || v == TBasisVar::BsaHaycock)
        r = {0, false, OpenEnd, true};
    for (const TLimit& L : R.LimitList())
        if (L.Var == v)
            r = Intersect(r, L.Range);
    if (R.Kind == TRuleKind::Table) {
        const TNormTable t = R.TableFor(Male);
        r = Intersect(r, {t.front().Key, false, t.back().Key, true});
    }
    return r;
}

bool LimitsHold(const TNormRule& R, const TPatientInput& In) {
    for (const TLimit& L : R.LimitList())
        if (!L.Range.Holds(InputValue(L.Var, In.Age, In.Height, In.Weight)))
            return false;
    return true;
}

} // namespace

std::optional<TEntryBasis> EntryBasis(const TCalcRec& Entry) {
    if (Entry.Rule == nullptr)
        return std::nullopt;
    const TNormRule& R = *Entry.Rule;
    TEntryBasis b;
    b.Var = R.Var;
    b.Kind = R.Kind;
    b.RangeVar = RangeVarOf(R);
    b.Male = RangeOf(R, true);
    b.Female = RangeOf(R, false);
    b.SexSplit = R.SexSplit;
    return b;
}

std::optional<TRowBasis> RowBasis(const TCalcRec& Entry, const TPatientInput& Input) {
    if (Entry.Rule == nullptr)
        return std::nullopt;
    const TNormRule& R = *Entry.Rule;
    const bool male = Input.Sex == "M";
    TRowBasis b;
    b.Var = R.Var;
    b.Kind = R.Kind;
    b.Value = InputValue(R.Var, Input.Age, Input.Height, Input.Weight);
    b.RangeVar = RangeVarOf(R);
    b.Range = RangeOf(R, male);
    // The interval is the one the calculator's lookup finds, with the same key.
    if (R.Kind == TRuleKind::Table && LimitsHold(R, Input)) {
        const TNormTable t = R.TableFor(male);
        if (const std::optional<std::size_t> j = FindInterval(t, b.Value))
            b.Interval = TBasisInterval{t[*j].Key, t[*j + 1].Key, *j};
    }
    return b;
}

std::optional<TRowBasis> RowBasis(const TResRec& Row, const TPatientInput& Input) {
    if (Row.Entry < 0 || static_cast<std::size_t>(Row.Entry) >= CalcRecs.size())
        return std::nullopt;
    return RowBasis(CalcRecs[static_cast<std::size_t>(Row.Entry)], Input);
}

TNormTable ChartSteps(const TCalcRec& Entry, std::string_view Sex) {
    if (Entry.Rule == nullptr || Entry.Rule->Kind != TRuleKind::Table)
        return {};
    return Entry.Rule->TableFor(Sex == "M");
}

std::optional<TValues> NormAt(const TCalcRec& Entry, std::string_view Sex, double x) {
    if (Entry.Rule == nullptr)
        return std::nullopt;
    const TNormRule& R = *Entry.Rule;
    const bool male = Sex == "M";
    if (!RangeOf(R, male).Holds(x))
        return std::nullopt;
    TValues v{0, 0};
    switch (R.Kind) {
    case TRuleKind::Table: {
        const TNormTable t = R.TableFor(male);
        if (const std::optional<std::size_t> j = FindInterval(t, x))
            v = {t[*j].M, t[*j].SD};
        break;
    }
    case TRuleKind::Equation:
        v = R.Equation(male, x);
        break;
    case TRuleKind::Constant:
        v = male ? R.MaleValue : R.FemaleValue;
        break;
    }
    if (!(v.M > 0))
        return std::nullopt;
    return v;
}

} // namespace normvals
