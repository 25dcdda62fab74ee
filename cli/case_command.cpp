/*
 * Runs the case command, which evaluates one patient against every parameter given with a repeated
 * --measure. The parser gets eval's patient options except parameter and value, plus the output
 * options and --measure. Each measure is read strictly into a TCase, as one value per parameter or
 * one value per vessel level. Duplicates, and a vessel given both with and without levels, are
 * refused. Then the patient fields are read, EvaluateCase runs, and a non-finite result is
 * refused. It optionally writes a document and an SVG profile, then prints the evaluation on Out
 * as table, json, csv or fhir; every refusal returns 2.
 */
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
#include "present/fhir.h"
#include "present/fields.h"
#include "report/word_document.h"

namespace normvals {
namespace {

// Builds the help text shown after the parser's own help at call time, so the parameter list and
// the aorta's and pulmonary artery's level choices come from ParameterListHelp and LevelChoices.
std::string CaseHelpTail() {
    return "\nParameters (index or name):\n" + ParameterListHelp() + R"(
Each measured parameter is evaluated exactly as eval evaluates it with that
--parameter and --value; the parameters come out in the order above, whatever
the order of the --measure options. A parameter may be measured once. The
aorta's and the pulmonary artery's rows are levels of the vessel:
PARAM@LEVEL=VALUE gives the value measured at one level, judged against that
level's rows only (levels of aorta: )" +
           LevelChoices(ParamIndexOf(TParam::Aorta)) +
           "; of pulmonary-artery: " + LevelChoices(ParamIndexOf(TParam::PulmonaryArtery)) + R"().
A vessel's value without a level is judged against all its rows, each level
counted apart. A value lies outside the normal limits when it lies below or
above M - 2 SD or M + 2 SD as printed (two decimals); a value on a printed
limit lies inside. Each parameter says in how many of its rows with a Z-score
that is so.

An absent or empty field counts as 0; a value that does not parse or is
negative is an error. Whole numbers take decimal digits only.

JSON: {"input":{...}, "bsa":{...}, "parameters":[{"parameter", "parameter_text",
"level", "level_text", "value", "outside_limits", "with_z", "rows":[eval's
rows]}]}. CSV: eval's columns after "parameter" (index), "level" and "value";
a parameter without norms has one line with empty row fields.

Examples:
  normvals case --years 45 --height 175 --weight 80 --measure aortic-valve=20 --measure heart-mass=420
  normvals case --years 60 --height 170 --weight 75 --fixed --measure 0=21 --measure 5=14 --format json
  normvals case --years 45 --height 175 --weight 80 --measure lv-wall=13 --docx heart.docx
  normvals case --years 45 --height 175 --weight 80 --measure aortic-valve=29 --measure heart-mass=620 --chart profile.svg
  normvals case --years 70 --height 170 --weight 75 --measure aorta@ascending=38 --measure aorta@diaphragm=24 --measure pulmonary-artery@trunk=30
)";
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
    // Patient options are matched to poParameter and poValue by name and left out, because case
    // takes its parameters and values only through --measure.
    for (const TOptionDef& o : PatientOptions)
        if (o.Name != PatientOptionDef(poParameter).Name &&
            o.Name != PatientOptionDef(poValue).Name)
            options << QtOption(o);
    // The first text describes --docx; the second says what the --chart picture holds.
    options << OutputCommandOptions("Also write the result as a word-processor document (patient "
                                    "header once, then each parameter's line and table) to FILE, "
                                    "replacing it.",
                                    "the Z-score profile (every dataset's Z-score of every "
                                    "measured parameter)");
    const QCommandLineOption measure = QtOption(MeasureOption);
    p.addOptions(options);
    p.addOption(measure);
    // The options list is passed as the checked list, so any of them given twice is refused;
    // --measure is added apart from that list because it is meant to repeat.
    if (const std::optional<int> code =
            StartCommand(p, Args, {"case", &options, CaseHelpTail}, Out, Err))
        return *code;
    // The typed fields keep the user's own text for the document and the chart.
    TTypedFields typed = TypedFields(p, false);
    const std::optional<TOutputOptions> output = ReadOutputOptions(p, "case", typed, Err);
    if (!output)
        return 2;
    const std::string& format = output->Format;
    const char sep = output->Separator;

