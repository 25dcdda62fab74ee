/*
 * Turns a result row's basis into words and numbers: the percentile, the M ± 2 SD limits, axis
 * titles, surface-area formulas and range wording. BasisParagraph joins them. It takes the basis
 * from RowBasis and the catalogue entry, writes one clause by rule kind (table, equation or
 * constant), and adds the entry's other limits. It then appends the percentile and limits
 * sentence, and for a surface area the formula. Every number is written with the caller's decimal
 * separator.
 */
#include "present/basis_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "core/bsa.h"
#include "core/evaluate.h"
#include "core/text.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "norms/rules.h"
#include "present/fields.h"
#include "present/rows.h"

namespace normvals {
namespace {

// x with Decimals decimals, halves rounded away from zero as "#0.00" does,
// trailing zeros (and a trailing point) dropped.
std::string Fixed(double x, int Decimals) {
    // Rounding uses a long double scale of 10^Decimals. For example, 1.25 with one decimal becomes
    // 12.5, rounds to 13 and gives 1.3.
    const long double scale = std::pow(10.0L, Decimals);
    return TrimmedFixed(
        static_cast<double>(std::round(static_cast<long double>(x) * scale) / scale), Decimals);
}

int DecimalsOf(TBasisVar Var) {
    switch (Var) {
    case TBasisVar::Height:
        return 1;
    case TBasisVar::BsaDuBois:
    case TBasisVar::BsaHaycock:
        return 3;
    case TBasisVar::None:
    case TBasisVar::Age:
    case TBasisVar::Weight:
        break;
    }
    // Age, body mass and None all get two decimals.
    return 2;
}

// A limit that only says the input was given (> 0, no upper bound).
bool MerelyGiven(const TRange& r) {
    // Such limits are left out of the paragraph, since they demand no more than that the input was
    // entered.
    return r.Lower == 0 && !r.LowerIncluded && r.UpperOpen();
}

std::string_view UnitOfParameter(std::int32_t Index) {
    // An index outside the parameters, such as the -1 that BasisParagraph passes for a row without
    // an entry, gives an empty unit, so the limits print as bare numbers.
    if (Index < 0 || Index >= ParameterCount)
        return {};
    return UnitOf(Parameters[static_cast<std::size_t>(Index)]);
}

} // namespace

std::optional<double> RowPercentile(const TResRec& Row) {
    // Only rows whose Z-score was computed get a percentile; Z = 0 gives 50.
    if (!ZScoreComputed(Row))
        return std::nullopt;
    return Percentile(Row.ZScore);
}

std::optional<TNormalLimits> RowLimits(const TResRec& Row) {
    // The negated test also rejects a zero or NaN SD. For example, M = 22.6 and SD = 1.7 give 19.2
    // to 26.0.
    if (!(Row.SD > 0))
        return std::nullopt;
    return TNormalLimits{Row.M - 2 * Row.SD, Row.M + 2 * Row.SD};
}

std::string BasisVarTitle(TBasisVar Var) {
    std::string s(BasisVarWords(Var));
    if (s.empty())
        return s;
    // Only an ASCII lowercase first letter is raised; any other first byte stays as it is.
    if (s[0] >= 'a' && s[0] <= 'z')
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
    s += " (";
    s += BasisVarUnit(Var);
    s += ')';
    return s;
}

namespace {

// " (1.984 instead of 1.987 m² for 175 cm and 80 kg)": the Haycock area with
// the commonly published exponent against the exact one, for this patient;
// empty without a body mass and a height.
std::string HaycockComparison(double Weight, double Height, char Sep) {
    // The negated tests also turn away NaN inputs.
    if (!(Weight > 0) || !(Height > 0))
        return {};
    auto fixed3 = [Sep](double x) {
        // to_chars knows no locale: the separator is Sep whatever LC_NUMERIC says.
        char text[32];
        const auto r = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, 3);
        // If to_chars fails, the text is empty rather than built from an unreliable end pointer.
        return WithSeparator(std::string(text, r.ec == std::errc() ? r.ptr : text), Sep);
    };
    // Both areas are compared after rounding to three decimals, so a difference below 0.0005 m²
    // gives no comparison.
    const std::string published = fixed3(PublishedSurface(HaycockFormula, Weight, Height));
    const std::string exact = fixed3(BsaHaycock(Weight, Height));
    // No comparison of a number with itself.
    if (published == exact)
        return {};
    std::string s = " (" + published + " instead of " + exact + " m\u00b2 for ";
    AppendNumber(s, Height, Sep);
    s += " cm and ";
    AppendNumber(s, Weight, Sep);
    s += " kg)";
    return s;
}

} // namespace

