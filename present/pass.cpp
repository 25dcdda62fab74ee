#include "present/pass.h"

#include <array>
#include <utility>

#include "present/empty_grid.h"

namespace normvals {

TLimitsCount CountOutsideLimits(std::span<const TResRec> Rows) {
    TLimitsCount c;
    for (const TResRec& r : Rows) {
        if (!ZScoreComputed(r))
            continue;
        ++c.WithZ;
        if (ZScoreOutsideLimits(r))
            ++c.Outside;
    }
    return c;
}

std::string OutsideLimitsText(TLimitsCount Count) {
    if (Count.Outside <= 0)
        return {};
    return "outside the limits of " + std::to_string(Count.Outside) + " of " +
           std::to_string(Count.WithZ) + (Count.WithZ == 1 ? " dataset" : " datasets");
}

std::string OutsideLimitsMark(TLimitsCount Count) {
    std::string text = OutsideLimitsText(Count);
    if (text.empty())
        return text;
    return std::string(OutsideLimitsSymbol) + " " + text;
}

TFindings FindingsOf(std::span<const TResRec> Rows) {
    TFindings f;
    f.OutsideLimits.reserve(Rows.size());
    for (const TResRec& r : Rows)
        f.OutsideLimits.push_back(ZScoreOutsideLimits(r));
    f.Count = CountOutsideLimits(Rows);
    f.Text = OutsideLimitsText(f.Count);
    f.Mark = OutsideLimitsMark(f.Count);
    return f;
}

TPass PassOf(const TTypedFields& Fields, TEvaluation Evaluation, char Sep,
             const TFieldNames& Names) {
    TPass p;
    p.Fields = Fields;
    p.Separator = Sep;
    p.Evaluation = std::move(Evaluation);
    const TPatientInput& in = p.Evaluation.Input;
    p.Readouts = ReadoutsOf(p.Evaluation.Surface, Sep);
    p.Problem = NonFiniteProblem(in, p.Evaluation.Surface, p.Evaluation.Rows);
    const bool ageGiven = Fields.AgeGiven();
    p.Warnings = PlausibilityWarnings(in, ageGiven, Sep);
    if (p.Evaluation.Rows.empty()) {
        // The fields that decide whether a row exists.
        const std::array<TNumberField, 5> decisive = {{
            {Names.Years, Fields.Years, true},
            {Names.Months, Fields.Months, true},
            {Names.Days, Fields.Days, true},
            {Names.Height, Fields.Height, false},
            {Names.Weight, Fields.Weight, false},
        }};
        p.NoRowsLine = EmptyGridLine(in.ParamIndex, in.Fixed, decisive, Sep);
        // The warnings about the input show also without rows.
        p.Note = NoRowsLine(p.NoRowsLine, in, Sep);
    } else {
        p.MissingResult = MissingResultLine({Names.Value, Fields.Value, false}, Sep);
        p.Note = RowsNoteLine(in, ageGiven, Names.Value, Fields.Value, Sep);
    }
    p.Findings = FindingsOf(p.Evaluation.Rows);
    return p;
}

TPass EvaluatePass(const TTypedFields& Fields, char Sep, const TFieldNames& Names) {
    return PassOf(Fields, EvaluatePatient(ReadFieldsLeniently(Fields, Sep)), Sep, Names);
}

} // namespace normvals
