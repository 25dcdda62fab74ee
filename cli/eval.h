// One patient evaluated for the command line, and its three output formats.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace normvals {

struct TEvaluation {
    TPatientInput Input;
    std::optional<double> DuBois;  // set when weight and height are > 0
    std::optional<double> Haycock; // likewise
    std::vector<TResRec> Rows;
};

TEvaluation EvaluatePatient(const TPatientInput& Input);

std::string FormatEvaluationJson(const TEvaluation& E, char DecimalSeparator);
std::string FormatEvaluationTable(const TEvaluation& E, char DecimalSeparator);
std::string FormatEvaluationCsv(const TEvaluation& E, char DecimalSeparator);

// "M" or "F" for M, F, m, f or an empty text (male, as the window starts);
// nullopt for anything else.
std::optional<std::string_view> SexCodeFromText(std::string_view Text);

// Appends one RFC 4180 field: quoted when it holds a comma, quote, CR or LF.
void AppendCsvField(std::string& out, std::string_view s);

} // namespace normvals
