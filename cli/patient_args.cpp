#include "cli/patient_args.h"

#include <QLocale>

#include <algorithm>
#include <ctime>

#include "cli/options.h"
#include "core/text.h"
#include "files/save_file.h"
#include "norms/parameters.h"
#include "present/fields.h"

namespace normvals {

QList<QCommandLineOption> PatientCommandOptions() {
    QList<QCommandLineOption> options;
    for (const TOptionDef& o : PatientOptions)
        options << QtOption(o, o.Name == PatientOptionDef(poParameter).Name);
    return options;
}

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

std::string PatientOptionText(const QCommandLineParser& p, TPatientOption Option) {
    return ToStd(p.value(FromView(PatientOptionDef(Option).Name)));
}

std::optional<char> ReadSeparatorOption(const QCommandLineParser& p, std::string_view Command,
                                        std::ostream& Err) {
    if (!p.isSet(FromView(DecimalSeparatorOption.Name)))
        return DefaultDecimalSeparator;
    // The argument's bytes: a byte that is not UTF-8 must not turn into "?".
    const std::string text = FileNameBytes(p.value(FromView(DecimalSeparatorOption.Name)));
    const std::optional<char> s = DecimalSeparatorFromText(text);
    if (!s)
        Err << "normvals " << Command << ": --" << DecimalSeparatorOption.Name << " "
            << DecimalSeparatorRuleText << " (given: " << QuotedForMessage(text) << ")\n";
    return s;
}

bool ReadPatientOptions(const QCommandLineParser& p, std::string_view Command, char sep, bool Value,
                        std::ostream& Err, TPatientInput& in) {
    const std::string prefix = "normvals " + std::string(Command) + ": ";
    in.Fixed = p.isSet(FromView(PatientOptionDef(poFixed).Name));
    const std::optional<std::string_view> sex = SexCodeFromText(PatientOptionText(p, poSex));
    if (!sex) {
        Err << prefix << "--sex takes M or F, not " << QuotedForMessage(PatientOptionText(p, poSex))
            << "\n";
        return false;
    }
    in.Sex = *sex;

    bool ok = true;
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
    if (Value)
        in.Value = real(poValue);
    if (!ok)
        return false;
    const bool ageGiven = AgeGiven(PatientOptionText(p, poYears), PatientOptionText(p, poMonths),
                                   PatientOptionText(p, poDays));
    for (const std::string& w : PlausibilityWarnings(in, ageGiven, sep))
        Err << prefix << "warning: " << w << "\n";

    return true;
}

TTypedFields TypedFields(const QCommandLineParser& p, bool Value) {
    TTypedFields typed;
    typed.Years = PatientOptionText(p, poYears);
    typed.Months = PatientOptionText(p, poMonths);
    typed.Days = PatientOptionText(p, poDays);
    typed.Height = PatientOptionText(p, poHeight);
    typed.Weight = PatientOptionText(p, poWeight);
    if (Value)
        typed.Value = PatientOptionText(p, poValue);
    return typed;
}

namespace {

struct THeadingOption {
    const char* Name;
    const char* Description;
    std::string TTypedFields::*Field;
};

constexpr THeadingOption HeadingOptions[] = {
    {"case-id",
     "The case (autopsy) number that heads the document and its every page (with --docx).",
     &TTypedFields::CaseId},
    {"examiner", "The examiner named at the head of the document (with --docx).",
     &TTypedFields::Examiner},
};

// A C0 or C1 control character or DEL in UTF-8 text.
bool HasControlCharacter(std::string_view Text) {
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const auto c = static_cast<unsigned char>(Text[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < Text.size() && static_cast<unsigned char>(Text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(Text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

} // namespace

QList<QCommandLineOption> DocumentHeadingOptions() {
    QList<QCommandLineOption> options;
    for (const THeadingOption& o : HeadingOptions)
        options << QCommandLineOption(o.Name, o.Description, "TEXT");
    return options;
}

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
        } else if (text.empty()) {
            Err << prefix << "--" << o.Name << " needs a text\n";
            ok = false;
        } else if (HasControlCharacter(text)) {
            Err << prefix << "--" << o.Name << " " << QuotedForMessage(text)
                << " holds a control character\n";
            ok = false;
        } else {
            Fields.*o.Field = text;
        }
    }
    return ok;
}

int WriteFailureStatus(int ErrorNumber) {
    return ResourceLimitError(ErrorNumber) ? 2 : 1;
}

bool SaveDocument(const QString& Path, const std::string& Bytes, const std::string& BuildError,
                  QString& Error, std::string* NotKept, int* ErrorNumber) {
    if (Bytes.empty()) {
        Error = QString::fromStdString(BuildError);
        return false;
    }
    return SaveFileAtomically(Path, QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())),
                              Error, NotKept, ErrorNumber);
}

TWordOptions DocxOptions() {
    TWordOptions o;
    o.Page = PageSizeFor(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem);
    o.Program = "normvals " NORMVALS_VERSION;
    o.Exported = std::time(nullptr);
    return o;
}

std::optional<TPass> ReadPatientPass(const QCommandLineParser& p, std::string_view Command,
                                    char sep, const TTypedFields& Typed, std::ostream& Err) {
    const std::string prefix = "normvals " + std::string(Command) + ": ";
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
    if (!ReadPatientOptions(p, Command, sep, true, Err, in))
        return std::nullopt;

    TPass pass = PassOf(Typed, EvaluatePatient(in), sep);
    if (!pass.Problem.empty()) {
        Err << prefix << pass.Problem << "\n";
        return std::nullopt;
    }
    return pass;
}

} // namespace normvals
