#include "cli/cli.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <optional>
#include <string>

#include "cli/batch_command.h"
#include "cli/eval.h"
#include "cli/help.h"
#include "cli/json_writer.h"
#include "cli/std_streams.h"
#include "core/cells.h"
#include "core/text.h"
#include "norms/catalogue.h"
#include "norms/parameters.h"
#include "report/report_data.h"
#include "report/save_file.h"
#include "report/word_document.h"

namespace normvals {
namespace {

constexpr const char* Usage = R"(Usage: normvals <command> [options]

Commands:
  eval        normal values for one patient and one measured parameter
  batch       normal values for every case of a CSV file
  catalogue   every normative dataset, in display order

Run "normvals <command> --help" for the options of a command.

Examples:
  normvals eval --parameter aortic-valve --years 45 --sex M --height 175 --weight 80 --value 20
  normvals eval --parameter heart-mass --years 45 --height 175 --weight 70 --fixed --format json
  normvals batch cases.csv -o results.csv
  normvals catalogue --format json
)";

constexpr const char* EvalExamples = R"(
Parameters (index or name):
  0 aortic-valve      3 tricuspid-valve   6 rv-wall
  1 pulmonary-valve   4 heart-mass        7 aorta
  2 mitral-valve      5 lv-wall           8 pulmonary-artery

An absent or empty field counts as 0; a value that does not parse is an error.

Examples:
  normvals eval --parameter aortic-valve --years 45 --sex M --height 175 --weight 80 --value 20
  normvals eval --parameter 0 --years 45 --height 175 --weight 80 --fixed --format csv
  normvals eval --parameter mitral-valve --years 1 --months 6 --height 80,5 --decimal-separator ,
  normvals eval --parameter 0 --years 45 --height 175 --weight 80 --value 20 --docx result.docx
)";

std::string ToStd(const QString& s) {
    return s.toStdString();
}

void PrintHelp(std::ostream& Out, const QCommandLineParser& p, const char* command,
               const char* extra) {
    Out << CommandHelp(p, command) << extra;
}

bool ParseFormat(const QString& text, std::initializer_list<const char*> allowed,
                 std::string& format) {
    for (const char* f : allowed)
        if (text == QLatin1String(f)) {
            format = f;
            return true;
        }
    return false;
}

std::optional<char> ParseSeparator(const QCommandLineParser& p, std::ostream& Err) {
    if (!p.isSet("decimal-separator"))
        return '.';
    const std::string s = ToStd(p.value("decimal-separator"));
    if (s.size() != 1 || (s[0] >= '0' && s[0] <= '9') || s[0] == '-' || s[0] == '+' ||
        static_cast<unsigned char>(s[0]) <= 32 || s[0] == 'e' || s[0] == 'E') {
        Err << "normvals: --decimal-separator takes one character that is not a digit, sign, "
               "blank or exponent letter\n";
        return std::nullopt;
    }
    return s[0];
}

// The document the window's export would make for the same inputs: the field
// texts as given, the read-outs and cell texts as the window shows them.
bool WriteDocx(const QCommandLineParser& p, const TEvaluation& E, char Sep, const QString& Path,
               QString& Error) {
    TReportData d;
    d.Years = p.value("years");
    d.Months = p.value("months");
    d.Days = p.value("days");
    d.Sex = QString::fromStdString(E.Input.Sex);
    d.Height = p.value("height");
    d.Weight = p.value("weight");
    d.DuBois = E.DuBois ? QString::fromStdString(FormatFixed2(*E.DuBois, Sep)) : QString();
    d.Haycock = E.Haycock ? QString::fromStdString(FormatFixed2(*E.Haycock, Sep)) : QString();
    d.Parameter = QString::fromUtf8(Parameters[static_cast<std::size_t>(E.Input.ParamIndex)].Text);
    d.Value = p.value("value");
    d.Fixed = E.Input.Fixed;
    for (std::string_view caption : GridCaptions)
        d.Captions << QString::fromUtf8(caption);
    for (const TResRec& r : E.Rows) {
        QStringList row;
        for (int c = 0; c < GridColumnCount; ++c)
            row << QString::fromStdString(CellText(r, c, Sep));
        d.Cells << row;
    }
    const QByteArray bytes =
        BuildWordPackage(d, TWordPackage::Document, PageSizeForLocale(QLocale::system()), &Error);
    return !bytes.isEmpty() && SaveFileAtomically(Path, bytes, Error);
}

