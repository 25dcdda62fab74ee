/*
 * Turns the shared patient and output option tables into Qt options and reads them strictly, each
 * message starting with "normvals COMMAND: ". ReadPatientPass ends the chain. It checks
 * --parameter, reads sex, age, size and value through ReadPatientOptions, evaluates with
 * EvaluatePatient and wraps the result with PassOf. ReadOutputOptions reads format, FHIR subject,
 * decimal separator, the --docx name, the file targets and the document heading in that order, and
 * stops at the first refusal. A document goes out through WriteDocxOption, SaveDocument and
 * SaveFileAtomically, and WriteFailureStatus picks the exit status when that fails.
 */
#include "cli/patient_args.h"

#include <QLocale>

#include <algorithm>
#include <ctime>

#include "cli/command.h"
#include "cli/options.h"
#include "core/text.h"
#include "files/save_file.h"
#include "norms/parameters.h"
#include "present/fields.h"
#include "text/label_text.h"

namespace normvals {

// Each entry of PatientOptions becomes one Qt option. Only the parameter option is marked
// required, which changes its help text through OptionHelpText.
QList<QCommandLineOption> PatientCommandOptions() {
    QList<QCommandLineOption> options;
    for (const TOptionDef& o : PatientOptions)
        options << QtOption(o, o.Name == PatientOptionDef(poParameter).Name);
    return options;
}

// Lays the parameters out in 3 rows, with parameter i in row i % 3 and column i / 3. For example,
// 0, 3 and 6 share the first line, and 4 goes in the second line, second column.
std::string ParameterListHelp() {
    constexpr int Rows = 3;
    std::size_t width = 0;
    for (int i = 0; i < ParameterCount; ++i)
        width = std::max(width, Parameters[static_cast<std::size_t>(i)].Name.size() + 2);
    // Each column is the widest name plus 4 characters, shared by the index, its space and the gap
    // to the next column.
    width += 2;
    std::string s;
    for (int r = 0; r < Rows; ++r) {
        std::string line;
        for (int i = r; i < ParameterCount; i += Rows) {
            // Pads the line with spaces to the column's start: 2 for the first column, then one
            // more width for each column after it.
            line.resize(2 + static_cast<std::size_t>(i / Rows) * width, ' ');
            line +=
                std::to_string(i) + " " + std::string(Parameters[static_cast<std::size_t>(i)].Name);
        }
        s += line + "\n";
    }
    return s;
}

std::string PatientOptionText(const QCommandLineParser& p, TPatientOption Option) {
    return ToStd(p.value(FromView(PatientOptionDef(Option).Name)));
}

std::optional<char> ReadSeparatorOption(const QCommandLineParser& p, std::string_view Command,
                                        std::ostream& Err) {
    // An absent option gives the default without any message.
    if (!p.isSet(FromView(DecimalSeparatorOption.Name)))
        return DefaultDecimalSeparator;
    // The argument's bytes: a byte that is not UTF-8 must not turn into "?".
    const std::string text = FileNameBytes(p.value(FromView(DecimalSeparatorOption.Name)));
    const std::optional<char> s = DecimalSeparatorFromText(text);
    // Only the message is written here; the caller acts on the nullopt.
    if (!s)
        Err << "normvals " << Command << ": --" << DecimalSeparatorOption.Name << " "
            << DecimalSeparatorRuleText << " (given: " << QuotedForMessage(text) << ")\n";
    return s;
}

// Sex is checked first and refuses at once. The numbers are then all read even after one fails, so
// every bad field is reported in one run. Warnings come only when every field read.
bool ReadPatientOptions(const QCommandLineParser& p, std::string_view Command, char sep, bool Value,
                        std::ostream& Err, TPatientInput& in) {
    const std::string prefix = "normvals " + std::string(Command) + ": ";
    in.Fixed = p.isSet(FromView(PatientOptionDef(poFixed).Name));
    // An empty --sex reads as "M", like M, F, m and f.
    const std::optional<std::string_view> sex = SexCodeFromText(PatientOptionText(p, poSex));
    if (!sex) {
        Err << prefix << "--sex takes M or F, not " << QuotedForMessage(PatientOptionText(p, poSex))
            << "\n";
        return false;
    }
    in.Sex = *sex;

    bool ok = true;
    // Writes one refusal line and clears ok; TFieldProblem::None writes nothing.
    auto report = [&](TPatientOption Option, const std::string& Text, TFieldProblem Problem) {
        if (Problem == TFieldProblem::None)
            return;
        std::string line = prefix + "--" + std::string(PatientOptionDef(Option).Name) + " ";
        AppendQuotedForMessage(line, Text);
        AppendFieldProblem(line, Problem, sep);
        Err << line << "\n";
        ok = false;
    };
    auto integer = [&](TPatientOption Option) {
        const std::string text = PatientOptionText(p, Option);
        const TWholeField f = ReadWholeStrictly(text);
        report(Option, text, f.Problem);
        return f.Value;
    };
    auto real = [&](TPatientOption Option) {
        const std::string text = PatientOptionText(p, Option);
        const TRealField f = ReadRealStrictly(text, sep);
        report(Option, text, f.Problem);
        return f.Value;
    };
    const std::int32_t years = integer(poYears);
    const std::int32_t months = integer(poMonths);
    const std::int32_t days = integer(poDays);
    in.Age = AgeFromParts(years, months, days);
    in.Height = real(poHeight);
    in.Weight = real(poWeight);
    // Without Value, in.Value is left as it was.
    if (Value)
        in.Value = real(poValue);
    if (!ok)
        return false;
    // Works from the texts, not the numbers read, since an absent field reads as 0.
    const bool ageGiven = AgeGiven(PatientOptionText(p, poYears), PatientOptionText(p, poMonths),
                                   PatientOptionText(p, poDays));
    for (const std::string& w : PlausibilityWarnings(in, ageGiven, sep))
        Err << prefix << "warning: " << w << "\n";

    return true;
}

// TypedTextOf gives the member that holds each option's text. --value is copied only with Value.
TTypedFields TypedFields(const QCommandLineParser& p, bool Value) {
    TTypedFields typed;
    for (const TPatientOption o : {poYears, poMonths, poDays, poHeight, poWeight, poValue})
        if (o != poValue || Value)
            typed.*TypedTextOf(o) = PatientOptionText(p, o);
    return typed;
}

namespace {

// One heading option: its name, its help, the member of TTypedFields that takes its text, and the
// kind its text is checked as.
struct THeadingOption {
    const char* Name;
    const char* Description;
    std::string TTypedFields::*Field;
    TLabelKind Kind;
};

// The table drives both registering these options and reading them.
constexpr THeadingOption HeadingOptions[] = {
    {"case-id",
     "The case (autopsy) number that heads the document and its every page (with --docx); at "
     "most 64 characters.",
     &TTypedFields::CaseId, TLabelKind::CaseNumber},
    {"examiner",
     "The examiner named at the head of the document (with --docx); at most 100 "
     "characters.",
     &TTypedFields::Examiner, TLabelKind::Examiner},
};

} // namespace

QList<QCommandLineOption> DocumentHeadingOptions() {
    QList<QCommandLineOption> options;
    for (const THeadingOption& o : HeadingOptions)
        options << QCommandLineOption(o.Name, o.Description, "TEXT");
    return options;
}

// Every heading option given is checked, and the loop continues after a refusal, so both options
// can be reported in one run. A valid text is still refused without --docx.
bool ReadDocumentHeading(const QCommandLineParser& Parser, std::string_view Command,
                         TTypedFields& Fields, std::ostream& Err) {
    const std::string prefix = "normvals " + std::string(Command) + ": ";
    bool ok = true;
    for (const THeadingOption& o : HeadingOptions) {
        if (!Parser.isSet(o.Name))
            continue;
        const std::string text = ToStd(Parser.value(o.Name));
        if (!Parser.isSet("docx")) {
            Err << prefix << "--" << o.Name << " needs --docx (it heads the document)\n";
            ok = false;
        } else if (const TLabelCheck c = CheckLabel(text, o.Kind);
                   c.Problem != TLabelProblem::None) {
            Err << prefix << "--" << o.Name << ": " << LabelProblemText(c, o.Kind) << "\n";
            ok = false;
        } else {
            // Blank means absent.
            Fields.*o.Field = c.Text;
        }
    }
    return ok;
}

// An absent --subject leaves Options as they are. Otherwise the format is checked before the id,
// so a wrong format is the reason given even for a text that is not a valid id.
bool ReadFhirSubject(const QCommandLineParser& Parser, std::string_view Command, bool Fhir,
                     TFhirOptions& Options, std::ostream& Err) {
    const QString name = FromView(FhirSubjectOption.Name);
    if (!Parser.isSet(name))
        return true;
    const std::string text = ToStd(Parser.value(name));
    const std::string prefix =
        "normvals " + std::string(Command) + ": --" + std::string(FhirSubjectOption.Name);
    if (!Fhir) {
        Err << prefix << " needs --format fhir (it names the patient of the FHIR output)\n";
        return false;
    }
    if (!FhirIdValid(text)) {
        Err << prefix << " " << QuotedForMessage(text)
            << " is not a FHIR id (1 to 64 letters, digits, \"-\" and \".\")\n";
        return false;
    }
    Options.Subject = text;
    return true;
}

// The options are added in the order the help lists them, with the command's own options just
// before --docx.
QList<QCommandLineOption> OutputCommandOptions(const QString& DocxHelp, const char* ChartWhat,
                                               const QList<QCommandLineOption>& BeforeDocx) {
    QList<QCommandLineOption> options;
    options << QCommandLineOption("format",
                                  "Output: table (default), json, csv or fhir (an HL7 FHIR R4 "
                                  "Bundle of Observations).",
                                  "table|json|csv|fhir")
            << QtOption(FhirSubjectOption) << QtOption(DecimalSeparatorOption);
    options << BeforeDocx;
    options << QCommandLineOption("docx", DocxHelp, "FILE") << ChartFileOption(ChartWhat);
    options << DocumentHeadingOptions();
    return options;
}

// The format stays "table" when absent. It is read first because --subject needs to know whether
// it is fhir.
std::optional<TOutputOptions> ReadOutputOptions(const QCommandLineParser& p,
                                                std::string_view Command, TTypedFields& Typed,
                                                std::ostream& Err) {
    const std::string prefix = "normvals " + std::string(Command) + ": ";
    TOutputOptions o;
    if (p.isSet("format") &&
        !ParseFormat(p.value("format"), {"table", "json", "csv", "fhir"}, o.Format)) {
        Err << prefix << "unknown format " << QuotedForMessage(ToStd(p.value("format")))
            << " (table, json, csv or fhir)\n";
        return std::nullopt;
    }
    if (!ReadFhirSubject(p, Command, o.Format == "fhir", o.Fhir, Err))
        return std::nullopt;
    const std::optional<char> sep = ReadSeparatorOption(p, Command, Err);
    if (!sep)
        return std::nullopt;
    o.Separator = *sep;
    // An empty --docx name is refused here, before DocumentMayGoTo looks at the target.
    if (p.isSet("docx") && p.value("docx").isEmpty()) {
        Err << prefix << "--docx needs a file name\n";
        return std::nullopt;
    }
    // The heading is read last, after the document target has been accepted.
    if (!DocumentMayGoTo(p, Command, Err) || !ChartMayGoTo(p, Command, Err) ||
        !ReadDocumentHeading(p, Command, Typed, Err))
        return std::nullopt;
    return o;
}

int WriteDocxOption(const QCommandLineParser& p, std::string_view Command, const std::string& Bytes,
                    const std::string& BuildError, std::ostream& Err) {
    // A failed write is an error of the environment, not of the command line.
    const QString path = p.value("docx");
    QString error;
    std::string notKept;
    int errorNumber = 0;
    if (!SaveDocument(path, Bytes, BuildError, error, &notKept, &errorNumber)) {
        Err << "normvals " << Command << ": cannot write the document \""
            << FileNameForMessage(FileNameBytes(path)) << "\": " << ToStd(error) << "\n";
        // The error number from the writer decides between 1 and 2.
        return WriteFailureStatus(errorNumber);
    }
    // Reached only after a successful save; notKept, as filled by the writer, goes to WarnNotKept.
    WarnNotKept(Err, Command, FileNameBytes(path), notKept);
    return 0;
}

// For example, ResourceLimitError true gives 2, and any other failure gives 1.
int WriteFailureStatus(int ErrorNumber) {
    return ResourceLimitError(ErrorNumber) ? 2 : 1;
}

bool SaveDocument(const QString& Path, const std::string& Bytes, const std::string& BuildError,
                  QString& Error, std::string* NotKept, int* ErrorNumber) {
    // Empty bytes mean the document was not built. The build error becomes Error, and
    // SaveFileAtomically is never called.
    if (Bytes.empty()) {
        Error = QString::fromStdString(BuildError);
        return false;
    }
    return SaveFileAtomically(Path, QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())),
                              Error, NotKept, ErrorNumber);
}

