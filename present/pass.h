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

// How many rows have a Z-score, and in how many of them the value lies outside
// the normal limits (|Z| > 2).
struct TLimitsCount {
    int Outside = 0;
    int WithZ = 0;
};
TLimitsCount CountOutsideLimits(std::span<const TResRec> Rows);

// "outside the limits of 2 of 3 datasets"; empty when no value lies outside.
std::string OutsideLimitsText(TLimitsCount Count);

// The symbol before a line's outside-limits mark.
inline constexpr std::string_view OutsideLimitsSymbol = "\u26a0";

// The mark as shown beside a parameter: the symbol, a blank and
// OutsideLimitsText; empty when no value lies outside.
std::string OutsideLimitsMark(TLimitsCount Count);

// What the rows of a pass show outside the normal limits.
struct TFindings {
    TLimitsCount Count;
    std::vector<bool> OutsideLimits; // one per row: its Z-score is emphasised
    std::string Text;                // OutsideLimitsText of Count
    std::string Mark;                // OutsideLimitsMark of Count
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

    const TPatientInput& Input() const { return Evaluation.Input; }
    std::span<const TResRec> Rows() const { return Evaluation.Rows; }
    int RowCount() const { return static_cast<int>(Evaluation.Rows.size()); }
};

// The pass of a window or a page: Fields read leniently (ReadFieldsLeniently)
// with DecimalSeparator and evaluated; Names name the fields in the lines.
TPass EvaluatePass(const TTypedFields& Fields, char DecimalSeparator,
                   const TFieldNames& Names = {});

// The pass of an evaluation already made from Fields (read strictly, as the
// command line reads them).
TPass PassOf(const TTypedFields& Fields, TEvaluation Evaluation, char DecimalSeparator,
             const TFieldNames& Names = {});

} // namespace normvals
