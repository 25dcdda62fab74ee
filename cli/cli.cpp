/*
 * Dispatches the normvals command line by the word in Args[1]. The rest of the arguments go to the
 * chosen command, with a new first element of program name and command, so each command's parser
 * and messages carry that name. The catalogue command and the top-level help and version answers
 * are handled here. RunNormvals wraps the dispatch and afterwards checks that standard output was
 * really written, turning a lost output into exit code 1.
 */
#include "cli/cli.h"

#include <QCommandLineParser>

#include <string>

#include "cli/batch_command.h"
#include "cli/case_command.h"
#include "cli/chart_command.h"
#include "cli/command.h"
#include "cli/eval.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/std_streams.h"
#include "present/provenance.h"
#include "present/rows.h"

namespace normvals {
namespace {

// Printed on Out for help, and on Err after the message for a missing command.
constexpr const char* Usage = R"(Usage: normvals <command> [options]

Commands:
  eval        normal values for one patient and one measured parameter
  case        normal values for one patient and every measured parameter
  batch       normal values for every case of a CSV file
  catalogue   every normative dataset, in display order
  chart       the chart of one row of eval as an SVG picture

Run "normvals <command> --help" for the options of a command.

Examples:
  normvals eval --parameter aortic-valve --years 45 --sex M --height 175 --weight 80 --value 20
  normvals eval --parameter heart-mass --years 45 --height 175 --weight 70 --fixed --format json
  normvals case --years 45 --height 175 --weight 80 --measure aortic-valve=20 --measure lv-wall=13
  normvals batch cases.csv -o results.csv
  normvals catalogue --format json
  normvals chart --row 0 --parameter aortic-valve --years 45 --height 175 --weight 80 --value 20 -o capps.svg
)";

// Prints every dataset as a table or as JSON; its only option is --format.
int RunCatalogue(const QStringList& Args, std::ostream& Out, std::ostream& Err) {
    QCommandLineParser p;
    p.setApplicationDescription("Every normative dataset, in display order.");
    p.addHelpOption();
    const QList<QCommandLineOption> options = {
        {"format", "Output: table (default) or json.", "table|json"}};
    p.addOptions(options);
    // No help tail is given, so --help prints only the parser's help.
    if (const std::optional<int> code =
            StartCommand(p, Args, {"catalogue", &options, {}}, Out, Err))
        return *code;
    std::string format = "table";
    // The format stays "table" when --format is absent; a value ParseFormat does not accept among
    // table and json is a usage error.
    if (p.isSet("format") && !ParseFormat(p.value("format"), {"table", "json"}, format)) {
        Err << "normvals catalogue: unknown format " << QuotedForMessage(ToStd(p.value("format")))
            << " (table or json)\n";
        return 2;
    }
    Out << (format == "json" ? FormatCatalogueJson() : FormatCatalogueTable());
    return 0;
}

int RunCommand(const QStringList& Args, std::ostream& Out, std::ostream& Err) {
    // A missing command word becomes an empty string, which falls through to "a command is
    // required".
    const QString command = Args.size() > 1 ? Args[1] : QString();
    QStringList rest = Args.mid(2);
    // E.g. {"normvals","eval","--value","20"} becomes {"normvals eval","--value","20"}; Args.value
    // supplies "normvals" when Args is empty.
    rest.prepend(Args.value(0, "normvals") + " " + command);
    if (command == "eval")
        return RunEval(rest, Out, Err);
    if (command == "case")
        return RunCase(rest, Out, Err);
    if (command == "batch")
        return RunBatch(rest, Out, Err);
    if (command == "catalogue")
        return RunCatalogue(rest, Out, Err);
    if (command == "chart")
        return RunChart(rest, Out, Err);
    // Help and version are matched only as the command word, so "normvals eval --help" reaches
    // eval's own help.
    if (command == "--help" || command == "-h" || command == "help") {
        Out << Usage;
        return 0;
    }
    if (command == "--version" || command == "-v") {
        Out << ProgramText() << "\n" << DataVersionText() << "\n";
        return 0;
    }
    if (command.isEmpty())
        Err << "normvals: a command is required\n" << Usage;
    else
        Err << "normvals: unknown command " << QuotedForMessage(ToStd(command))
            << " (eval, case, batch, catalogue or chart; see normvals --help)\n";
    return 2;
}

} // namespace

int RunNormvals(const QStringList& Args, std::ostream& Out, std::ostream& Err) {
    const int code = RunCommand(Args, Out, Err);
    // Whatever the command, its output must have reached standard output (a
    // full disk, a closed descriptor). The batch checks its own (exit 2).
    if (const std::string why = FinishOutput(Out); !why.empty() && code != 2) {
        Err << "normvals: cannot write the standard output: " << why << "\n";
        return 1;
    }
    return code;
}

} // namespace normvals
