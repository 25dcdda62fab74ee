/*
 * Turns the input fields' texts into numbers and messages. The window uses a lenient path, where a
 * text that does not parse becomes 0. The command line and batch files use strict readers that
 * name a TFieldProblem instead. Warnings, body-surface read-outs, the sex and fixed-flag parsers
 * and the paste filter are built on these readers, on FilterKeystroke and on the plausibility
 * limits in the header. The functions keep no state between calls.
 */
#include "present/fields.h"

#include <charconv>
#include <cmath>

#include "core/bsa.h"
#include "core/text.h"

namespace normvals {
namespace {

// Only ASCII letters are folded; bytes of UTF-8 sequences pass unchanged, so EqualsNoCase compares
// them exactly.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Different lengths can never match, and this check also keeps the loop's b[i] in range.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

} // namespace

std::optional<char> DecimalSeparatorFromText(std::string_view Text) {
    // The size check guards Text[0]; the unsigned char cast keeps a non-ASCII byte at 128..255,
    // which IsDecimalSeparator's 33..126 range refuses.
    if (Text.size() != 1 || !IsDecimalSeparator(static_cast<unsigned char>(Text[0])))
        return std::nullopt;
    return Text[0];
}

bool AgeGiven(std::string_view Years, std::string_view Months, std::string_view Days) {
    // A text of blanks only counts as not given, so "  " in every part still means a newborn is
    // assumed.
    return !(TrimText(Years).empty() && TrimText(Months).empty() && TrimText(Days).empty());
}

bool TTypedFields::PatientGiven() const {
    // The measured value, sex and parameter do not count as patient data here.
    return AgeGiven() || !TrimText(Height).empty() || !TrimText(Weight).empty();
}

TPatientInput ReadFieldsLeniently(const TTypedFields& Fields, char DecimalSeparator) {
    TPatientInput in;
    const std::int32_t years = ParseInt(Fields.Years);
    const std::int32_t months = ParseInt(Fields.Months);
    const std::int32_t days = ParseInt(Fields.Days);
    in.Age = AgeFromParts(years, months, days);
    // The comparison is case-sensitive: "f", "" or anything but exactly "F" becomes "M".
    in.Sex = std::string(Fields.Sex == SexCodeFemale ? SexCodeFemale : SexCodeMale);
    in.Weight = ParseReal(Fields.Weight, DecimalSeparator);
    in.Height = ParseReal(Fields.Height, DecimalSeparator);
    in.Value = ParseReal(Fields.Value, DecimalSeparator);
    in.ParamIndex = Fields.ParamIndex;
    in.Fixed = Fields.Fixed;
    return in;
}

TWholeField ReadWholeStrictly(std::string_view Text) {
    TWholeField f;
    std::string_view t = TrimText(Text);
    // A blank text is a valid 0 with no problem, as the strict rule allows.
    if (t.empty())
        return f;
    bool negative = false;
    // Only one sign is taken; in "+-5" the '-' then fails as a non-digit.
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    std::int64_t v = 0;
    for (char c : t) {
        // Checking v before the multiply stops the loop once v passes 32 bits, so v stays below
        // about 2.2e10 and the int64 cannot overflow.
        if (c < '0' || c > '9' || v > 2147483647) {
            f.Problem = TFieldProblem::NotWholeNumber;
            return f;
        }
        v = v * 10 + (c - '0');
    }
    // t.empty() refuses a lone "+" or "-". The bound catches a last digit that crosses it:
    // "2147483648" reaches 2147483648 after the loop and is refused, and so is "-2147483648", as
    // NotWholeNumber rather than Negative.
    if (t.empty() || v > 2147483647) {
        f.Problem = TFieldProblem::NotWholeNumber;
        return f;
    }
    // "-0" passes as 0; "-7" is Negative.
    if (negative && v != 0) {
        f.Problem = TFieldProblem::Negative;
        return f;
    }
    f.Value = static_cast<std::int32_t>(v);
    return f;
}

namespace {

// A digit 1 to 9 before any exponent: a number that is not 0, however small.
bool HasNonZeroDigit(std::string_view Text) {
    // The scan stops at an exponent letter, so the "1" in "0e1" is not counted, while "1e-400"
    // counts as non-zero.
    for (char c : Text) {
        if (c == 'e' || c == 'E')
            return false;
        if (c >= '1' && c <= '9')
            return true;
    }
    return false;
}

} // namespace

TRealField ReadRealStrictly(std::string_view Text, char DecimalSeparator) {
    TRealField f;
    // Only the blank test uses the trimmed text; the parser gets Text as given.
    if (TrimText(Text).empty())
        return f;
    const std::optional<double> v = TryParseReal(Text, DecimalSeparator);
    // NaN and the infinities are NotNumber, so no non-finite value reaches Value.
    if (!v || !std::isfinite(*v))
        f.Problem = TFieldProblem::NotNumber;
    else if (*v < 0)
        f.Problem = TFieldProblem::Negative;
    else if (*v == 0 && HasNonZeroDigit(Text))
        f.Problem = TFieldProblem::TooSmall;
    else
        f.Value = *v == 0 ? 0.0 : *v; // -0 is 0
    return f;
}

void AppendFieldProblem(std::string& Out, TFieldProblem Problem, char DecimalSeparator) {
    switch (Problem) {
    // None appends nothing, so a caller can append unconditionally.
    case TFieldProblem::None:
        break;
    case TFieldProblem::NotWholeNumber:
        Out += " is not a whole number";
        break;
    case TFieldProblem::NotNumber:
        Out += " is not a number (decimal separator \"";
        // Shows the separator in force, so the message tells the user which character a number
        // needed.
        Out += DecimalSeparator;
        Out += "\")";
        break;
    case TFieldProblem::Negative:
        Out += " is negative";
        break;
    case TFieldProblem::TooSmall:
        Out += " is too small to be told from 0";
        break;
    }
}

void AppendNumber(std::string& Out, double Value, char DecimalSeparator) {
    char buf[32];
    // to_chars without a format writes the shortest form that reads back exactly, with '.' as the
    // point. 32 bytes hold any double's form.
    const auto r = std::to_chars(buf, buf + sizeof buf, Value);
    AppendWithSeparator(Out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)),
                        DecimalSeparator);
}