std::string SurfaceFormulaText(TBasisVar Var, char Sep, double Weight, double Height) {
    // A constant of the formulas, with the separator.
    auto n = [Sep](long double Constant) { return NumberText(static_cast<double>(Constant), Sep); };
    switch (Var) {
    case TBasisVar::BsaDuBois: {
        const TSurfaceFormula& f = DuBoisFormula;
        return "Du Bois body surface area = " + n(f.Factor) + " \u00d7 W^" + n(f.WeightExponent) +
               " \u00d7 H^" + n(f.HeightExponent) +
               " (W body mass in kg, H height in cm); with the commonly published factor " +
               n(f.PublishedFactor) + " another calculator shows about " + NumberText(0.007, Sep) +
               " % less.";
    }
    case TBasisVar::BsaHaycock: {
        const TSurfaceFormula& f = HaycockFormula;
        return "Haycock body surface area = " + n(f.Factor) + " \u00d7 W^" + n(f.WeightExponent) +
               " \u00d7 H^" + n(f.HeightExponent) +
               " (W body mass in kg, H height in cm); with the commonly published exponent " +
               n(f.PublishedHeightExponent) + " another calculator shows up to about " +
               NumberText(0.2, Sep) + " % less" + HaycockComparison(Weight, Height, Sep) + ".";
    }
    case TBasisVar::None:
    case TBasisVar::Age:
    case TBasisVar::Height:
    case TBasisVar::Weight:
        break;
    }
    return {};
}

std::string BasisValueText(TBasisVar Var, double Value, char Sep, double Bound1, double Bound2) {
    // NaN and infinities skip the decimals search.
    if (!std::isfinite(Value))
        return NumberText(Value, Sep);
    std::string s;
    // Tries more decimals, up to six, until the rounded text no longer equals a bound the value
    // does not equal. The text is parsed back before the separator is applied. For example, 119.96
    // against a bound of 120 gives "120" at one decimal, then "119.96".
    for (int d = DecimalsOf(Var); d <= 6; ++d) {
        s = Fixed(Value, d);
        double shown = 0;
        std::from_chars(s.data(), s.data() + s.size(), shown);
        // A NaN bound never compares equal, so the defaults never force more decimals.
        const bool misleading =
            (shown == Bound1 && Value != Bound1) || (shown == Bound2 && Value != Bound2);
        if (!misleading)
            return WithSeparator(std::move(s), Sep);
    }
    // If even six decimals still look like a bound, the full NumberText form is used.
    return NumberText(Value, Sep);
}

std::string RangeText(const TRange& Range, std::string_view Unit, char Sep) {
    std::string s;
    if (!Range.LowerOpen()) {
        s += Range.LowerIncluded ? "from " : "over ";
        s += NumberText(Range.Lower, Sep);
    }
    if (!Range.UpperOpen()) {
        // Without a lower bound the upper bound stands alone ("up to 16", "below 16"). After one
        // it continues the phrase, as in "over 0.2 to 2.7".
        if (s.empty())
            s += Range.UpperIncluded ? "up to " : "below ";
        else
            s += Range.UpperIncluded ? " to " : " to below ";
        s += NumberText(Range.Upper, Sep);
    }
    // The unit is added only when at least one bound was written, so a range open at both ends
    // stays empty.
    if (!s.empty() && !Unit.empty()) {
        s += ' ';
        s += Unit;
    }
    return s;
}

std::string LimitsSentence(const TResRec& Row, std::string_view Unit, char Sep) {
    const std::optional<TNormalLimits> l = PrintedLimits(Row);
    if (!l)
        return {};
    auto withUnit = [&](double x) {
        std::string t = FormatFixed2(x, Sep);
        if (!Unit.empty()) {
            t += ' ';
            t += Unit;
        }
        return t;
    };
    std::string s = "Normal limits (M \u00b1 2 SD): ";
    // A negative lower limit is dropped and only the upper limit is printed.
    if (l->Lower < 0)
        s += "up to " + withUnit(l->Upper) + " (lower limit below 0: none).";
    else
        s += FormatFixed2(l->Lower, Sep) + " to " + withUnit(l->Upper) + ".";
    // Where the value lies is said only when a Z-score exists.
    if (ZScoreComputed(Row)) {
        if (!ZScoreOutsideLimits(Row))
            s += " The measured value lies within them.";
        else if (Row.Value < l->Lower)
            s += " The measured value lies below the lower limit.";
        else
            s += " The measured value lies above the upper limit.";
    }
    return s;
}

std::string PercentileText(double P, char Sep) {
    // Clamps the tails: 0.004 reads "below 0.01" and 99.995 reads "above 99.99".
    if (P < 0.01)
        return "below " + FormatFixed2(0.01, Sep);
    if (P > 99.99)
        return "above " + FormatFixed2(99.99, Sep);
    return FormatFixed2(P, Sep);
}

