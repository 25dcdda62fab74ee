#include "cli/eval.h"

#include <QCommandLineParser>
#include <QLocale>

#include <optional>
#include <string>

#include "cli/help.h"
#include "cli/options.h"
#include "core/text.h"
#include "norms/parameters.h"
#include "present/fields.h"
#include "present/report.h"
#include "present/rows.h"
#include "report/report_header.h"
#include "report/save_file.h"
#include "report/word_document.h"

namespace normvals {
namespace {

// The parameters by index and name, in as many columns as the help shows.
std::string ParameterListHelp() {
    constexpr int Rows = 3;
    std::size_t width = 0;
    for (int i = 0; i < ParameterCount; ++i)
        width = std::max(width, Parameters[static_cast<std::size_t>(i)].Name.size() + 2);
    width += 2;
    std::string s;
    for (int r = 0; r < Rows; ++r) {
        std::string line;
        for (int i = r; i < ParameterCount; i += Rows) {
            line.resize(2 + static_cast<std::size_t>(i / Rows) * width, ' ');
            line +=
                std::to_string(i) + " " + std::string(Parameters[static_cast<std::size_t>(i)].Name);
        }
        s += line + "\n";
    }
    return s;
}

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

std::string Value(const QCommandLineParser& p, TPatientOption Option) {
    return ToStd(p.value(FromView(PatientOptionSpec(Option).Name)));
}

// The document the window's export would make for the same inputs: the field
// texts as given, the read-outs and cell texts as the window shows them.
bool WriteDocx(const QCommandLineParser& p, const TEvaluation& E, char Sep, const QString& Path,
               QString& Error) {
    TReportFields typed;
    typed.Years = Value(p, poYears);
    typed.Months = Value(p, poMonths);
    typed.Days = Value(p, poDays);
    typed.Height = Value(p, poHeight);
    typed.Weight = Value(p, poWeight);
    typed.Value = Value(p, poValue);
    const TReportData d = ReportDataFrom(MakeReport(typed, E.Input, E.Rows, Sep));
    const QByteArray bytes =
        BuildWordPackage(d, TWordPackage::Document, PageSizeForLocale(QLocale::system()), &Error);
    return !bytes.isEmpty() && SaveFileAtomically(Path, bytes, Error);
}

} // namespace

int RunEval(const QStringList& Args, std::ostream& Out, std::ostream& Err) {
    QCommandLineParser p;
    p.setApplicationDescription("Normal values (M \u00b1 SD), Z-score and percentage of norm for "
                                "one patient and one measured parameter.");
    p.addHelpOption();
    QList<QCommandLineOption> options;
    for (const TOptionSpec& o : PatientOptions)
        options << QtOption(o, o.Name == PatientOptionSpec(poParameter).Name);
    options << QCommandLineOption("format", "Output: table (default), json or csv.",
                                  "table|json|csv")
            << QtOption(DecimalSeparatorOption)
            << QCommandLineOption("docx",
                                  "Also write the result as a word-processor document (patient "
                                  "header and table) to FILE, replacing it.",
                                  "FILE");
    p.addOptions(options);
    if (!p.parse(Args)) {
        Err << "normvals eval: " << ParserErrorText(p) << "\n";
        return 2;
    }
    if (HelpRequested(p)) {
        Out << CommandHelp(p, "eval") << EvalHelpTail();
        return 0;
    }
    if (const std::optional<QString> repeated = RepeatedOption(p, options)) {
        Err << "normvals eval: --" << ToStd(*repeated) << " is given more than once\n";
        return 2;
    }
    if (!p.positionalArguments().isEmpty()) {
        Err << "normvals eval: unexpected argument "
            << QuotedForMessage(ToStd(p.positionalArguments().first())) << "\n";
        return 2;
    }
    std::string format = "table";
    if (p.isSet("format") && !ParseFormat(p.value("format"), {"table", "json", "csv"}, format)) {
        Err << "normvals eval: unknown format " << QuotedForMessage(ToStd(p.value("format")))
            << " (table, json or csv)\n";
        return 2;
    }
    char sep = DefaultDecimalSeparator;
    if (p.isSet(FromView(DecimalSeparatorOption.Name))) {
        const std::optional<char> s =
            DecimalSeparatorFromText(ToStd(p.value(FromView(DecimalSeparatorOption.Name))));
        if (!s) {
            Err << "normvals eval: --" << DecimalSeparatorOption.Name << " "
                << DecimalSeparatorRuleText << "\n";
            return 2;
        }
        sep = *s;
    }
    if (p.isSet("docx") && p.value("docx").isEmpty()) {
        Err << "normvals eval: --docx needs a file name\n";
        return 2;
    }
    if (!p.isSet("parameter")) {
        Err << "normvals eval: --parameter is required (index 0 to 8 or a name; see --help)\n";
        return 2;
    }
    const std::optional<int> param = ParameterFromText(Value(p, poParameter));
    if (!param) {
        Err << "normvals eval: unknown parameter " << QuotedForMessage(Value(p, poParameter))
            << " (index 0 to 8 or a name; see --help)\n";
        return 2;
    }

    TPatientInput in;
    in.ParamIndex = *param;
    in.Fixed = p.isSet(FromView(PatientOptionSpec(poFixed).Name));
    const std::optional<std::string_view> sex = SexCodeFromText(Value(p, poSex));
    if (!sex) {
        Err << "normvals eval: --sex takes M or F, not " << QuotedForMessage(Value(p, poSex))
            << "\n";
        return 2;
    }
    in.Sex = *sex;

    bool ok = true;
    auto report = [&](TPatientOption Option, const std::string& Text, TFieldProblem Problem) {
        if (Problem == TFieldProblem::None)
            return;
        std::string line = "normvals eval: --" + std::string(PatientOptionSpec(Option).Name) + " ";
        AppendQuotedForMessage(line, Text);
        AppendFieldProblem(line, Problem, sep);
        Err << line << "\n";
        ok = false;
    };
    auto integer = [&](TPatientOption Option) {
        const std::string text = Value(p, Option);
        const TWholeField f = ReadWholeStrictly(text);
        report(Option, text, f.Problem);
        return f.Value;
    };
    auto real = [&](TPatientOption Option) {
        const std::string text = Value(p, Option);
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
    in.Value = real(poValue);
    if (!ok)
        return 2;
    const bool ageGiven =
        !(TrimText(Value(p, poYears)).empty() && TrimText(Value(p, poMonths)).empty() &&
          TrimText(Value(p, poDays)).empty());
    for (const std::string& w : PlausibilityWarnings(in, ageGiven, sep))
        Err << "normvals eval: warning: " << w << "\n";

    const TEvaluation e = EvaluatePatient(in);
    if (const std::string problem = NonFiniteProblem(e.Input, e.Surface, e.Rows);
        !problem.empty()) {
        Err << "normvals eval: " << problem << "\n";
        return 2;
    }
    if (p.isSet("docx")) {
        // A failed write is an error of the environment, not of the command line.
        QString error;
        if (!WriteDocx(p, e, sep, p.value("docx"), error)) {
            Err << "normvals eval: cannot write the document \""
                << FileNameForMessage(FileNameBytes(p.value("docx"))) << "\": " << ToStd(error)
                << "\n";
            return 1;
        }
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