int RunEval(const QStringList& Args, std::ostream& Out, std::ostream& Err) {
    QCommandLineParser p;
    p.setApplicationDescription("Normal values (M \u00b1 SD), Z-score and percentage of norm for "
                                "one patient and one measured parameter.");
    p.addHelpOption();
    p.addOptions({
        {"parameter", "Measured parameter: index 0 to 8 or its name (required).", "P"},
        {"years", "Age, whole years.", "N"},
        {"months", "Age, further months.", "N"},
        {"days", "Age, further days.", "N"},
        {"sex", "M or F (default M).", "M|F"},
        {"height", "Body height, cm.", "CM"},
        {"weight", "Body mass, kg.", "KG"},
        {"value", "The measured value in the parameter's unit.", "X"},
        {"fixed", "The heart is a fixed preparation."},
        {"format", "Output: table (default), json or csv.", "table|json|csv"},
        {"decimal-separator", "Decimal separator of the input and the texts (default \".\").", "C"},
        {"docx",
         "Also write the result as a word-processor document (patient header and table) to "
         "FILE, replacing it.",
         "FILE"},
    });
    if (!p.parse(Args)) {
        Err << "normvals eval: " << ToStd(p.errorText()) << "\n";
        return 2;
    }
    if (p.isSet("help")) {
        PrintHelp(Out, p, "eval", EvalExamples);
        return 0;
    }
    if (!p.positionalArguments().isEmpty()) {
        Err << "normvals eval: unexpected argument \"" << ToStd(p.positionalArguments().first())
            << "\"\n";
        return 2;
    }
    std::string format = "table";
    if (p.isSet("format") && !ParseFormat(p.value("format"), {"table", "json", "csv"}, format)) {
        Err << "normvals eval: unknown format \"" << ToStd(p.value("format"))
            << "\" (table, json or csv)\n";
        return 2;
    }
    const std::optional<char> sep = ParseSeparator(p, Err);
    if (!sep)
        return 2;
    if (p.isSet("docx") && p.value("docx").isEmpty()) {
        Err << "normvals eval: --docx needs a file name\n";
        return 2;
    }
    if (!p.isSet("parameter")) {
        Err << "normvals eval: --parameter is required (index 0 to 8 or a name; see --help)\n";
        return 2;
    }
    const std::optional<int> param = ParameterFromText(ToStd(p.value("parameter")));
    if (!param) {
        Err << "normvals eval: unknown parameter \"" << ToStd(p.value("parameter"))
            << "\" (index 0 to 8 or a name; see --help)\n";
        return 2;
    }

    TPatientInput in;
    in.ParamIndex = *param;
    in.Fixed = p.isSet("fixed");
    const std::optional<std::string_view> sex = SexCodeFromText(ToStd(p.value("sex")));
    if (!sex) {
        Err << "normvals eval: --sex takes M or F, not \"" << ToStd(p.value("sex")) << "\"\n";
        return 2;
    }
    in.Sex = *sex;

    bool ok = true;
    auto integer = [&](const char* name) -> std::int32_t {
        const std::string text = ToStd(p.value(name));
        if (TrimText(text).empty())
            return 0;
        const auto v = TryParseInt(text);
        if (!v) {
            Err << "normvals eval: --" << name << " \"" << text << "\" is not a whole number\n";
            ok = false;
        }
        return v.value_or(0);
    };
    auto real = [&](const char* name) -> double {
        const std::string text = ToStd(p.value(name));
        if (TrimText(text).empty())
            return 0;
        const auto v = TryParseReal(text, *sep);
        if (!v) {
            Err << "normvals eval: --" << name << " \"" << text << "\" is not a number (decimal "
                << "separator \"" << *sep << "\")\n";
            ok = false;
        }
        return v.value_or(0);
    };
    const std::int32_t years = integer("years");
    const std::int32_t months = integer("months");
    const std::int32_t days = integer("days");
    in.Age = AgeFromParts(years, months, days);
    in.Height = real("height");
    in.Weight = real("weight");
    in.Value = real("value");
    if (!ok)
        return 2;

    const TEvaluation e = EvaluatePatient(in);
    if (p.isSet("docx")) {
        // A failed write is an error of the environment, not of the command line.
        QString error;
        if (!WriteDocx(p, e, *sep, p.value("docx"), error)) {
            Err << "normvals eval: cannot write the document \""
                << FileNameForMessage(FileNameBytes(p.value("docx"))) << "\": " << ToStd(error)
                << "\n";
            return 1;
        }
    }
    if (format == "json")
        Out << FormatEvaluationJson(e, *sep);
    else if (format == "csv")
        Out << FormatEvaluationCsv(e, *sep);
    else
        Out << FormatEvaluationTable(e, *sep);
    return 0;
}