std::string NumberText(double Value, char DecimalSeparator) {
    std::string s;
    AppendNumber(s, Value, DecimalSeparator);
    return s;
}

std::vector<std::string> PlausibilityWarnings(const TPatientInput& In, bool AgeGiven, char Sep) {
    std::vector<std::string> w;
    auto outside = [&](const char* What, double Value, const char* Unit, double Min, double Max) {
        std::string s = What;
        s += ' ';
        AppendNumber(s, Value, Sep);
        s += ' ';
        s += Unit;
        s += " lies outside ";
        AppendNumber(s, Min, Sep);
        s += " to ";
        AppendNumber(s, Max, Sep);
        s += ' ';
        s += Unit;
        s += " (what a human body can have); check the input";
        w.push_back(std::move(s));
    };
    // Without an age, only the newborn note is given and the age limit is not checked.
    if (!AgeGiven) {
        w.emplace_back("no age given (years, months or days): a newborn is assumed");
    } else if (In.Age > MaxPlausibleAgeYears) {
        std::string s = "age ";
        AppendNumber(s, In.Age, Sep);
        s += " years lies beyond ";
        AppendNumber(s, MaxPlausibleAgeYears, Sep);
        s += " years; check the input";
        w.push_back(std::move(s));
    }
    // Only a positive height is judged, so a blank field read as 0 gives no warning. A height of
    // 300 gives "height 300 cm lies outside 20 to 250 cm …".
    if (In.Height > 0 && (In.Height < MinPlausibleHeightCm || In.Height > MaxPlausibleHeightCm))
        outside("height", In.Height, "cm", MinPlausibleHeightCm, MaxPlausibleHeightCm);
    if (In.Weight > 0 && (In.Weight < MinPlausibleWeightKg || In.Weight > MaxPlausibleWeightKg))
        outside("body mass", In.Weight, "kg", MinPlausibleWeightKg, MaxPlausibleWeightKg);
    return w;
}

std::optional<std::string_view> SexCodeFromText(std::string_view Text) {
    const std::string_view t = TrimText(Text);
    // A blank text means male, matching the window's starting sex.
    if (t.empty() || t == "M" || t == "m")
        return SexCodeMale;
    if (t == "F" || t == "f")
        return SexCodeFemale;
    return std::nullopt;
}

