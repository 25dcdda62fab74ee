// Field rules shared by every front end: the decimal separator, the lenient
// reading of the window's fields, the strict reading of the command line and
// batch files, the sex code, the fixed flag, the body-surface guard and the
// table of patient options that the command line and the window register.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "core/types.h"
#include "norms/parameters.h"
#include "text/message_text.h" // fields are quoted in messages

namespace normvals {

// ---- Decimal separator ------------------------------------------------------

// A decimal separator is one printable ASCII character (33..126) that is not a
// digit, a sign or an exponent letter. Blanks and control characters (DEL
// included) are trimmed away or invisible; the others belong to a number.
constexpr bool IsDecimalSeparator(char32_t C) {
    return C >= 33 && C <= 126 && !(C >= '0' && C <= '9') && C != '+' && C != '-' && C != 'e' &&
           C != 'E';
}

inline constexpr char DefaultDecimalSeparator = '.';

// Candidate when it is a decimal separator, otherwise ".": how the window
// takes the separator of the user's locale.
constexpr char DecimalSeparatorOr(char32_t Candidate) {
    return IsDecimalSeparator(Candidate) ? static_cast<char>(Candidate) : DefaultDecimalSeparator;
}

// The separator an option value names: its text must be exactly one character
// that IsDecimalSeparator accepts; nullopt otherwise.
std::optional<char> DecimalSeparatorFromText(std::string_view Text);

// What the option says when DecimalSeparatorFromText refuses a text.
inline constexpr std::string_view DecimalSeparatorRuleText =
    "takes one ASCII character that is not a digit, sign, blank, control character or exponent "
    "letter";

// ---- Keystroke filter ---------------------------------------------------------

// The keystroke filter of the input fields, for every front end. Typed is the
// character a key typed (a code point; backspace is 8), FieldText the field's
// whole text and Selected the part of it the key replaces (empty without a
// selection), both in UTF-8. Returns the character the field is to insert, or
// 0 to swallow the key: "," and "." become the decimal separator, once per
// field and never in an age field; digits and backspace pass; everything else
// (letters, signs, blanks, Enter and the other control characters) is
// swallowed. The text is judged as it will be: a separator inside the
// selection goes with it, so a separator typed over it is taken.
constexpr char32_t FilterKeystroke(char32_t Typed, bool AgeField, std::string_view FieldText,
                                   std::string_view Selected, char DecimalSeparator) {
    if (Typed == U',' || Typed == U'.') {
        auto count = [DecimalSeparator](std::string_view Text) {
            std::size_t n = 0;
            for (const char c : Text)
                n += c == DecimalSeparator ? 1 : 0;
            return n;
        };
        if (AgeField || count(FieldText) > count(Selected))
            return 0;
        return static_cast<unsigned char>(DecimalSeparator);
    }
    if (Typed == U'\b' || (Typed >= U'0' && Typed <= U'9'))
        return Typed;
    return 0;
}

// ---- Sex codes -----------------------------------------------------------------

inline constexpr std::string_view SexCodeMale = "M";
inline constexpr std::string_view SexCodeFemale = "F";

// ---- The fields as typed ----------------------------------------------------

// Whether an age was given: any of the years, months and days texts is not
// blank. Without one a newborn is assumed.
bool AgeGiven(std::string_view Years, std::string_view Months, std::string_view Days);

// The input fields as a front end holds them: the texts exactly as typed
// (UTF-8, not parsed), the sex and the parameter as chosen, the preparation
// state, and the case number and examiner that head a document when given.
struct TTypedFields {
    std::string Years;
    std::string Months;
    std::string Days;
    std::string Sex = std::string(SexCodeMale); // "M" or "F", as the sex list shows it
    std::string Height;                         // cm
    std::string Weight;                         // kg
    std::string Value;                          // the measured value in the parameter's unit
    std::int32_t ParamIndex = 0;
    bool Fixed = false;
    std::string CaseId;
    std::string Examiner;

