#include "cli/eval.h"

#include <QCommandLineParser>
#include <QLocale>

#include <optional>
#include <string>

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
)";
}

} // namespace

int RunEval(const QStringList& Args, std::ostream& Out, std::ostream& Err) {
    QCommandLineParser p;
    p.setApplicationDescription("Normal values (M \u00b1 SD), Z-score and percentage of norm for "
                                "one patient and one measured parameter.");
    p.addHelpOption();
    QList<QCommandLineOption> options = PatientCommandOptions();
    options << OutputCommandOptions("Also write the result as a word-processor document (patient "
                                    "header and table) to FILE, replacing it.");
    p.addOptions(options);
    if (const std::optional<int> code =
            StartCommand(p, Args, {"eval", &options, EvalHelpTail}, Out, Err))
        return *code;
    TTypedFields typed = TypedFields(p, true);
    const std::optional<TOutputOptions> output = ReadOutputOptions(p, "eval", typed, Err);
    if (!output)
        return 2;
    const std::string& format = output->Format;
    const char sep = output->Separator;
    const std::optional<TPass> pass = ReadPatientPass(p, "eval", sep, typed, Err);
    if (!pass)
        return 2;
    const TEvaluation& e = pass->Evaluation;
    if (p.isSet("docx")) {
        // The document the window's export would make for the same inputs.
        std::string error;
        const std::string bytes = WordDocumentBytes(MakeReport(*pass), DocxOptions(), &error);
        if (const int status = WriteDocxOption(p, "eval", bytes, error, Err))
            return status;
    }
    if (format == "json")
        Out << FormatEvaluationJson(e, sep);
    else if (format == "csv")
        Out << FormatEvaluationCsv(e, sep);
    else
        Out << FormatEvaluationTable(e, sep);
    return 0;
}

} // namespace normvals