std::string BasisParagraph(const TResRec& Row, const TPatientInput& Input, char Sep) {
    const std::optional<TRowBasis> b = RowBasis(Row, Input);
    // With no basis for the row the paragraph is empty.
    if (!b)
        return {};
    // Row.Entry indexes CalcRecs directly here, after RowBasis has given a basis.
    const TCalcRec& entry = CalcRecs[static_cast<std::size_t>(Row.Entry)];
    const std::optional<TEntryBasis> eb = EntryBasis(entry);
    // The sex word appears only when the entry's basis splits by sex.
    const bool sexSplit = eb && eb->SexSplit;
    // Any sex code other than the male one reads "female".
    const char* sexWord = Input.Sex == SexCodeMale ? "male" : "female";
    const std::string_view unit = BasisVarUnit(b->RangeVar);
    std::string s;

    switch (b->Kind) {
    case TRuleKind::Table: {
        s += "Norm from a table by ";
        s += BasisVarWords(b->Var);
        if (sexSplit) {
            s += " (";
            s += sexWord;
            s += ')';
        }
        s += ": this patient's ";
        s += BasisVarWords(b->Var);
        if (std::isfinite(b->Value)) {
            s += ' ';
            // The patient's value is set against the bounds of the row it fell in, or else against
            // the table's whole range.
            s += b->Interval
                     ? BasisValueText(b->Var, b->Value, Sep, b->Interval->Lower, b->Interval->Upper)
                     : BasisValueText(b->Var, b->Value, Sep, b->Range.Lower, b->Range.Upper);
            s += ' ';
            s += unit;
        } else {
            s += " cannot be computed";
        }
        if (b->Interval) {
            s += " lies in the row ";
            // A row is worded with its lower bound excluded and its upper bound included, as "over
            // a to b".
            s += RangeText({b->Interval->Lower, false, b->Interval->Upper, true}, unit, Sep);
        } else {
            s += ", in no row";
        }
        s += "; the table covers ";
        s += RangeText(b->Range, unit, Sep);
        break;
    }
    case TRuleKind::Equation: {
        s += "Norm from an equation of ";
        s += BasisVarWords(b->Var);
        if (sexSplit) {
            s += " (";
            s += sexWord;
            s += " coefficients)";
        }
        s += ": this patient's ";
        s += BasisVarWords(b->Var);
        if (std::isfinite(b->Value)) {
            s += ' ';
            s += BasisValueText(b->Var, b->Value, Sep);
            s += ' ';
            s += unit;
        } else {
            s += " cannot be computed";
        }
        // An equation's range is stated only when it limits more than that the input was given.
        if (!MerelyGiven(b->Range)) {
            s += "; the equation holds for ";
            s += BasisVarWords(b->RangeVar);
            s += ' ';
            s += RangeText(b->Range, unit, Sep);
        }
        break;
    }
    case TRuleKind::Constant: {
        s += "A fixed value";
        if (sexSplit) {
            s += " (";
            s += sexWord;
            s += ')';
        }
        s += " for ";
        s += BasisVarWords(b->RangeVar);
        s += ' ';
        s += RangeText(b->Range, unit, Sep);
        // A constant rule has no variable of its own, so the patient's value of the range variable
        // is read from the input.
        const double v = InputValue(b->RangeVar, Input.Age, Input.Height, Input.Weight);
        if (std::isfinite(v)) {
            s += "; this patient's ";
            s += BasisVarWords(b->RangeVar);
            s += ' ';
            s += BasisValueText(b->RangeVar, v, Sep, b->Range.Lower, b->Range.Upper);
            s += ' ';
            s += unit;
        }
        break;
    }
    }
    // Limits on other inputs than the range's variable.
    if (entry.Rule != nullptr)
        for (const TLimit& L : entry.Rule->LimitList()) {
            // Limits on the range variable are already stated, and limits that only require the
            // input are left out.
            if (L.Var == b->RangeVar || MerelyGiven(L.Range))
                continue;
            s += "; only for ";
            s += BasisVarWords(L.Var);
            s += ' ';
            s += RangeText(L.Range, BasisVarUnit(L.Var), Sep);
        }
    s += '.';

    const std::string_view pu = UnitOfParameter(Row.Entry >= 0 ? entry.ParamIndex : -1);
    // Without a positive SD, the percentile and limits are replaced by one sentence.
    if (!(Row.SD > 0)) {
        s += " No SD published: no Z-score, no percentile and no normal limits.";
    } else {
        if (const std::optional<double> p = RowPercentile(Row)) {
            s += " Percentile ";
            s += PercentileText(*p, Sep);
            s += '.';
        } else {
            // A positive SD without a percentile means no measured value was entered.
            s += " No percentile (no measured value).";
        }
        s += ' ';
        s += LimitsSentence(Row, pu, Sep);
    }
    // The formula is added only for the surface-area variables, the only ones that give non-empty
    // text.
    if (const std::string f = SurfaceFormulaText(b->Var, Sep, Input.Weight, Input.Height);
        !f.empty()) {
        s += ' ';
        s += f;
    }
    return s;
}

} // namespace normvals
