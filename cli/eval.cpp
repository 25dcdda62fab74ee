/*
 * RunEval runs the eval subcommand. It registers the patient options, the output options and the
 * --at-z/--at-percentile pair on one Qt parser, and lets StartCommand end the run early. It then
 * reads the output options, the value points and the patient pass in that order, and the first
 * refusal returns status 2. The points are put into the pass's evaluation before anything is
 * written, so the document, the chart and the text output all get the same pass. The document and
 * chart files are written before the text goes to Out, so a failure writing either leaves Out
 * empty.
 */
#include "cli/eval.h"

#include <QCommandLineParser>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "chart/heart_charts.h"
#include "cli/command.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/patient_args.h"
#include "core/text.h"
#include "files/save_file.h"
#include "norms/parameters.h"
#include "present/fhir.h"
#include "present/fields.h"
#include "present/report.h"
#include "present/rows.h"
#include "report/word_document.h"
#include "text/message_text.h"

namespace normvals {
namespace {

// The help shown after the options: the parameter list from ParameterListHelp, then the rules for
// fields and the examples.
std::string EvalHelpTail() {
    return "\nParameters (index or name):\n" + ParameterListHelp() + R"(
An absent or empty field counts as 0; a value that does not parse or is
negative is an error. Whole numbers take decimal digits only.

Examples:
  normvals eval --parameter aortic-valve --years 45 --sex M --height 175 --weight 80 --value 20
  normvals eval --parameter 0 --years 45 --height 175 --weight 80 --fixed --format csv
  normvals eval --parameter mitral-valve --years 1 --months 6 --height 80,5 --decimal-separator ,
  normvals eval --parameter 0 --years 45 --height 175 --weight 80 --value 20 --docx result.docx
  normvals eval --parameter lv-wall --years 45 --height 175 --weight 80 --value 14 --chart compared.svg
  normvals eval --parameter heart-mass --years 45 --height 175 --weight 80 --at-z -2,2,3
)";
}

// The points of --at-z or --at-percentile: numbers separated by commas (by
// semicolons with the decimal comma); nullopt after a message for a list that
// does not read.
std::optional<TValuePoints> ReadValuePoints(const QCommandLineParser& p, char Sep,
                                            std::ostream& Err) {
    TValuePoints at;
    if (p.isSet("at-z") && p.isSet("at-percentile")) {
        Err << "normvals eval: give --at-z or --at-percentile, not both\n";
        return std::nullopt;
    }
    // With neither option the points stay as default-constructed.
    if (!p.isSet("at-z") && !p.isSet("at-percentile"))
        return at;
    at.Percentiles = p.isSet("at-percentile");
    const char* option = at.Percentiles ? "--at-percentile" : "--at-z";
    const std::string list = ToStd(p.value(at.Percentiles ? "at-percentile" : "at-z"));
    // The list splits on the character that is not the decimal separator. With "," as separator,
    // "2,5;3" reads as 2.5 and 3; with ".", "-2,2,3" reads as -2, 2 and 3.
    const char between = Sep == ',' ? ';' : ',';
    constexpr std::size_t MaxPoints = 32;
    std::size_t start = 0;
    while (true) {
        // For the last item find returns npos, and min turns it into the list's size. The substr
        // then takes the rest of the text, and the test below ends the loop.
        const std::size_t end = std::min(list.find(between, start), list.size());
        const std::string item = list.substr(start, end - start);
        const std::optional<double> v = TryParseReal(TrimText(item), Sep);
        // Percentiles must lie strictly between 0 and 100, so 0 and 100 are refused and 2.5 is
        // accepted. Z-scores only need to be finite.
        const bool ok = v && std::isfinite(*v) && (!at.Percentiles || (*v > 0 && *v < 100));
        if (!ok) {
            Err << "normvals eval: " << option << ": " << QuotedForMessage(item)
                << (at.Percentiles ? " is not a percentile above 0 and below 100"
                                   : " is not a Z-score (a finite number)")
                << " (points separated by \"" << between << "\")\n";
            return std::nullopt;
        }
        at.Points.push_back(*v);
        // The check comes after the push, so 32 points pass and the 33rd is refused.
        if (at.Points.size() > MaxPoints) {
            Err << "normvals eval: " << option << ": more than " << MaxPoints << " points\n";
            return std::nullopt;
        }
        if (end == list.size())
            break;
        // Skips the splitting character itself.
        start = end + 1;
    }
    return at;
}

} // namespace

int RunEval(const QStringList& Args, std::ostream& Out, std::ostream& Err) {
    QCommandLineParser p;
    p.setApplicationDescription("Normal values (M \u00b1 SD), Z-score and percentage of norm for "
                                "one patient and one measured parameter.");
    p.addHelpOption();
    QList<QCommandLineOption> options = PatientCommandOptions();
    options << OutputCommandOptions(
        "Also write the result as a word-processor document (patient header and table) to FILE, "
        "replacing it.",
        "the datasets compared (each row's M \u00b1 2 SD, M and the measured value)",
        {QCommandLineOption("at-z",
                            "Also give each row's value at these Z-scores (M + Z SD), "
                            "separated by commas (semicolons with the decimal comma).",
                            "Z,..."),
         QCommandLineOption("at-percentile",
                            "Also give each row's value at these percentiles (above 0 "
                            "and below 100), listed as for --at-z.",
                            "P,...")});
    p.addOptions(options);
    // A status from StartCommand ends the run with it; nullopt goes on to read the options.
    if (const std::optional<int> code =
            StartCommand(p, Args, {"eval", &options, EvalHelpTail}, Out, Err))
        return *code;
    // With true, the text of --value is kept too. ReadOutputOptions adds the document heading to
    // these fields before ReadPatientPass builds the pass from them, so this order matters.
    TTypedFields typed = TypedFields(p, true);
    const std::optional<TOutputOptions> output = ReadOutputOptions(p, "eval", typed, Err);
    if (!output)
        return 2;
    const std::string& format = output->Format;
    const char sep = output->Separator;
    // The points need the separator from the output options, so those must be read first.
    const std::optional<TValuePoints> at = ReadValuePoints(p, sep, Err);
    if (!at)
        return 2;
    std::optional<TPass> pass = ReadPatientPass(p, "eval", sep, typed, Err);
    if (!pass)
        return 2;
    // ReadPatientPass evaluates without the points, so they are attached to the finished pass
    // here.
    pass->Evaluation.At = *at;
    const TEvaluation& e = pass->Evaluation;
    if (p.isSet("docx")) {
        // The document the window's export would make for the same inputs.
        std::string error;
        // Empty bytes mean the document could not be built. The reason in error then reaches the
        // message through WriteDocxOption.
        const std::string bytes = WordDocumentBytes(MakeReport(*pass), DocxOptions(), &error);
        if (const int status = WriteDocxOption(p, "eval", bytes, error, Err))
            return status;
    }
    // The chart comes after the document, so a failed document write also means no chart is
    // written.
    if (p.isSet("chart"))
        if (const int code = WriteChartFile(p, "eval", ComparisonSvg(*pass), Err); code != 0)
            return code;
    // ReadOutputOptions allows only these four names, and table, the default, is the last branch.
    if (format == "json")
        Out << FormatEvaluationJson(e, sep);
    else if (format == "csv")
        Out << FormatEvaluationCsv(e, sep);
    else if (format == "fhir")
        Out << FormatEvaluationFhir(e, output->Fhir, sep);
    else
        Out << FormatEvaluationTable(e, sep);
    return 0;
}

} // namespace normvals
