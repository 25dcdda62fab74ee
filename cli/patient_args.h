// The patient's options shared by eval and chart: registering them, the help
// on parameters, and reading them strictly into an evaluation.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "present/rows.h"

namespace normvals {

// The patient options, --parameter required (--decimal-separator is
// QtOption(DecimalSeparatorOption)).
QList<QCommandLineOption> PatientCommandOptions();

// The parameters by index and name, in as many columns as the help shows.
std::string ParameterListHelp();

// The text of a patient option as given (empty when absent).
std::string PatientOptionText(const QCommandLineParser& Parser, TPatientOption Option);

// The decimal separator the command line names (default "."); nullopt, with
// the reason on Err after "normvals COMMAND: ", when it is refused.
std::optional<char> ReadSeparatorOption(const QCommandLineParser& Parser, std::string_view Command,
                                        std::ostream& Err);

// The patient read strictly and evaluated: the parameter, sex and numbers
// checked (every refusal on Err), plausibility warnings on Err, and a result
// that is not finite refused. nullopt when the command line is refused (exit 2).
std::optional<TEvaluation> ReadPatientEvaluation(const QCommandLineParser& Parser,
                                                 std::string_view Command, char DecimalSeparator,
                                                 std::ostream& Err);

} // namespace normvals