std::optional<bool> FixedFromText(std::string_view Text) {
    const std::string_view t = TrimText(Text);
    // The false words are tried first, so a blank text is false. Matching ignores case: "YES" is
    // true, "y" is nullopt.
    for (std::string_view s : {"", "0", "no", "false"})
        if (EqualsNoCase(t, s))
            return false;
    for (std::string_view s : {"1", "yes", "true"})
        if (EqualsNoCase(t, s))
            return true;
    return std::nullopt;
}

std::optional<TBodySurface> BodySurfaceOf(double Weight, double Height) {
    // Written as a negated conjunction so that a NaN weight or height also gives nullopt, not a
    // surface.
    if (!(Weight > 0 && Height > 0))
        return std::nullopt;
    return TBodySurface{BsaDuBois(Weight, Height), BsaHaycock(Weight, Height)};
}

TSurfaceTexts ReadoutsOf(const std::optional<TBodySurface>& Surface, char DecimalSeparator) {
    // Without a surface, both read-outs are empty strings.
    if (!Surface)
        return {};
    return {FormatFixed2(Surface->DuBois, DecimalSeparator),
            FormatFixed2(Surface->Haycock, DecimalSeparator)};
}

TSurfaceTexts SurfaceReadouts(std::string_view WeightText, std::string_view HeightText,
                              char DecimalSeparator) {
    return ReadoutsOf(BodySurfaceOf(ParseReal(WeightText, DecimalSeparator),
                                    ParseReal(HeightText, DecimalSeparator)),
                      DecimalSeparator);
}

namespace {

// Code points of a UTF-8 text: the bytes that do not continue a sequence.
int CharacterCount(std::string_view Text) {
    int n = 0;
    // Counts every byte that is not a continuation byte 10xxxxxx: "é" (C3 A9) counts 1.
    for (const char c : Text)
        n += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    return n;
}

} // namespace

std::optional<std::string> PastedText(std::string_view Pasted, bool AgeField,
                                      std::string_view FieldText, std::string_view Selected,
                                      int MaxLength, char DecimalSeparator) {
    const std::string_view text = TrimText(Pasted);
    // A blank paste is refused rather than inserting nothing.
    if (text.empty())
        return std::nullopt;
    std::string out;
    // will grows by each accepted character so the filter sees earlier ones. With "3.5" fully
    // selected, pasting "4.2" is taken, since the selection's separator goes with it, but "4.2.1"
    // is refused at its second separator.
    std::string will(FieldText); // the field's text as the paste makes it, for the filter
    for (const char c : text) {
        // A byte of a non-ASCII character is no digit or separator: swallowed.
        const char32_t typed =
            static_cast<unsigned char>(c) < 0x80 ? static_cast<char32_t>(c) : char32_t{0xFFFD};
        const char32_t in =
            typed == U'\b' ? 0 // a control character, not a key
                           : FilterKeystroke(typed, AgeField, will, Selected, DecimalSeparator);
        // One refused character refuses the whole paste; nothing is skipped or cut.
        if (in == 0)
            return std::nullopt;
        // The filter only returns a digit or the separator, both single bytes, so narrowing to
        // char loses nothing.
        out += static_cast<char>(in);
        will += static_cast<char>(in);
    }
    // The length the field would have is its text, minus the replaced selection, plus the insert.
    // A years field "12" with no selection and MaxLength 3 refuses a paste of "45" (2 − 0 + 2 =
    // 4).
    if (MaxLength > 0 &&
        CharacterCount(FieldText) - CharacterCount(Selected) + CharacterCount(out) > MaxLength)
        return std::nullopt;
    return out;
}

std::string PasteRefusedText(std::string_view FieldName, std::string_view Pasted) {
    std::string s = "Not pasted: ";
    // Quotes the trimmed text, the same part PastedText judged.
    AppendQuotedForMessage(s, TrimText(Pasted));
    s += " does not fit ";
    s += FieldName;
    s += '.';
    return s;
}

std::string OptionHelpText(const TOptionDef& Option, bool Required) {
    std::string s(Option.Help);
    if (Required)
        s += " (required)";
    s += '.';
    return s;
}

} // namespace normvals
