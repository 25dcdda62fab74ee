/*
 * Runs the chart command, which draws one row of eval's evaluation as an SVG picture. It reads and
 * checks --row, the decimal separator and the output name before the patient is evaluated, so a
 * bad row text or a refused file ends with 2 without evaluating. ReadPatientPass evaluates the
 * patient as eval does, and RowChartSvg draws the chosen row. The SVG goes to Out for "-", which
 * is the default, or is saved atomically to the named file; a failed save returns
 * WriteFailureStatus's code.
 */
#include "cli/chart_command.h"

#include <QCommandLineParser>

#include <sys/stat.h>

#include <optional>
#include <string>

#include "chart/row_chart.h"
#include "cli/command.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/patient_args.h"
#include "core/text.h"
#include "files/save_file.h"
#include "present/fields.h"
#include "present/rows.h"

namespace normvals {
namespace {

std::string ChartHelpTail() {
    return "\nParameters (index or name):\n" + ParameterListHelp() + R"(
The chart shows the norm of the row's dataset across the range of its index
variable (age, height, body mass or a body surface area) for the patient's
sex: M as a line, M ± 1 SD and M ± 2 SD as bands, steps for a table, a curve
for an equation, a flat line for a fixed value; the table interval that gave
the norm, and the measured value at the patient's value of the variable.
Rows are numbered from 0 in the order eval prints them; a row eval would not
print is an error. The patient's fields are read as in eval.

Examples:
  normvals chart --row 0 --parameter aortic-valve --years 45 --height 175 --weight 80 --value 20 -o capps.svg
  normvals chart --row 1 --parameter lv-wall --years 60 --height 175 --weight 80 --value 12 > olivetti.svg
)";
}

} // namespace

int RunChart(const QStringList& Args, std::ostream& Out, std::ostream& Err) {
    QCommandLineParser p;
    p.setApplicationDescription("The chart of one row of eval (the norm across its range with "
                                "the patient's value) as an SVG picture.");
    p.addHelpOption();
    QList<QCommandLineOption> options;
    // --row takes a value but has no default; its absence is refused after parsing.
    options << QCommandLineOption("row", "The row, 0-based, of the rows eval prints (required).",
                                  "N");
    options << PatientCommandOptions();
    options << QtOption(DecimalSeparatorOption)
            << QCommandLineOption({"o", "output"},
                                  "Write the SVG to FILE (a name ending in .svg), replacing it "
                                  "(default: standard output, also for -).",
                                  "FILE");
    p.addOptions(options);
    if (const std::optional<int> code =
            StartCommand(p, Args, {"chart", &options, ChartHelpTail}, Out, Err))
        return *code;
    if (!p.isSet("row")) {
        Err << "normvals chart: --row is required (0 for the first row eval prints)\n";
        return 2;
    }
    const std::string rowText = ToStd(p.value("row"));
    const TWholeField row = ReadWholeStrictly(rowText);
    // Blank text is refused even when the strict read reports no problem, so an empty or all-space
    // --row is never taken as a row number.
    if (row.Problem != TFieldProblem::None || TrimText(rowText).empty()) {
        std::string line = "normvals chart: --row ";
        AppendQuotedForMessage(line, rowText);
        line += " is not a row number (0, 1, 2, ...)";
        Err << line << "\n";
        return 2;
    }
    const std::optional<char> sepOption = ReadSeparatorOption(p, "chart", Err);
    if (!sepOption)
        return 2;
    const char sep = *sepOption;
    // An absent --output means standard output; an explicit empty value is refused just below.
    const QString output = p.isSet("output") ? p.value("output") : QStringLiteral("-");
    if (output.isEmpty()) {
        Err << "normvals chart: --output needs a file name (- for standard output)\n";
        return 2;
    }
    if (output != QLatin1String("-")) {
        // Results use applies because the standard output is free here. The name must also pass
        // SvgOutputName, e.g. chart.png is refused while chart or chart.svg passes.
        std::string why = OutputRefusal(FileNameBytes(output), TOutputUse::Results);
        if (why.empty() && !SvgOutputName(output))
            why = "the chart is an SVG picture: give a name ending in .svg (the window's Save "
                  "chart also writes PNG)";
        if (!why.empty()) {
            Err << "normvals chart: cannot write \"" << FileNameForMessage(FileNameBytes(output))
                << "\": " << why << "\n";
            return 2;
        }
    }
    const std::optional<TPass> pass = ReadPatientPass(p, "chart", sep, TypedFields(p, true), Err);
    if (!pass)
        return 2;
    const TEvaluation& e = pass->Evaluation;
    const auto n = static_cast<std::int64_t>(e.Rows.size());
    // Rows are 0-based, so with n = 3 rows, --row 3 is refused with "3 rows (0 to 2)"; n = 0 and n
    // = 1 get their own wording.
    if (row.Value >= n) {
        Err << "normvals chart: there is no row " << row.Value << ": eval gives "
            << (n == 0   ? std::string("no rows")
                : n == 1 ? std::string("one row (0)")
                         : std::to_string(n) + " rows (0 to " + std::to_string(n - 1) + ")")
            << " for this patient\n";
        return 2;
    }
    const std::string svg = RowChartSvg(e.Rows[static_cast<std::size_t>(row.Value)], e.Input, sep);
    // An empty SVG from RowChartSvg means the row's dataset has no chart, which is a usage error
    // (2), not a write failure.
    if (svg.empty()) {
        Err << "normvals chart: the row's dataset has no chart\n";
        return 2;
    }
    if (output == QLatin1String("-")) {
        Out << svg;
        return 0;
    }
    QString error;
    std::string notKept;
    int errorNumber = 0;
    // The error number from the save selects the exit status; after a successful save, anything
    // the replaced file could not keep is reported as a warning and the exit code stays 0.
    if (!SaveFileAtomically(output, QByteArray::fromStdString(svg), error, &notKept,
                            &errorNumber)) {
        Err << "normvals chart: cannot write \"" << FileNameForMessage(FileNameBytes(output))
            << "\": " << ToStd(error) << "\n";
        return WriteFailureStatus(errorNumber);
    }
    WarnNotKept(Err, "chart", FileNameBytes(output), notKept);
    return 0;
}

} // namespace normvals
