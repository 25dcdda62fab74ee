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

namespace normvals {

// The texts of the input fields exactly as shown (UTF-8), not parsed.
struct TReportFields {
    std::string Years;     // age, years field
    std::string Months;    // age, months field
    std::string Days;      // age, days field
    std::string Sex;       // displayed sex ("M" or "F")
    std::string Height;    // height field, cm
    std::string Weight;    // body mass field, kg
    std::string DuBois;    // Du Bois body-surface read-out
    std::string Haycock;   // Haycock body-surface read-out
    std::string Parameter; // the parameter's text as the list shows it
    std::string Value;     // measured value field
    bool Fixed = false;
    // Optional texts that head the document when not empty: the case
    // (autopsy) number and the examiner.
    std::string CaseId;
    std::string Examiner;
};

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
// parameter's line ("outside the limits of 1 of 1 dataset", empty when none
// does) and, without rows, why there are none (the grid's line).
struct TReportFindings {
    std::vector<bool> OutsideLimits;
    std::vector<std::uint8_t> Kinds; // each row's kind (its colour), one per row
    std::string Mark;
    std::string NoRows;
    // Why the rows show no Z-score although they exist (no measured value);
    // empty otherwise.
    std::string NoResult;
};

TReportFindings ReportFindings(std::span<const TResRec> Rows, const TPatientInput& Input,
                               char DecimalSeparator);

// The symbol before a line's outside-limits mark.
inline constexpr std::string_view OutsideLimitsSymbol = "\u26a0";

struct TReport {
    TReportFields Fields;
    // The input's warnings as the screen gives them (no age: a newborn is
    // assumed; a value no human body can have), each a sentence.
    std::vector<std::string> Warnings;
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
std::string ReportHeaderText(const TReportFields& Fields);

// The header's patient part: every line before the parameter's, the empty
// line included (so it ends with two line breaks).
std::string ReportPatientText(const TReportFields& Fields);

// Who the document is about, for the head of every page: "Case A-2026-117"
// where a case number is given, else the age and sex ("45 years, M"; "age not
// given, M").
std::string PatientIdText(const TReportFields& Fields);

// The document's key to its marks and colours, paragraph by paragraph.
std::vector<std::string> ReportLegend();

// Fields as read: each number field that is not blank as the pass read it
// (Input for height and weight; Years, Months and Days each read alone), so
// that "+80" reads "80" and "045" "45"; a blank field stays empty.
TReportFields FieldsAsRead(const TReportFields& Typed, const TPatientInput& Input,
                           char DecimalSeparator);

// The warnings on the input of a pass, as the screen gives them; AgeGiven is
// false when every age field is blank.
std::vector<std::string> ReportWarnings(const TPatientInput& Input, bool AgeGiven,
                                        char DecimalSeparator);

// Whether any age field of Fields holds more than blanks.
bool AnyAgeField(const TReportFields& Fields);

// The line that heads the document when a case number or an examiner is
// given: "Case: A-2026-117   Examiner: J. Smith", with the texts given; empty
// when neither is.
std::string CaseLine(const TReportFields& Fields);

// The header's parameter line, without a line break: "Parameter: Value", and
// "  (fixed preparation)" for a fixed preparation.
std::string ReportParameterLine(std::string_view Parameter, std::string_view Value, bool Fixed);

// The cell texts of Rows, as the grid shows them.
std::vector<TReportRow> ReportCells(std::span<const TResRec> Rows, char DecimalSeparator);

// The notes on Rows of the pass for Input: each row's label and its basis
// paragraph; where the rows' commentaries differ, the label goes on with the
// row's commentary ("N.L.Wright, 1969, ascending aorta, just proximal to ...").
std::vector<TReportNote> ReportNotes(std::span<const TResRec> Rows, const TPatientInput& Input,
                                     char DecimalSeparator);

// The report of one evaluation. Typed holds the texts of the years, months,
// days, height, weight and value fields as typed, shown as read (FieldsAsRead);
// the sex, the body-surface read-outs, the parameter's text, the fixed flag,
// the cells, the notes and the warnings are filled from Input and Rows as the
// window shows them.
TReport MakeReport(const TReportFields& Typed, const TPatientInput& Input,
                   std::span<const TResRec> Rows, char DecimalSeparator);

} // namespace normvals
