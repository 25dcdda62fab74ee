// The whole heart: one patient, the preparation state and a measured value for
// any subset of the nine parameters, evaluated parameter by parameter exactly
// as eval evaluates one, with a count of the values outside the normal limits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "norms/levels.h"
#include "norms/parameters.h"
#include "present/fields.h"
#include "present/pass.h"
#include "present/report.h"
#include "present/rows.h"

namespace normvals {

// One patient with the values measured at one examination.
struct TCase {
    // Age, sex, height, weight and the fixed flag; Value and ParamIndex are
    // taken from Values.
    TPatientInput Patient;
    // The measured value of each parameter, by its index; none where the
    // parameter was not measured. Judged against all of its rows, each level
    // named in the mark.
    std::array<std::optional<double>, ParameterCount> Values{};
    // The value measured at a vessel level, by the level's index (Levels):
    // judged against that level's rows only.
    std::array<std::optional<double>, Levels.size()> LevelValues{};
};

// The parameter whose rows have the level; -1 for TLevel::None.
std::int32_t ParameterOfLevel(TLevel Level);

// A measured value of the whole heart in the window and on the page: a
// parameter's, or, for a vessel whose rows are levels, one level's, judged
// against that level's rows only.
struct TCaseMeasure {
    std::int32_t ParamIndex = 0;
    TLevel Level = TLevel::None;
};

// The whole heart's measured values in the order they are shown: the
// parameters in order, a vessel's levels (in the order of Levels) in place of
// its one value.
std::span<const TCaseMeasure> CaseMeasures();
// The index of a measure in CaseMeasures; -1 for none.
int CaseMeasureIndex(std::int32_t ParamIndex, TLevel Level = TLevel::None);
// The label of a measure's field: the parameter's text, or the level's name
// with a capital ("Ascending aorta"), shown under the parameter's heading.
std::string CaseMeasureLabel(const TCaseMeasure& Measure);
// A measure in full, as lines about it name it: "Heart mass (g)",
// "Pulmonary artery diameter (mm), pulmonary trunk".
std::string CaseMeasureText(const TCaseMeasure& Measure);
// The heading above a vessel's levels: its parameter's text where Measure is
// the first of them; empty otherwise.
std::string CaseMeasureHeading(const TCaseMeasure& Measure);

struct TCaseParameter {
    std::int32_t ParamIndex = 0;
    // A value measured at a level: Evaluation holds that level's rows only.
    TLevel Level = TLevel::None;
    TEvaluation Evaluation; // what eval gives for this parameter and value
    TLimitsCount Limits;
};

// "Aorta (mm)", or with a level "Aorta (mm), ascending aorta".
std::string CaseParameterText(const TCaseParameter& Parameter);

struct TCaseEvaluation {
    TPatientInput Patient;
    std::optional<TBodySurface> Surface;
    // The measured ones, in parameter order; a parameter's value for all its
    // rows first, then its levels' values in the order of Levels.
    std::vector<TCaseParameter> Parameters;
};

// Evaluates every measured parameter of Case through EvaluatePatient.
TCaseEvaluation EvaluateCase(const TCase& Case);

// Why the numbers of a case cannot be shown (see NonFiniteProblem); empty
// when every evaluation's numbers are finite.
std::string CaseNonFiniteProblem(const TCaseEvaluation& E);

// ---- The command line's --measure PARAM=VALUE -------------------------------

inline constexpr std::string_view MeasureHelpHead = "A measured parameter (";
inline constexpr std::string_view MeasureHelpTail =
    " or its name, a vessel's as PARAM@LEVEL for the value at one level) and its value in the "
    "parameter's unit; once per parameter or level, at least once";
inline constexpr TOptionDef MeasureOption = {
    "measure", "PARAM=VALUE", JoinedText<MeasureHelpHead, ParameterIndexRange, MeasureHelpTail>};

enum class TMeasureProblem {
    None,
    NoEquals,         // no "=" between parameter and value
    UnknownParameter, // PARAM names no parameter
    UnknownLevel,     // LEVEL names no level of PARAM
    BadValue,         // VALUE breaks the strict field rules (see ValueProblem)
};

struct TMeasureField {
    int ParamIndex = -1;
    TLevel Level = TLevel::None;
    std::string_view ParamText; // the text before "=" (and "@")
    std::string_view LevelText; // the text between "@" and "="
    std::string_view ValueText; // the text after "=", as given
    double Value = 0;
    TMeasureProblem Problem = TMeasureProblem::None;
    TFieldProblem ValueProblem = TFieldProblem::None;
};

// "ascending, distal-carotid, ...": the level slugs of a parameter; empty for
// one without levels.
std::string LevelChoices(std::int32_t ParamIndex);

// Reads "PARAM=VALUE" or "PARAM@LEVEL=VALUE" (split at the first "=", then at
// the first "@"): PARAM as eval's --parameter, LEVEL one of its level slugs,
// VALUE as eval's --value (the strict field rules). The views point into Text.
TMeasureField ReadMeasureStrictly(std::string_view Text, char DecimalSeparator);

// Why a --measure text was refused, without the option's name: `"x" is not
// PARAM=VALUE`, `unknown parameter "x" (...)`, `"x" is negative`.
std::string MeasureProblemText(const TMeasureField& Field, std::string_view Text,
                               char DecimalSeparator);

// ---- Outputs ----------------------------------------------------------------

// {"input":{age, sex, height, weight, fixed}, "bsa":{as eval},
//  "parameters":[{"parameter", "parameter_text", "level" (a slug or null),
//  "level_text" (its name or null), "value", "outside_limits", "with_z",
//  "rows":[eval's row objects]}]}
std::string FormatCaseJson(const TCaseEvaluation& E, char DecimalSeparator);
// eval's CSV with three leading columns, parameter (index), level (slug, empty
// for all rows) and value; a measured parameter without rows has one line
// with its row fields empty.
std::string FormatCaseCsv(const TCaseEvaluation& E, char DecimalSeparator);
// The patient once, then one block per parameter: its line with the count of
// values outside the limits, and eval's table of its rows.
std::string FormatCaseTable(const TCaseEvaluation& E, char DecimalSeparator);

// ---- The document -----------------------------------------------------------

// One measured parameter of the document: its line ("Aortic valve diameter
// (mm): 20", "  (fixed preparation)" when fixed), its table's cells and the
// notes on its rows, as the single export writes them for that parameter and
// value.
struct TCaseSection {
    std::int32_t ParamIndex = 0;
    std::string Line;
    std::vector<TReportRow> Cells;
    std::vector<TReportNote> Notes; // the paragraph on each row
    TReportFindings Findings;
};

struct TCaseReport {
    TTypedFields Fields;               // the patient's fields as read; Value and ParamIndex unused
    TSurfaceTexts Readouts;            // the body-surface read-outs
    std::vector<std::string> Warnings; // the patient's, as TReport's
    std::vector<TCaseSection> Sections;
};

// The section of one measured parameter's pass; Line names the pass's level
// where it has one.
TCaseSection CaseSection(const TPass& Pass);

// The whole heart's patient as the window and the page show it above the
// parameters: the document's patient lines, each ended by a line feed, and the
// preparation state ("Fixed preparation", "Not fixed"); from any of the
// patient's passes.
std::string CasePatientLines(const TPass& Pass);

// The report of a case evaluated from Typed (read strictly): Typed holds the
// years, months, days, height and weight texts as typed, ValueTexts each
// parameter's measured value as typed (by parameter index); everything else
// as the single export fills it.
TCaseReport MakeCaseReport(const TTypedFields& Typed,
                           const std::array<std::string, ParameterCount>& ValueTexts,
                           const TCaseEvaluation& E, char DecimalSeparator);

// The pass of each measured parameter of a case evaluated from Typed, as
// MakeCaseReport takes them: each with its value text (a level's value as read),
// in the order of E.Parameters.
std::vector<TPass> CasePasses(const TTypedFields& Typed,
                              const std::array<std::string, ParameterCount>& ValueTexts,
                              const TCaseEvaluation& E, char DecimalSeparator);

// The report of the whole heart as the window and the page export it: one
// pass per measure over the same patient, each with its value as typed; a
// measure whose value text is blank is not measured. The patient's lines
// come from the first pass.
TCaseReport CaseReportOfPasses(std::span<const TPass> Passes);

} // namespace normvals