    bool AgeGiven() const { return normvals::AgeGiven(Years, Months, Days); }
    // Whether any of the patient's texts (age, height, body mass) is not blank.
    bool PatientGiven() const;
};

// ---- Lenient reading: the window --------------------------------------------

// Reads the fields leniently: an empty text or one that does not parse counts
// as 0. Whole numbers may be hexadecimal ("$", "x", "0x"), as pasting allows.
// A sex other than "F" reads as "M".
TPatientInput ReadFieldsLeniently(const TTypedFields& Fields, char DecimalSeparator);

// ---- Strict reading: the command line and batch files -----------------------

// Why a strictly read field was refused.
enum class TFieldProblem {
    None,
    NotWholeNumber, // not decimal digits with an optional sign, or beyond 32 bits
    NotNumber,      // not a number with the decimal separator, or beyond a double's range
    Negative,       // below 0: no age, size or measurement is
    TooSmall,       // above 0 but below the smallest double: it would read as 0
};

struct TWholeField {
    std::int32_t Value = 0;
    TFieldProblem Problem = TFieldProblem::None;
};
struct TRealField {
    double Value = 0;
    TFieldProblem Problem = TFieldProblem::None;
};

// An empty (or blank) text counts as 0; any other text must parse, and
// must not be negative (-0 reads as 0). Whole numbers take decimal digits
// only, an optional sign first; reals a decimal separator and an exponent.
TWholeField ReadWholeStrictly(std::string_view Text);
TRealField ReadRealStrictly(std::string_view Text, char DecimalSeparator);

// Appends why a field was refused, as it follows the field's quoted text:
// ` is not a whole number`, ` is not a number (decimal separator ".")`,
// ` is negative`.
void AppendFieldProblem(std::string& Out, TFieldProblem Problem, char DecimalSeparator);

// Appends the shortest decimal form that reads back as the same double, with
// DecimalSeparator for the point; "inf", "-inf" or "nan" for the others.
void AppendNumber(std::string& Out, double Value, char DecimalSeparator);
std::string NumberText(double Value, char DecimalSeparator);

// ---- Plausibility -----------------------------------------------------------

// What a human body can have. Values beyond these are warned about, not
// refused: the norms decide themselves whether they apply.
inline constexpr double MaxPlausibleAgeYears = 125;
inline constexpr double MinPlausibleHeightCm = 20;
inline constexpr double MaxPlausibleHeightCm = 250;
inline constexpr double MinPlausibleWeightKg = 0.2;
inline constexpr double MaxPlausibleWeightKg = 400;

// One-line warnings about the input: an age, a given height or a given body
// mass outside the limits above, and, when AgeGiven is false, that a newborn
// is assumed.
std::vector<std::string> PlausibilityWarnings(const TPatientInput& Input, bool AgeGiven,
                                              char DecimalSeparator);

// ---- Preparation state --------------------------------------------------------

// The preparation state in words, as every text says it.
inline constexpr std::string_view FixedPreparationText = "fixed preparation";
inline constexpr std::string_view NotFixedText = "not fixed";
constexpr std::string_view PreparationText(bool Fixed) {
    return Fixed ? FixedPreparationText : NotFixedText;
}

// ---- Sex code and fixed flag ------------------------------------------------

// "M" for M, m or an empty text (male, as the window starts), "F" for F or f;
// nullopt for anything else. Blanks around the text are ignored.
std::optional<std::string_view> SexCodeFromText(std::string_view Text);

// The window's sex list: item 0 is "M", every other index (also -1) "F".
constexpr std::string_view SexCodeOfIndex(int Index) {
    return Index == 0 ? SexCodeMale : SexCodeFemale;
}
constexpr int SexIndexOf(std::string_view Code) {
    return Code == SexCodeMale ? 0 : 1;
}

// The fixed flag of a batch file: "", 0, no, false or 1, yes, true in any
// letter case, blanks around ignored; nullopt for anything else.
std::optional<bool> FixedFromText(std::string_view Text);

// ---- Body surface -----------------------------------------------------------

struct TBodySurface {
    double DuBois = 0;
    double Haycock = 0;
};

// Both body surface areas, only when weight and height are > 0.
std::optional<TBodySurface> BodySurfaceOf(double Weight, double Height);

// The window's two read-out texts: "#0.00" of both areas for the weight and
// height texts read leniently, both empty when there is no body surface.
struct TSurfaceTexts {
    std::string DuBois;
    std::string Haycock;
};
TSurfaceTexts ReadoutsOf(const std::optional<TBodySurface>& Surface, char DecimalSeparator);
TSurfaceTexts SurfaceReadouts(std::string_view WeightText, std::string_view HeightText,
                              char DecimalSeparator);

// ---- Options ----------------------------------------------------------------

// What a message about an unknown parameter names as the choices:
// "index 0 to 8 or a name; see --help".
inline constexpr std::string_view ParameterChoicesTail = " or a name; see --help";
inline constexpr std::string_view ParameterChoices =
    JoinedText<ParameterIndexRange, ParameterChoicesTail>;

// One command-line option: its long name, the name of its value (empty for a
// flag) and its help text, without a final full stop (see OptionHelpText).
struct TOptionDef {
    std::string_view Name;
    std::string_view ValueName;
    std::string_view Help;
};

// The patient's fields as options, in the order the help lists them.
enum TPatientOption {
    poParameter,
    poYears,
    poMonths,
    poDays,
    poSex,
    poHeight,
    poWeight,
    poValue,
    poFixed,
    PatientOptionCount
};

inline constexpr std::string_view ParameterHelpHead = "Measured parameter: ";
inline constexpr std::string_view ParameterHelpTail = " or its name";

inline constexpr std::array<TOptionDef, PatientOptionCount> PatientOptions = {{
    {"parameter", "P", JoinedText<ParameterHelpHead, ParameterIndexRange, ParameterHelpTail>},
    {"years", "N", "Age, whole years"},
    {"months", "N", "Age, further months"},
    {"days", "N", "Age, further days"},
    {"sex", "M|F", "M or F (default M)"},
    {"height", "CM", "Body height, cm"},
    {"weight", "KG", "Body mass, kg"},
    {"value", "X", "The measured value in the parameter's unit"},
    {"fixed", "", "The heart is a fixed preparation"},
}};

inline constexpr TOptionDef DecimalSeparatorOption = {
    "decimal-separator", "C", "Decimal separator of the input and the texts (default \".\")"};

constexpr const TOptionDef& PatientOptionDef(TPatientOption Option) {
    return PatientOptions[static_cast<std::size_t>(Option)];
}

// The member of TTypedFields that holds the text of a patient option, or
// nullptr for an option that is no text (parameter, sex, fixed).
constexpr std::string TTypedFields::*TypedTextOf(TPatientOption Option) {
    switch (Option) {
    case poYears:
        return &TTypedFields::Years;
    case poMonths:
        return &TTypedFields::Months;
    case poDays:
        return &TTypedFields::Days;
    case poHeight:
        return &TTypedFields::Height;
    case poWeight:
        return &TTypedFields::Weight;
    case poValue:
        return &TTypedFields::Value;
    default:
        return nullptr;
    }
}

// The most characters the input field of a patient option takes, 0 for no
// limit: the years three digits (the oldest people live past 100), the months
// and days two. The window and the page both size their fields by it.
constexpr int FieldMaxLength(TPatientOption Option) {
    switch (Option) {
    case poYears:
        return 3;
    case poMonths:
    case poDays:
        return 2;
    default:
        return 0;
    }
}

// A paste (or a drop) into a field: the text it inserts in place of the
// field's part Selected, or nullopt to refuse it whole. Blanks around Pasted
// are dropped; every other character must pass the keystroke filter, each
// judged on the text as it will be with the characters before it, and comes
// in as the filter gives it ("," or "." as the decimal separator); nothing
// may be left over and the field may not grow beyond MaxLength characters
// (0: no limit). So "4.5" or "-1" never enters an age field, "x1F" no field,
// and nothing is cut: a cut text would be another number. All in UTF-8.
std::optional<std::string> PastedText(std::string_view Pasted, bool AgeField,
                                      std::string_view FieldText, std::string_view Selected,
                                      int MaxLength, char DecimalSeparator);

// Why a pasted text was refused whole: `Not pasted: "4.5" does not fit Age
// (years).` (the text with blanks around it dropped).
std::string PasteRefusedText(std::string_view FieldName, std::string_view Pasted);

// The help text as shown: Help, " (required)" for a required option, and a
// full stop.
std::string OptionHelpText(const TOptionDef& Option, bool Required = false);

} // namespace normvals
