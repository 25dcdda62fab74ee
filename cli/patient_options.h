// The patient's options of eval and case, read by the strict field rules:
// one reading for every command that takes them.
#pragma once

#include <QCommandLineParser>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/types.h"
#include "present/fields.h"
#include "present/report.h"

namespace normvals {

// The text of a patient option as given (empty when absent).
std::string PatientOptionText(const QCommandLineParser& Parser, TPatientOption Option);

// The decimal separator of --decimal-separator, "." without it; nullopt, with
// the error written as "normvals COMMAND: ...", when the option names none.
std::optional<char> ReadDecimalSeparatorOption(const QCommandLineParser& Parser, std::ostream& Err,
                                               std::string_view Command);

// Reads --sex, --years, --months, --days, --height, --weight, --fixed and,
// with Value, --value into Input (its parameter is left as it is), then
// writes the plausibility warnings. False, with every refused option reported
// as "normvals COMMAND: ...", when an option breaks the field rules.
bool ReadPatientOptions(const QCommandLineParser& Parser, char DecimalSeparator, bool Value,
                        std::ostream& Err, std::string_view Command, TPatientInput& Input);

// The texts of the years, months, days, height and weight options (and, with
// Value, of --value) as given, for the document's header.
TReportFields TypedReportFields(const QCommandLineParser& Parser, bool Value);

} // namespace normvals
