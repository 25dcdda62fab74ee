// The exported report's data: the patient header from the field texts as shown,
// and the table of captions and cell texts from the result rows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "present/columns.h"
#include "present/fields.h"
#include "present/pass.h"

namespace normvals {

using TReportRow = std::array<std::string, ColumnCount>;

// The paragraph below the table on one row: its dataset's label (with the
// row's commentary where the rows differ by it) and its basis, percentile and
// normal limits.
struct TReportNote {
    std::string Label;
    std::string Text;
    std::string Head = {}; // the parameter (and the row's level): "Aorta (mm), ascending aorta"
};

// What the document marks about a parameter's rows: which Z-scores lie outside
// the normal limits (ZScoreOutsideLimits, one per row), the mark of the
// parameter's line ("⚠ outside the limits of 1 of 1 dataset", empty when
// none does) and, without rows, why there are none.
struct TReportFindings {
    std::vector<bool> OutsideLimits;
    std::vector<std::uint8_t> Kinds; // each row's kind (its colour), one per row
    std::string Mark;
    std::string NoRows;
    // Why the rows show no Z-score although they exist (no measured value);
    // empty otherwise.
    std::string NoResult;
};

// The document's findings of a pass: the document is made from numbers that
// were read, so only the catalogue or the patient's age and size can leave a
// parameter without rows, and its line names no field.
TReportFindings ReportFindings(const TPass& Pass);

struct TReport {
    TTypedFields Fields; // as read (FieldsAsRead): the sex as shown, the value, the fixed flag
    // The input's warnings as the screen gives them (no age: a newborn is
    // assumed; a value no human body can have), each a sentence.
    std::vector<std::string> Warnings;
    TSurfaceTexts Readouts;         // the body-surface read-outs
    std::string Parameter;          // the parameter's text as the list shows it
    std::vector<TReportRow> Cells;  // result rows in order, each with its cell texts by column
    std::vector<TReportNote> Notes; // one per result row, in the same order
    TReportFindings Findings;
};

// Line break of the header text.
inline constexpr std::string_view ReportLineBreak = "\r\n";

// The header as one text: "Patients age: " with the years, months and days
// fields that are not empty ("1 year 6 months 1 day"; "not given" when all
// are), the sex, the height and body-mass line ("not given" for an empty
// field), the body-surface line, the preparation ("fresh (not fixed)" or
// "fixed"), an empty line, and the parameter with the measured value ("not
// measured" when empty); lines separated by CR LF. Ends with the measured
// value, or with "  (fixed preparation)" and a line break for a fixed
// preparation.
std::string ReportHeaderText(const TReport& Report);

// The header's patient part: every line before the parameter's, the empty
// line included (so it ends with two line breaks).
std::string ReportPatientText(const TTypedFields& Fields, const TSurfaceTexts& Readouts);

// Who the document is about, for the head of every page: "Case A-2026-117"
// where a case number is given, else the age and sex ("45 years, M"; "age not
// given, M").
std::string PatientIdText(const TTypedFields& Fields);

// The document's key to its marks and colours, paragraph by paragraph.
std::vector<std::string> ReportLegend();

// Fields as read: each number field that is not blank as the pass read it
// (Input for height, weight and value; Years, Months and Days each read alone),
// so that "+80" reads "80" and "045" "45"; a blank field stays empty.
TTypedFields FieldsAsRead(const TTypedFields& Typed, const TPatientInput& Input,
                          char DecimalSeparator);

// Plausibility warnings as the document's sentences: a capital first, a full
// stop last.
std::vector<std::string> WarningSentences(const std::vector<std::string>& Warnings);

// The line that heads the document when a case number or an examiner is
// given: "Case: A-2026-117   Examiner: J. Smith", with the texts given; empty
// when neither is.
std::string CaseLine(const TTypedFields& Fields);

// The header's parameter line, without a line break: "Parameter: Value" ("not
// measured" for a blank value), and "  (fixed preparation)" for a fixed
// preparation.
std::string ReportParameterLine(std::string_view Parameter, std::string_view Value, bool Fixed);

// The text of the parameter ParamIndex as the list shows it; empty for none.
std::string_view ParameterTextOf(std::int32_t ParamIndex);

// The cell texts of Rows, as the grid shows them.
std::vector<TReportRow> ReportCells(std::span<const TResRec> Rows, char DecimalSeparator);

// What a note says before its dataset's stable identifier.
inline constexpr std::string_view ReportDatasetHead = "Dataset: ";

// The notes on Rows of the pass for Input: each row's label and its basis
// paragraph, ended by "Dataset: " and the dataset's identifier
// ("Dataset: aortic-valve/capps-2000."); where the rows' commentaries differ, the label goes on
// with the row's commentary ("N.L.Wright, 1969, ascending aorta, just proximal to ...").
std::vector<TReportNote> ReportNotes(std::span<const TResRec> Rows, const TPatientInput& Input,
                                     char DecimalSeparator);

// The report of one pass: its fields as read, its read-outs, the parameter's
// text, its warnings, and its rows' cells, notes and findings as the window
// shows them.
TReport MakeReport(const TPass& Pass);

} // namespace normvals