    // Every --measure, each parameter once.
    const QStringList measures = p.values(measure);
    // An empty --measure list is refused before any patient field is read.
    if (measures.isEmpty()) {
        Err << "normvals case: --" << MeasureOption.Name
            << " is required (PARAM=VALUE, at least once; see --help)\n";
        return 2;
    }
    TCase c;
    // Holds the text of each parameter's value as the user typed it, indexed like c.Values; a
    // value given at a level keeps no text here.
    std::array<std::string, ParameterCount> valueTexts;
    // Errors are collected over all measures instead of returning at the first, so every bad
    // --measure is reported before the command returns 2.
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
        // A value at a level is stored by level index in LevelValues and not in Values; a second
        // value at the same level is refused, e.g. aorta@ascending=38 given twice.
        if (f.Level != TLevel::None) {
            std::optional<double>& v = c.LevelValues[static_cast<std::size_t>(f.Level)];
            if (v) {
                Err << "normvals case: --" << MeasureOption.Name << " gives " << Parameters[i].Name
                    << "@" << LevelSlug(f.Level) << " more than once\n";
                ok = false;
                continue;
            }
            v = f.Value;
            continue;
        }
        // A second plain value for the same parameter is refused; the first value given is kept.
        if (c.Values[i]) {
            Err << "normvals case: --" << MeasureOption.Name << " gives " << Parameters[i].Name
                << " more than once\n";
            ok = false;
            continue;
        }
        c.Values[i] = f.Value;
        valueTexts[i] = std::string(f.ValueText);
    }
    // One value for all of a vessel's rows, or values at its levels: not both.
    for (const TLevelRec& l : Levels) {
        const std::int32_t par = ParameterOfLevel(l.Level);
        if (par >= 0 && c.LevelValues[static_cast<std::size_t>(l.Level)] &&
            c.Values[static_cast<std::size_t>(par)]) {
            Err << "normvals case: --" << MeasureOption.Name << " gives "
                << Parameters[static_cast<std::size_t>(par)].Name
                << " both for all its levels and at the level " << l.Slug << "\n";
            ok = false;
            break;
        }
    }
    // The patient options are read only once every measure is clean, so a bad measure is reported
    // without any patient message.
    if (!ok)
        return 2;
    if (!ReadPatientOptions(p, "case", sep, false, Err, c.Patient))
        return 2;

    const TCaseEvaluation e = EvaluateCase(c);
    // A non-empty problem text means the evaluation holds a non-finite number; it is refused
    // before anything is written.
    if (const std::string problem = CaseNonFiniteProblem(e); !problem.empty()) {
        Err << "normvals case: " << problem << "\n";
        return 2;
    }
    // The document is written before the chart and before the results; a failed write returns its
    // status, and then nothing is printed on Out.
    if (p.isSet("docx")) {
        std::string error;
        const std::string bytes =
            CaseWordDocumentBytes(MakeCaseReport(typed, valueTexts, e, sep), DocxOptions(), &error);
        if (const int status = WriteDocxOption(p, "case", bytes, error, Err))
            return status;
    }
    // The profile uses every pass built from the typed texts; a failed chart write returns its
    // code before the results are printed.
    if (p.isSet("chart")) {
        const std::vector<TPass> passes = CasePasses(typed, valueTexts, e, sep);
        if (const int code = WriteChartFile(p, "case", ProfileSvg(passes), Err); code != 0)
            return code;
    }
    // Any format other than json, csv or fhir prints the table.
    if (format == "json")
        Out << FormatCaseJson(e, sep);
    else if (format == "csv")
        Out << FormatCaseCsv(e, sep);
    else if (format == "fhir")
        Out << FormatCaseFhir(e, output->Fhir, sep);
    else
        Out << FormatCaseTable(e, sep);
    return 0;
}

} // namespace normvals