int RunCatalogue(const QStringList& Args, std::ostream& Out, std::ostream& Err) {
    QCommandLineParser p;
    p.setApplicationDescription("Every normative dataset, in display order.");
    p.addHelpOption();
    p.addOption({"format", "Output: table (default) or json.", "table|json"});
    if (!p.parse(Args)) {
        Err << "normvals catalogue: " << ToStd(p.errorText()) << "\n";
        return 2;
    }
    if (p.isSet("help")) {
        PrintHelp(Out, p, "catalogue", "");
        return 0;
    }
    if (!p.positionalArguments().isEmpty()) {
        Err << "normvals catalogue: unexpected argument \""
            << ToStd(p.positionalArguments().first()) << "\"\n";
        return 2;
    }
    std::string format = "table";
    if (p.isSet("format") && !ParseFormat(p.value("format"), {"table", "json"}, format)) {
        Err << "normvals catalogue: unknown format \"" << ToStd(p.value("format"))
            << "\" (table or json)\n";
        return 2;
    }
    std::string out;
    if (format == "json") {
        JsonWriter w(out);
        w.BeginArray();
        for (std::size_t i = 0; i < CalcRecs.size(); ++i) {
            const TCalcRec& e = CalcRecs[i];
            w.BeginObject();
            w.Key("position").Integer(static_cast<long long>(i));
            w.Key("parameter").Integer(e.ParamIndex);
            const TParameter& par = Parameters[static_cast<std::size_t>(e.ParamIndex)];
            w.Key("parameter_name").String(par.Name);
            w.Key("parameter_text").String(par.Text);
            w.Key("database").String(e.DbName);
            w.Key("commentary").String(e.Comment);
            w.Key("fixed").Bool(e.Fixed);
            w.Key("kind").Integer(e.Kind);
            w.EndObject();
        }
        w.EndArray();
        out += '\n';
    } else {
        int last = -1;
        for (std::size_t i = 0; i < CalcRecs.size(); ++i) {
            const TCalcRec& e = CalcRecs[i];
            if (e.ParamIndex != last) {
                last = e.ParamIndex;
                const TParameter& par = Parameters[static_cast<std::size_t>(last)];
                out += (i ? "\n" : "") + std::to_string(last) + " " + std::string(par.Name) + ": " +
                       std::string(par.Text) + "\n";
            }
            out += "  " + std::to_string(i) + (i < 10 ? "   " : "  ");
            out += e.Fixed ? "fixed      " : "not fixed  ";
            out += e.Kind == nkEquation ? "equation      " : "morphometric  ";
            out += e.DbName;
            if (!e.Comment.empty())
                out += " \u2014 " + std::string(e.Comment);
            out += "\n";
        }
    }
    Out << out;
    return 0;
}

int RunCommand(const QStringList& Args, std::ostream& Out, std::ostream& Err) {
    const QString command = Args.size() > 1 ? Args[1] : QString();
    QStringList rest = Args.mid(2);
    rest.prepend(Args.value(0, "normvals") + " " + command);
    if (command == "eval")
        return RunEval(rest, Out, Err);
    if (command == "batch")
        return RunBatch(rest, Out, Err);
    if (command == "catalogue")
        return RunCatalogue(rest, Out, Err);
    if (command == "--help" || command == "-h" || command == "help") {
        Out << Usage;
        return 0;
    }
    if (command == "--version" || command == "-v") {
        Out << "normvals " << NORMVALS_VERSION << "\n";
        return 0;
    }
    if (command.isEmpty())
        Err << "normvals: a command is required\n" << Usage;
    else
        Err << "normvals: unknown command \"" << ToStd(command)
            << "\" (eval, batch or catalogue; see normvals --help)\n";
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
