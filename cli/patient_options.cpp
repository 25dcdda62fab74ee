/*
 * Turns the patient options of a parsed command line into a TPatientInput, and into the raw texts
 * for a report header. The separator from ReadDecimalSeparatorOption is what ReadPatientOptions
 * passes to the strict real reader, the problem messages and the plausibility warnings, so it is
 * read first. Each refusal goes to Err with the "normvals COMMAND:" prefix; the caller sees only
 * nullopt or false.
 */
#include "cli/patient_options.h"

#include "cli/options.h"
#include "core/text.h"

namespace normvals {

std::string PatientOptionText(const QCommandLineParser& p, TPatientOption Option) {
    return ToStd(p.value(FromView(PatientOptionSpec(Option).Name)));
}

std::optional<char> ReadDecimalSeparatorOption(const QCommandLineParser& p, std::ostream& Err,
                                               std::string_view Command) {
    if (!p.isSet(FromView(DecimalSeparatorOption.Name)))
        return DefaultDecimalSeparator;
    const std::optional<char> s =
        DecimalSeparatorFromText(ToStd(p.value(FromView(DecimalSeparatorOption.Name))));
    if (!s)
        Err << "normvals " << Command << ": --" << DecimalSeparatorOption.Name << " "
            << DecimalSeparatorRuleText << "\n";
    return s;
}

bool ReadPatientOptions(const QCommandLineParser& p, char sep, bool Value, std::ostream& Err,
                        std::string_view Command, TPatientInput& in) {
    // --fixed counts by its presence alone, and it is set before --sex is checked, so in.Fixed is
    // written even when the read fails.
    in.Fixed = p.isSet(FromView(PatientOptionSpec(poFixed).Name));
    const std::optional<std::string_view> sex = SexCodeFromText(PatientOptionText(p, poSex));
    // A refused sex ends the read at once, so no numeric option is checked or reported in that
    // case.
    if (!sex) {
        Err << "normvals " << Command << ": --sex takes M or F, not "
            << QuotedForMessage(PatientOptionText(p, poSex)) << "\n";
        return false;
    }
    in.Sex = *sex;

    bool ok = true;
    // The lambdas never stop early: each numeric option is read and its problem reported, so one
    // run lists every bad field, and report only clears the shared ok.
    auto report = [&](TPatientOption Option, const std::string& Text, TFieldProblem Problem) {
        if (Problem == TFieldProblem::None)
            return;
        std::string line = "normvals " + std::string(Command) + ": --" +
                           std::string(PatientOptionSpec(Option).Name) + " ";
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
    // The parts are summed as years + months/12 + days/365.25, so 1 year, 6 months and 0 days give
    // 1.5; a refused part still feeds the sum, but false is returned below.
    in.Age = AgeFromParts(years, months, days);
    in.Height = real(poHeight);
    in.Weight = real(poWeight);
    if (Value)
        in.Value = real(poValue);
    if (!ok)
        return false;
    // The age counts as given when any of the three texts is non-blank after trimming.
    const bool ageGiven = !(TrimText(PatientOptionText(p, poYears)).empty() &&
                            TrimText(PatientOptionText(p, poMonths)).empty() &&
                            TrimText(PatientOptionText(p, poDays)).empty());
    // Warnings follow only a fully valid read and never turn the result to false.
    for (const std::string& w : PlausibilityWarnings(in, ageGiven, sep))
        Err << "normvals " << Command << ": warning: " << w << "\n";
    return true;
}

TReportFields TypedReportFields(const QCommandLineParser& p, bool Value) {
    TReportFields typed;
    typed.Years = PatientOptionText(p, poYears);
    typed.Months = PatientOptionText(p, poMonths);
    typed.Days = PatientOptionText(p, poDays);
    typed.Height = PatientOptionText(p, poHeight);
    typed.Weight = PatientOptionText(p, poWeight);
    if (Value)
        typed.Value = PatientOptionText(p, poValue);
    return typed;
}

} // namespace normvals
