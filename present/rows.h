// One evaluated patient and the writers of its rows: the row schema shared by
// eval and batch, CSV and JSON row fields, and the outputs of eval and of the
// catalogue (terminal table, CSV, JSON).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "norms/value_at.h"
#include "present/columns.h"
#include "present/fields.h"
#include "text/json_writer.h"

namespace normvals {

// The points at which eval shows each row's value (--at-z, --at-percentile):
// Z-scores, or percentiles (0 to 100, both excluded).
struct TValuePoints {
    bool Percentiles = false;
    std::vector<double> Points;
};

// One patient evaluated: the input, its body surface and its result rows.
struct TEvaluation {
    TPatientInput Input;
    std::optional<TBodySurface> Surface; // only with weight and height > 0
    std::vector<TResRec> Rows;
    TValuePoints At; // none: the outputs show no values at points
};

TEvaluation EvaluatePatient(const TPatientInput& Input);

// Why the numbers of an evaluation cannot be shown, one line; empty when the
// age, height, weight, both body surface areas and every row's M, SD, Z-score
// and percentage of norm are finite.
std::string NonFiniteProblem(const TPatientInput& Input, const std::optional<TBodySurface>& Surface,
                             std::span<const TResRec> Rows);

// Whether a row's Z-score and percentage of norm were computed, as the
// evaluation pass computes them: the Z-score with a measured value > 0 and
// SD > 0 (the row says so), the percentage with a measured value > 0. Numbers
// that were not computed are null in JSON, an empty CSV field and an empty
// cell; a computed Z-score of 0 is shown as any other.
constexpr bool ZScoreComputed(const TResRec& Row) {
    return Row.HasZScore;
}
constexpr bool PctOfNormComputed(double MeasuredValue) {
    return MeasuredValue > 0;
}

// A Z-score beyond this in either direction lies outside the normal limits
// (M - 2 SD to M + 2 SD).
inline constexpr double NormalLimitZ = 2;

// The normal limits M - 2 SD and M + 2 SD as every output prints them ("#0.00"),
// read back as numbers; nullopt without an SD.
struct TNormalLimits {
    double Lower;
    double Upper;
};
std::optional<TNormalLimits> PrintedLimits(const TResRec& Row);

// The one rule for a finding: the row's Z-score was computed and the measured
// value lies below the printed lower limit or above the printed upper one; a
// value on a printed limit is inside. Every front end and output emphasises
// exactly these Z-scores (bold), marks and counts them, and states them in the
// row's limits sentence.
bool ZScoreOutsideLimits(const TResRec& Row);

// ---- Values at Z-scores ------------------------------------------------------

// A row's value at point I of At: M + Z x SD (at a percentile, at its Z-score).
TValueAt RowValueAt(const TResRec& Row, const TValuePoints& At, std::size_t I);

// The CSV column of point I: "value_at_z_-2", "value_at_percentile_97.5".
std::string ValueAtColumnName(const TValuePoints& At, std::size_t I);

// The details' small table of a row's values at DetailsZScores: the Z-scores
// ("\u22123" ... "0" ... "+3") and the values ("#0.00" with the separator), or
// why there are none (Reason, the values then empty).
struct TValuesAtZTable {
    std::array<std::string, DetailsZScores.size()> Z;
    std::array<std::string, DetailsZScores.size()> Value;
    std::string Reason;
};
TValuesAtZTable DetailsValuesAtZ(const TResRec& Row, char DecimalSeparator);

// ---- The row schema ---------------------------------------------------------

// The numbers and texts of a result row in JSON and CSV, in order: the row's
// own values, then the cell text of every column that has a text key.
inline constexpr std::array<std::string_view, 7> RowValueKeys = {
    "database", "commentary", "kind", "m", "sd", "z", "pct"};

constexpr std::size_t CountTextColumns() {
    std::size_t n = 0;
    for (const TColumn& c : Columns)
        n += c.TextKey.empty() ? 0 : 1;
    return n;
}
inline constexpr std::size_t RowKeyCount = RowValueKeys.size() + CountTextColumns();

constexpr std::array<std::string_view, RowKeyCount> MakeRowKeys() {
    std::array<std::string_view, RowKeyCount> keys{};
    std::size_t i = 0;
    for (std::string_view k : RowValueKeys)
        keys[i++] = k;
    for (const TColumn& c : Columns)
        if (!c.TextKey.empty())
            keys[i++] = c.TextKey;
    return keys;
}
inline constexpr std::array<std::string_view, RowKeyCount> RowKeys = MakeRowKeys();

// The key of the array of all cell texts in JSON.
inline constexpr std::string_view CellsKey = "cells";

// Appends one RFC 4180 field: quoted when it holds a comma, quote, CR or LF.
void AppendCsvField(std::string& Out, std::string_view Field);

// Appends the row's RowKeys fields separated by commas; for no row, as many
// empty fields. Numbers are written with "." (round-trip), a number that was
// not computed or is not finite as an empty field.
void AppendRowCsv(std::string& Out, const TResRec* Row, double MeasuredValue,
                  char DecimalSeparator);

// What the JSON form of a row holds besides RowValueKeys.
struct TRowJsonParts {
    bool TextKeys = false; // the cell texts under their text keys
    bool Cells = false;    // every cell text, in column order, under CellsKey
};

// Writes the row's keys into the open object of W; for no row, every key null.
// A number that was not computed is null.
void WriteRowJson(JsonWriter& W, const TResRec* Row, double MeasuredValue, char DecimalSeparator,
                  TRowJsonParts Parts);

// ---- The basis of a row ------------------------------------------------------

// The CSV columns after the row's RowKeys: the percentile, the normal limits
// (M ± 2 SD), whether the value lies outside them (ZScoreOutsideLimits: "true"
// or "false", empty without a Z-score), the index variable's name, this
// patient's value of it and the table interval that served.
inline constexpr std::array<std::string_view, 8> RowBasisCsvKeys = {
    "percentile",     "lower_limit", "upper_limit",  "outside_limits",
    "basis_variable", "basis_value", "interval_low", "interval_high"};

// The JSON keys after the row's other keys: "percentile" (a number or null),
// "limits" ([M - 2 SD, M + 2 SD] or null), "outside_limits" (true or false as
// ZScoreOutsideLimits, null without a Z-score) and "basis", an object with
// "variable" (a name as BasisVarName gives, null for a fixed value), "value"
// (this patient's value of it, or null), "interval" ([lower key, upper key] of
// the table row that served, or null), "range" ([lower, upper] of the range
// variable where the dataset yields a value, for the patient's sex; null for an
// open end), "rule" ("table", "equation" or "constant") and "range_variable"
// (the variable the range is of: the index variable, or age for a fixed value).
inline constexpr std::array<std::string_view, 4> RowBasisJsonKeys = {"percentile", "limits",
                                                                     "outside_limits", "basis"};

// Appends a comma and the RowBasisCsvKeys fields of the row of a pass for
// Input (empty where a value does not exist); for no row, as many empty fields.
void AppendRowBasisCsv(std::string& Out, const TResRec* Row, const TPatientInput& Input);

// Writes the RowBasisJsonKeys into the open object of W; for no row, each null.
void WriteRowBasisJson(JsonWriter& W, const TResRec* Row, const TPatientInput& Input);

// ---- Provenance of a row -----------------------------------------------------

// The last columns of every CSV line and the last keys of a batch's JSON line:
// the stable identifier of the row's dataset (empty or null for no row) and
// the program that computed it ("normvals 1.0.0"). eval's and case's JSON give
// "dataset_id" in each row and "program" once, after "rows" or "parameters".
inline constexpr std::array<std::string_view, 2> RowProvenanceKeys = {"dataset_id", "program"};

// Appends a comma and the RowProvenanceKeys fields.
void AppendRowProvenanceCsv(std::string& Out, const TResRec* Row);

// Writes "dataset_id" into the open object of W, and with Program "program".
void WriteRowProvenanceJson(JsonWriter& W, const TResRec* Row, bool Program);

// ---- eval -------------------------------------------------------------------

// JSON: every row with RowBasisJsonKeys after its cells, then with points
// "values_at": [{"z", "percentile", "value" (null where none), "problem" (why
// none, or null)}, ...], then its "dataset_id"; "program" after the rows. CSV:
// RowKeys, RowBasisCsvKeys, RowProvenanceKeys, then a ValueAtColumnName column
// per point. Table: the basis paragraph of each row below it, indented
// by four blanks and filled to 78 characters.
std::string FormatEvaluationJson(const TEvaluation& E, char DecimalSeparator);
std::string FormatEvaluationCsv(const TEvaluation& E, char DecimalSeparator);
std::string FormatEvaluationTable(const TEvaluation& E, char DecimalSeparator);

// The pieces of eval's outputs, for outputs that hold several evaluations.

// The patient's keys of eval's "input" object, into the open object of W:
// age, sex, height, weight, then (with Measurement) value and parameter, then
// fixed.
void WritePatientJson(JsonWriter& W, const TPatientInput& Input, bool Measurement);
// The keys of eval's "bsa" object, into the open object of W.
void WriteBodySurfaceJson(JsonWriter& W, const std::optional<TBodySurface>& Surface,
                          char DecimalSeparator);
// eval's array of row objects.
void WriteRowsJson(JsonWriter& W, const TEvaluation& E, char DecimalSeparator);

// eval's CSV header line (without the line break) and one of its lines (without
// the line break).
void AppendEvaluationCsvHeader(std::string& Out);
// No row: every field of the line empty.
void AppendEvaluationCsvRow(std::string& Out, const TResRec* Row, const TPatientInput& Input,
                            char DecimalSeparator);

// eval's body-surface line of the terminal table, with its line break.
// The start of a table's first line: "Patient: age 45 years, sex M, height
// 175 cm, weight 80 kg", without an end of line.
void AppendPatientLine(std::string& Out, const TPatientInput& In, char Sep);

void AppendBodySurfaceLine(std::string& Out, const std::optional<TBodySurface>& Surface,
                           char DecimalSeparator);
// eval's terminal table of rows (the grid's columns and the kind, each row's
// basis below it, then its values at the points of At when given) for Input,
// or its line saying that there are none; every line with its line break.
void AppendRowsTable(std::string& Out, std::span<const TResRec> Rows, const TPatientInput& Input,
                     char DecimalSeparator, const TValuePoints* At = nullptr);

// ---- catalogue --------------------------------------------------------------

// Every entry with its position, stable identifier ("dataset_id"), parameter,
// label, commentary, fixed flag, kind and level (the vessel level's name, null
// for a parameter without levels), then its basis: "variable", "rule", "range_variable" as in a
// row's basis, and "range" with "male" and "female", each [lower, upper] (null for an open end).
std::string FormatCatalogueJson();
// The table: one line per entry, its stable identifier in brackets at the end.
std::string FormatCatalogueTable();

} // namespace normvals