TWordOptions DocxOptions() {
    TWordOptions o;
    // The page size comes from the system locale's measurement system: US imperial gives
    // PageSizeFor(true).
    o.Page = PageSizeFor(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem);
    o.Program = "normvals " NORMVALS_VERSION;
    // The export time is the current time, taken when the options are made.
    o.Exported = std::time(nullptr);
    return o;
}

std::optional<TPass> ReadPatientPass(const QCommandLineParser& p, std::string_view Command,
                                     char sep, const TTypedFields& Typed, std::ostream& Err) {
    const std::string prefix = "normvals " + std::string(Command) + ": ";
    // Checked here, so the message can list the choices in ParameterChoices.
    if (!p.isSet("parameter")) {
        Err << prefix << "--parameter is required (" << ParameterChoices << ")\n";
        return std::nullopt;
    }
    const std::optional<int> param = ParameterFromText(PatientOptionText(p, poParameter));
    if (!param) {
        Err << prefix << "unknown parameter " << QuotedForMessage(PatientOptionText(p, poParameter))
            << " (" << ParameterChoices << ")\n";
        return std::nullopt;
    }

    TPatientInput in;
    in.ParamIndex = *param;
    // Value is true, so --value is read as well.
    if (!ReadPatientOptions(p, Command, sep, true, Err, in))
        return std::nullopt;

    // PassOf can report a problem, such as a result that is not finite. That refuses the whole
    // command line.
    TPass pass = PassOf(Typed, EvaluatePatient(in), sep);
    if (!pass.Problem.empty()) {
        Err << prefix << pass.Problem << "\n";
        return std::nullopt;
    }
    return pass;
}

} // namespace normvals
