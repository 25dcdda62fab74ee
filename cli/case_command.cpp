#include "cli/case_command.h"

#include <QCommandLineParser>
#include <QLocale>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "chart/heart_charts.h"
#include "cli/command.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/patient_args.h"
#include "files/save_file.h"
#include "norms/parameters.h"
#include "present/case.h"
#include "present/fields.h"
#include "report/word_document.h"

namespace normvals {
namespace {

std::string CaseHelpTail() {
    return "\nParameters (index or name):\n" + ParameterListHelp() + R"(
Each measured parameter is evaluated exactly as eval evaluates it with that
--parameter and --value; the parameters come out in the order above, whatever
the order of the --measure options. A parameter may be measured once. A row's
value lies outside the normal limits when |Z| > 2; each parameter says in how
many of its rows with a Z-score that is so.

An absent or empty field counts as 0; a value that does not parse or is
negative is an error. Whole numbers take decimal digits only.

JSON: {"input":{...}, "bsa":{...}, "parameters":[{"parameter", "parameter_text",
"value", "outside_limits", "with_z", "rows":[eval's rows]}]}. CSV: eval's
columns after "parameter" (index) and "value"; a parameter without norms has
one line with empty row fields.

Examples:
  normvals case --years 45 --height 175 --weight 80 --measure aortic-valve=20 --measure heart-mass=420
  normvals case --years 60 --height 170 --weight 75 --fixed --measure 0=21 --measure 5=14 --format json
  normvals case --years 45 --height 175 --weight 80 --measure lv-wall=13 --docx heart.docx
  normvals case --years 45 --height 175 --weight 80 --measure aortic-valve=29 --measure heart-mass=620 --chart profile.svg
)";
}

bool WriteDocx(const TTypedFields& Typed, const std::array<std::string, ParameterCount>& Values,
               const TCaseEvaluation& E, char Sep, const QString& Path, QString& Error,
               std::string& NotKept, int& ErrorNumber) {
    const TCaseReport report = MakeCaseReport(Typed, Values, E, Sep);
    std::string error;
    const std::string bytes = CaseWordDocumentBytes(report, DocxOptions(), &error);
    return SaveDocument(Path, bytes, error, Error, &NotKept, &ErrorNumber);
}

} // namespace

int RunCase(const QStringList& Args, std::ostream& Out, std::ostream& Err) {
    QCommandLineParser p;
    p.setApplicationDescription("Normal values, Z-scores and percentages of norm for one patient "
                                "and every measured parameter of the heart.");
    p.addHelpOption();
    // The patient's options of eval; the parameters and their values come
    // with --measure.
    QList<QCommandLineOption> options;
    for (const TOptionDef& o : PatientOptions)
        if (o.Name != PatientOptionDef(poParameter).Name &&
            o.Name != PatientOptionDef(poValue).Name)
            options << QtOption(o);
    options << QCommandLineOption("format", "Output: table (default), json or csv.",
                                  "table|json|csv")
            << QtOption(DecimalSeparatorOption)
            << QCommandLineOption("docx",
                                  "Also write the result as a word-processor document (patient "
                                  "header once, then each parameter's line and table) to FILE, "
                                  "replacing it.",
                                  "FILE")
            << ChartFileOption("the Z-score profile (every dataset's Z-score of every "
                               "measured parameter)");
    options << DocumentHeadingOptions();
    const QCommandLineOption measure = QtOption(MeasureOption);
    p.addOptions(options);
    p.addOption(measure);
    if (const std::optional<int> code =
            StartCommand(p, Args, {"case", &options, CaseHelpTail}, Out, Err))
        return *code;
    std::string format = "table";
    if (p.isSet("format") && !ParseFormat(p.value("format"), {"table", "json", "csv"}, format)) {
        Err << "normvals case: unknown format " << QuotedForMessage(ToStd(p.value("format")))
            << " (table, json or csv)\n";
        return 2;
    }
    const std::optional<char> separator = ReadSeparatorOption(p, "case", Err);
    if (!separator)
        return 2;
    const char sep = *separator;
    if (p.isSet("docx") && p.value("docx").isEmpty()) {
        Err << "normvals case: --docx needs a file name\n";
        return 2;
    }
    TTypedFields typed = TypedFields(p, false);
    if (!DocumentMayGoTo(p, "case", Err) || !ChartMayGoTo(p, "case", Err) ||
        !ReadDocumentHeading(p, "case", typed, Err))
        return 2;

    // Every --measure, each parameter once.
    const QStringList measures = p.values(measure);
    if (measures.isEmpty()) {
        Err << "normvals case: --" << MeasureOption.Name
            << " is required (PARAM=VALUE, at least once; see --help)\n";
        return 2;
    }
    TCase c;
    std::array<std::string, ParameterCount> valueTexts;
    bool ok = true;
    for (const QString& m : measures) {
        const std::string text = ToStd(m);
        const TMeasureField f = ReadMeasureStrictly(text, sep);
        if (f.Problem != TMeasureProblem::None) {
            Err << "normvals case: --" << MeasureOption.Name << " "
                << MeasureProblemText(f, text, sep) << "\n";
            ok = false;
            continue;
        }
        const auto i = static_cast<std::size_t>(f.ParamIndex);
        if (c.Values[i]) {
            Err << "normvals case: --" << MeasureOption.Name << " gives " << Parameters[i].Name
                << " more than once\n";
            ok = false;
            continue;
        }
        c.Values[i] = f.Value;
        valueTexts[i] = std::string(f.ValueText);
    }
    if (!ok)
        return 2;
    if (!ReadPatientOptions(p, "case", sep, false, Err, c.Patient))
        return 2;

    const TCaseEvaluation e = EvaluateCase(c);
    if (const std::string problem = CaseNonFiniteProblem(e); !problem.empty()) {
        Err << "normvals case: " << problem << "\n";
        return 2;
    }
    if (p.isSet("docx")) {
        // A failed write is an error of the environment, not of the command line.
        QString error;
        std::string notKept;
        int errorNumber = 0;
        if (!WriteDocx(typed, valueTexts, e, sep, p.value("docx"), error, notKept, errorNumber)) {
            Err << "normvals case: cannot write the document \""
                << FileNameForMessage(FileNameBytes(p.value("docx"))) << "\": " << ToStd(error)
                << "\n";
            return WriteFailureStatus(errorNumber);
        }
        WarnNotKept(Err, "case", FileNameBytes(p.value("docx")), notKept);
    }
    if (p.isSet("chart")) {
        const std::vector<TPass> passes = CasePasses(typed, valueTexts, e, sep);
        if (const int code = WriteChartFile(p, "case", ProfileSvg(passes), Err); code != 0)
            return code;
    }
    if (format == "json")
        Out << FormatCaseJson(e, sep);
    else if (format == "csv")
        Out << FormatCaseCsv(e, sep);
    else
        Out << FormatCaseTable(e, sep);
    return 0;
}

} // namespace normvals
