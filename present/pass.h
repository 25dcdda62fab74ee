// The evaluation pass of every front end: the fields as typed, read and
// evaluated once, with everything a front end shows of the result: the
// body-surface read-outs, the rows, why numbers cannot be shown, the
// plausibility warnings, the grey line about missing rows or Z-scores and the
// findings outside the normal limits.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "present/fields.h"
#include "present/rows.h"

namespace normvals {

// How a front end names its input fields in the lines about them
// ("Height (cm) is empty.", "No Z-score and no % of norm: Measured value is 0.").
struct TFieldNames {
    std::string_view Years;
    std::string_view Months;
    std::string_view Days;
    std::string_view Height;
    std::string_view Weight;
    std::string_view Value;
};

// The names of the input fields in the window and the page, as their labels
// say them.
inline constexpr TFieldNames InputFieldNames = {"Age (years)",    "Age (months)",
                                                "Age (days)",     "Height (cm)",
                                                "Body mass (kg)", "Actual (measured) value"};

// The rows of one vessel level (TLevel::None for a parameter without levels):
// how many there are, how many have a Z-score, and in how many of them the
// value lies outside the normal limits (ZScoreOutsideLimits); Measured when
// the rows were evaluated with a measured value above 0.
struct TLimitsCount {
    int Outside = 0;
    int WithZ = 0;
    int Rows = 0;
    bool Measured = false;
    TLevel Level = TLevel::None;
};
// All rows counted as one group, its level that of the first row.
TLimitsCount CountOutsideLimits(std::span<const TResRec> Rows);
// One count per level, in the order the levels first appear in Rows.
std::vector<TLimitsCount> CountOutsideLimitsByLevel(std::span<const TResRec> Rows);

// The vessel level of a row's catalogue entry; TLevel::None for most.
TLevel RowLevel(const TResRec& Row);

// Keeps the rows of Level only: a value measured at a vessel level is judged
// against that level's rows alone. TLevel::None keeps every row.
void KeepLevelRows(std::vector<TResRec>& Rows, TLevel Level);

// What a count says about its rows: "outside the limits of 2 of 3 datasets";
// with a measured value and rows none of which gives an SD, "no dataset gives
// an SD: no Z-score, no finding"; a level's count begins with the level's
// name ("ascending aorta: ..."). Empty when there is nothing to say.
std::string OutsideLimitsText(TLimitsCount Count);

// The symbol before a line's outside-limits mark.
inline constexpr std::string_view OutsideLimitsSymbol = "\u26a0";
// The words of a finding, after the symbol in a mark ("outside the limits of
// 2 of 3 datasets") and in a cell's spoken text.
inline constexpr std::string_view OutsideLimitsWords = "outside the limits";
// A finding's symbol and words, as a cell's spoken text ends.
std::string FindingWords();

// The mark of a parameter's rows: the text of each level's count that says
// something, joined by "; ", after Symbol and a blank when a value lies
// outside the limits of any row; empty when no count says anything.
std::string FindingMark(std::span<const TResRec> Rows,
                        std::string_view Symbol = OutsideLimitsSymbol);

// What the rows of a pass show outside the normal limits.
struct TFindings {
    TLimitsCount Count;
    std::vector<bool> OutsideLimits; // one per row: its Z-score is emphasised
    std::string Mark;                // FindingMark of the rows
};

TFindings FindingsOf(std::span<const TResRec> Rows);

// One evaluation pass and everything a front end shows of it.
struct TPass {
    TTypedFields Fields; // as typed
    char Separator = DefaultDecimalSeparator;
    TEvaluation Evaluation; // the input as read, its body surface and its rows
    // "#0.00" of both body surface areas; both empty without a body surface.
    TSurfaceTexts Readouts;
    // Why the numbers cannot be shown (see NonFiniteProblem); empty when they can.
    std::string Problem;
    // The plausibility warnings, as the command line gives them.
    std::vector<std::string> Warnings;
    // Without rows, why there are none (EmptyGridLine); empty with rows.
    std::string NoRowsLine;
    // With rows, why they show no Z-score (MissingResultLine); else empty.
    std::string MissingResult;
    // The grey line of a grid: NoRowsLine without rows, with rows the warnings
    // and the missing Z-score (RowsNoteLine).
    std::string Note;
    TFindings Findings;
    // The vessel level whose rows alone the pass holds; TLevel::None for all
    // the parameter's rows.
    TLevel Level = TLevel::None;

    const TPatientInput& Input() const { return Evaluation.Input; }
    std::span<const TResRec> Rows() const { return Evaluation.Rows; }
    int RowCount() const { return static_cast<int>(Evaluation.Rows.size()); }
};

// The pass of a window or a page: Fields read leniently (ReadFieldsLeniently)
// with DecimalSeparator and evaluated; Names name the fields in the lines.
// With a vessel Level, the value is one measured at that level: the pass
// holds that level's rows only (KeepLevelRows) and its lines speak of them.
TPass EvaluatePass(const TTypedFields& Fields, char DecimalSeparator, const TFieldNames& Names = {},
                   TLevel Level = TLevel::None);

// The pass of an evaluation already made from Fields (read strictly, as the
// command line reads them); Level as EvaluatePass's.
TPass PassOf(const TTypedFields& Fields, TEvaluation Evaluation, char DecimalSeparator,
             const TFieldNames& Names = {}, TLevel Level = TLevel::None);

} // namespace normvals
