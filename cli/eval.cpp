#include "cli/eval.h"

#include <QCommandLineParser>
#include <QLocale>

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
#include "present/fields.h"
#include "present/report.h"
#include "present/rows.h"
#include "report/word_document.h"

namespace normvals {
namespace {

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
)";
}

// The document the window's export would make for the same inputs: the field
// texts as given, the read-outs and cell texts as the window shows them.
bool WriteDocx(const TPass& Pass, const QString& Path, QString& Error, std::string& NotKept,
               int& ErrorNumber) {
    const TReport report = MakeReport(Pass);
    std::string error;
    const std::string bytes = WordDocumentBytes(report, DocxOptions(), &error);
    return SaveDocument(Path, bytes, error, Error, &NotKept, &ErrorNumber);
}

} // namespace

int RunEval(const QStringList& Args, std::ostream& Out, std::ostream& Err) {
    QCommandLineParser p;
    p.setApplicationDescription("Normal values (M \u00b1 SD), Z-score and percentage of norm for "
                                "one patient and one measured parameter.");
    p.addHelpOption();
    QList<QCommandLineOption> options = PatientCommandOptions();
    options << QCommandLineOption("format", "Output: table (default), json or csv.",
                                  "table|json|csv")
            << QtOption(DecimalSeparatorOption)
            << QCommandLineOption("docx",
                                  "Also write the result as a word-processor document (patient "
                                  "header and table) to FILE, replacing it.",
                                  "FILE")
            << ChartFileOption("the datasets compared (each row's M \u00b1 2 SD, M and the "
                               "measured value)");
    options << DocumentHeadingOptions();
    p.addOptions(options);
    if (const std::optional<int> code =
            StartCommand(p, Args, {"eval", &options, EvalHelpTail}, Out, Err))
        return *code;
    std::string format = "table";
    if (p.isSet("format") && !ParseFormat(p.value("format"), {"table", "json", "csv"}, format)) {
        Err << "normvals eval: unknown format " << QuotedForMessage(ToStd(p.value("format")))
            << " (table, json or csv)\n";
        return 2;
    }
    const std::optional<char> sepOption = ReadSeparatorOption(p, "eval", Err);
    if (!sepOption)
        return 2;
    const char sep = *sepOption;
    if (p.isSet("docx") && p.value("docx").isEmpty()) {
        Err << "normvals eval: --docx needs a file name\n";
        return 2;
    }
    TTypedFields typed = TypedFields(p, true);
    if (!DocumentMayGoTo(p, "eval", Err) || !ChartMayGoTo(p, "eval", Err) ||
        !ReadDocumentHeading(p, "eval", typed, Err))
        return 2;
    const std::optional<TPass> pass = ReadPatientPass(p, "eval", sep, typed, Err);
    if (!pass)
        return 2;
    const TEvaluation& e = pass->Evaluation;
    if (p.isSet("docx")) {
        // A failed write is an error of the environment, not of the command line.
        QString error;
        std::string notKept;
        int errorNumber = 0;
        if (!WriteDocx(*pass, p.value("docx"), error, notKept, errorNumber)) {
            Err << "normvals eval: cannot write the document \""
                << FileNameForMessage(FileNameBytes(p.value("docx"))) << "\": " << ToStd(error)
                << "\n";
            return WriteFailureStatus(errorNumber);
        }
        WarnNotKept(Err, "eval", FileNameBytes(p.value("docx")), notKept);
    }
    if (p.isSet("chart"))
        if (const int code = WriteChartFile(p, "eval", ComparisonSvg(*pass), Err); code != 0)
            return code;
    if (format == "json")
        Out << FormatEvaluationJson(e, sep);
    else if (format == "csv")
        Out << FormatEvaluationCsv(e, sep);
    else
        Out << FormatEvaluationTable(e, sep);
    return 0;
}

} // namespace normvals
