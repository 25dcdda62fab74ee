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

#include "present/fhir.h"
#include "present/pass.h"
#include "present/report.h"
#include "present/rows.h"
#include "report/word_document.h"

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

// Reads --sex, --years, --months, --days, --height, --weight, --fixed and,
// with Value, --value strictly into Input (its parameter is left as it is),
// every refusal on Err, then the plausibility warnings on Err. False when the
// command line is refused.
bool ReadPatientOptions(const QCommandLineParser& Parser, std::string_view Command,
                        char DecimalSeparator, bool Value, std::ostream& Err, TPatientInput& Input);

// The texts of the years, months, days, height and weight options (and, with
// Value, of --value) as given, for the document's header.
TTypedFields TypedFields(const QCommandLineParser& Parser, bool Value);

// --case-id TEXT and --examiner TEXT of eval and case: the case (autopsy)
// number and the examiner that head the document written with --docx.
QList<QCommandLineOption> DocumentHeadingOptions();

// Reads --case-id and --examiner into Fields. Refused (false, the reason on
// Err after "normvals COMMAND: "): either without --docx, where no document
// would show it, or with an empty text or a text holding a control character.
bool ReadDocumentHeading(const QCommandLineParser& Parser, std::string_view Command,
                         TTypedFields& Fields, std::ostream& Err);

// Reads --subject into Options.Subject. Refused (false, the reason on Err
// after "normvals COMMAND: "): without Fhir (another format), or a text that
// is not a FHIR id.
bool ReadFhirSubject(const QCommandLineParser& Parser, std::string_view Command, bool Fhir,
                     TFhirOptions& Options, std::ostream& Err);

// --format, --subject, --decimal-separator, the command's own options
// (BeforeDocx), --docx (its help DocxHelp), --chart (the picture of
// ChartWhat), --case-id and --examiner: the output options of eval and case,
// in the order the help lists them.
QList<QCommandLineOption> OutputCommandOptions(const QString& DocxHelp, const char* ChartWhat,
                                               const QList<QCommandLineOption>& BeforeDocx = {});

struct TOutputOptions {
    std::string Format = "table"; // table, json, csv or fhir
    TFhirOptions Fhir;            // --subject, with the fhir format only
    char Separator = DefaultDecimalSeparator;
};

// Reads the output options in that order (--chart by ChartMayGoTo), the
// document's heading into Typed;
// nullopt, the reason on Err after "normvals COMMAND: ", when one is refused.
std::optional<TOutputOptions> ReadOutputOptions(const QCommandLineParser& Parser,
                                                std::string_view Command, TTypedFields& Typed,
                                                std::ostream& Err);

// Writes the document built (Bytes, or why not: BuildError) to --docx: 0 when
// written, else the command's exit status (WriteFailureStatus), the reason on
// Err.
int WriteDocxOption(const QCommandLineParser& Parser, std::string_view Command,
                    const std::string& Bytes, const std::string& BuildError, std::ostream& Err);

// How eval and case write their --docx: a document on the page of the user's
// locale, written by "normvals VERSION" now.
TWordOptions DocxOptions();

// Saves a built document at Path through the atomic writer; false with Error
// set when it was not built (BuildError) or could not be written.
bool SaveDocument(const QString& Path, const std::string& Bytes, const std::string& BuildError,
                  QString& Error, std::string* NotKept = nullptr, int* ErrorNumber = nullptr);

// The exit status of a command whose file could not be written: 2 for a
// limit of the system's resources, 1 for anything else.
int WriteFailureStatus(int ErrorNumber);

// The patient read strictly and evaluated, the pass of Typed (the options'
// texts as given): the parameter, sex and numbers checked (every refusal on
// Err), plausibility warnings on Err, and a result that is not finite refused.
// nullopt when the command line is refused (exit 2).
std::optional<TPass> ReadPatientPass(const QCommandLineParser& Parser, std::string_view Command,
                                     char DecimalSeparator, const TTypedFields& Typed,
                                     std::ostream& Err);

} // namespace normvals
