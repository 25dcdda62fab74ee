/*
 * Makes one evaluation pass over the typed fields. The fields are read leniently and evaluated,
 * and the rows are cut to the chosen level. The pass then gets body-surface read-outs,
 * plausibility warnings, an empty-grid or missing-result line and the Z-score findings. Findings
 * are counted per level, with each row's level found by RowLevel through its catalogue entry, and
 * the counts are turned into the mark text.
 */
#include "present/pass.h"

#include <algorithm>
#include <array>
#include <utility>

#include "norms/catalogue.h"
#include "norms/levels.h"
#include "present/empty_grid.h"

namespace normvals {

namespace {

void Count(TLimitsCount& C, const TResRec& R) {
    ++C.Rows;
    // Measured becomes true once any row has a positive value and stays true.
    C.Measured = C.Measured || R.Value > 0;
    // A row without a Z-score counts in Rows only, never in WithZ or Outside.
    if (!ZScoreComputed(R))
        return;
    ++C.WithZ;
    if (ZScoreOutsideLimits(R))
        ++C.Outside;
}

} // namespace

TLevel RowLevel(const TResRec& R) {
    // An Entry outside CalcRecs, such as -1, gives TLevel::None instead of indexing out of range.
    return R.Entry >= 0 && static_cast<std::size_t>(R.Entry) < CalcRecs.size() ? EntryLevel(R.Entry)
                                                                               : TLevel::None;
}

void KeepLevelRows(std::vector<TResRec>& Rows, TLevel Level) {
    // TLevel::None keeps every row.
    if (Level != TLevel::None)
        std::erase_if(Rows, [Level](const TResRec& r) { return RowLevel(r) != Level; });
}

TLimitsCount CountOutsideLimits(std::span<const TResRec> Rows) {
    TLimitsCount c;
    // The count is labelled with the first row's level; rows of other levels are still counted
    // under it.
    if (!Rows.empty())
        c.Level = RowLevel(Rows.front());
    for (const TResRec& r : Rows)
        Count(c, r);
    return c;
}

std::vector<TLimitsCount> CountOutsideLimitsByLevel(std::span<const TResRec> Rows) {
    std::vector<TLimitsCount> counts;
    for (const TResRec& r : Rows) {
        const TLevel level = RowLevel(r);
        // A linear search keeps the levels in the order they first appear among the rows.
        auto at = std::find_if(counts.begin(), counts.end(),
                               [level](const TLimitsCount& c) { return c.Level == level; });
        if (at == counts.end()) {
            counts.push_back({});
            counts.back().Level = level;
            at = counts.end() - 1;
        }
        Count(*at, r);
    }
    return counts;
}

std::string OutsideLimitsText(TLimitsCount Count) {
    std::string s;
    // Outside 1 and WithZ 1 give "… of 1 of 1 dataset"; any other WithZ gives "datasets".
    if (Count.Outside > 0)
        s = std::string(OutsideLimitsWords) + " of " + std::to_string(Count.Outside) + " of " +
            std::to_string(Count.WithZ) + (Count.WithZ == 1 ? " dataset" : " datasets");
    else if (Count.Measured && Count.Rows > 0 && Count.WithZ == 0)
        s = "no dataset gives an SD: no Z-score, no finding";
    // Only a non-empty text gets the level name in front.
    if (!s.empty() && Count.Level != TLevel::None)
        s = std::string(LevelName(Count.Level)) + ": " + s;
    return s;
}

std::string FindingWords() {
    return std::string(OutsideLimitsSymbol) + " " + std::string(OutsideLimitsWords);
}

std::string FindingMark(std::span<const TResRec> Rows, std::string_view Symbol) {
    std::string s;
    bool outside = false;
    for (const TLimitsCount& c : CountOutsideLimitsByLevel(Rows)) {
        outside = outside || c.Outside > 0;
        if (const std::string t = OutsideLimitsText(c); !t.empty())
            s += (s.empty() ? "" : "; ") + t;
    }
    // The symbol is put in front only when some level has a row outside the limits, not for the
    // no-SD text alone.
    if (outside)
        s = std::string(Symbol) + " " + s;
    return s;
}

TFindings FindingsOf(std::span<const TResRec> Rows) {
    TFindings f;
    f.OutsideLimits.reserve(Rows.size());
    for (const TResRec& r : Rows)
        f.OutsideLimits.push_back(ZScoreOutsideLimits(r));
    f.Count = CountOutsideLimits(Rows);
    f.Mark = FindingMark(Rows);
    return f;
}

TPass PassOf(const TTypedFields& Fields, TEvaluation Evaluation, char Sep, const TFieldNames& Names,
             TLevel Level) {
    TPass p;
    p.Fields = Fields;
    p.Separator = Sep;
    p.Level = Level;
    p.Evaluation = std::move(Evaluation);
    // Filtering first means the problem check, the no-rows branch and the findings all see only
    // the kept level's rows.
    KeepLevelRows(p.Evaluation.Rows, Level);
    const TPatientInput& in = p.Evaluation.Input;
    // The parameter is the one evaluated (the command line reads it apart
    // from the fields).
    p.Fields.ParamIndex = in.ParamIndex;
    p.Readouts = ReadoutsOf(p.Evaluation.Surface, Sep);
    p.Problem = NonFiniteProblem(in, p.Evaluation.Surface, p.Evaluation.Rows);
    // Judged from the typed texts, since the number read from a blank age cannot be told from a
    // typed 0.
    const bool ageGiven = Fields.AgeGiven();
    p.Warnings = PlausibilityWarnings(in, ageGiven, Sep);
    // With no rows, the line names which of the decisive fields is to blame; otherwise it reports
    // a missing measured value.
    if (p.Evaluation.Rows.empty()) {
        // The fields that decide whether a row exists.
        const std::array<TNumberField, 5> decisive = {{
            {Names.Years, Fields.Years, true},
            {Names.Months, Fields.Months, true},
            {Names.Days, Fields.Days, true},
            {Names.Height, Fields.Height, false},
            {Names.Weight, Fields.Weight, false},
        }};
        p.NoRowsLine = EmptyGridLine(in.ParamIndex, in.Fixed, decisive, Sep, Level);
        // The warnings about the input show also without rows.
        p.Note = NoRowsLine(p.NoRowsLine, in, Sep);
    } else {
        p.MissingResult = MissingResultLine({Names.Value, Fields.Value, false}, Sep);
        p.Note = RowsNoteLine(in, ageGiven, Names.Value, Fields.Value, Sep);
    }
    p.Findings = FindingsOf(p.Evaluation.Rows);
    return p;
}

TPass EvaluatePass(const TTypedFields& Fields, char Sep, const TFieldNames& Names, TLevel Level) {
    // Reads leniently, so a field that does not parse is evaluated as 0 rather than stopping the
    // pass.
    return PassOf(Fields, EvaluatePatient(ReadFieldsLeniently(Fields, Sep)), Sep, Names, Level);
}

} // namespace normvals
