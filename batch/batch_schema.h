// The batch file formats: the input columns (names, required or optional) and
// the output line (the case's fields, then the row schema), with the texts
// that describe them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "present/fields.h"
#include "present/rows.h"

namespace normvals {

// ---- Input ------------------------------------------------------------------

// Input columns, matched by name in any letter case.
enum TBatchColumn {
    bcId,
    bcYears,
    bcMonths,
    bcDays,
    bcSex,
    bcHeight,
    bcWeight,
    bcParameter,
    bcValue,
    bcFixed,
    bcColumnCount
};

struct TBatchInputColumn {
    TBatchColumn Column;
    std::string_view Name;
    bool Required;
};

inline constexpr std::array<TBatchInputColumn, bcColumnCount> BatchInputColumns = {{
    {bcId, "id", false},
    {bcYears, "years", true},
    {bcMonths, "months", true},
    {bcDays, "days", true},
    {bcSex, "sex", true},
    {bcHeight, "height", true},
    {bcWeight, "weight", true},
    {bcParameter, "parameter", true},
    {bcValue, "value", false},
    {bcFixed, "fixed", true},
}};

constexpr bool BatchInputColumnsInOrder() {
    for (int i = 0; i < bcColumnCount; ++i)
        if (BatchInputColumns[static_cast<std::size_t>(i)].Column != i)
            return false;
    return true;
}
static_assert(BatchInputColumnsInOrder(), "a column's row is its enum value");

constexpr std::string_view BatchColumnName(TBatchColumn Column) {
    return BatchInputColumns[static_cast<std::size_t>(Column)].Name;
}

// The input column a header field names (any letter case, blanks around
// ignored); nullopt for a name that is not used.
std::optional<TBatchColumn> BatchColumnFromName(std::string_view Name);

// "years, months, ..." of the required (or the optional) columns, in order.
std::string BatchColumnList(bool Required);

// The header problem for missing columns: `the header row lacks the column(s)
// Missing (needed: ...; optional: ...)`.
std::string MissingColumnsText(std::string_view Missing);

// ---- Output -----------------------------------------------------------------

// FhirNdjson: one FHIR resource per case and line (see AppendFhirBatchBundle).
enum class TBatchFormat { Csv, Jsonl, FhirNdjson };

// The fields that describe the case on every output line, before the row,
// which ends with its basis.
inline constexpr std::array<std::string_view, 6> BatchCaseKeys = {
    "line", "id", "parameter", "bsa_du_bois", "bsa_haycock", "status"};

inline constexpr std::size_t BatchOutputColumnCount =
    BatchCaseKeys.size() + RowKeyCount + RowBasisCsvKeys.size() + RowProvenanceKeys.size();

constexpr std::array<std::string_view, BatchOutputColumnCount> MakeBatchOutputColumns() {
    std::array<std::string_view, BatchOutputColumnCount> keys{};
    std::size_t i = 0;
    for (std::string_view k : BatchCaseKeys)
        keys[i++] = k;
    for (std::string_view k : RowKeys)
        keys[i++] = k;
    for (std::string_view k : RowBasisCsvKeys)
        keys[i++] = k;
    for (std::string_view k : RowProvenanceKeys)
        keys[i++] = k;
    return keys;
}
// Output columns, in order. A JSON line has the case's keys and RowKeys in the
// same order, then the cells array and RowBasisJsonKeys in place of the CSV's
// basis columns, then RowProvenanceKeys.
inline constexpr std::array<std::string_view, BatchOutputColumnCount> BatchOutputColumns =
    MakeBatchOutputColumns();

// What an output line says about its case.
struct TBatchCase {
    std::int64_t Line = 0;
    std::optional<std::string_view> Id; // set when the input has an id column and it can be shown
    std::optional<std::int32_t> Parameter;
    std::optional<TBodySurface> Surface;
    // The case's input: its measured value decides whether Z and % were
    // computed, and with its age, sex and size it gives the row's basis.
    TPatientInput Input;
};

// The CSV header line (CR LF included); JSON lines have none.
std::string BatchCsvHeader();

// Appends one output line for the case with the given status and row (none
// for a case without norms or with an error).
void AppendBatchLine(std::string& Out, TBatchFormat Format, const TBatchCase& Case,
                     std::string_view Status, const TResRec* Row, char DecimalSeparator);
// The same for every row of a case, one line each (nothing for no rows).
void AppendBatchLines(std::string& Out, TBatchFormat Format, const TBatchCase& Case,
                      std::string_view Status, std::span<const TResRec> Rows,
                      char DecimalSeparator);

// ---- Help -------------------------------------------------------------------

// The help's description of the input columns: one line with the required
// columns, one with the optional ones, their notes aligned.
std::string BatchInputColumnsHelp();
// The output's column list as the help names it, "status" with its values.
std::string BatchOutputColumnsHelp();

} // namespace normvals
