/*
 * Tests the field rules: which characters may be a decimal separator, strict reading of whole and
 * real numbers with the problem each text raises, and lenient reading that turns the window's
 * texts into a TPatientInput. Also covered are body-surface readouts, plausibility warnings and
 * the spellings of sex and the fixed flag. The keystroke filter and the paste rule judge the text
 * as it will stand once the selection is replaced. The last test ties the command-line option
 * table to the batch file's input columns by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "batch/batch_schema.h"
#include "present/fields.h"

namespace normvals {
namespace {

// Quotes a text as messages do, so each trace shows its input, an empty or blank one included.
std::string Shown(std::string_view s) {
    return QuotedForMessage(s);
}

// A separator is one printable ASCII character that cannot belong to a number: digits, signs, 'e'
// and 'E', the blank, control characters, DEL and anything above ASCII are refused, while other
// letters such as 'a' pass.
TEST(DecimalSeparator, OnePrintableAsciiCharacterThatIsNoPartOfANumber) {
    struct Case {
        char32_t c;
        bool separator;
    };
    const Case cases[] = {
        {U'.', true},       {U',', true},       {U';', true},  {U'/', true},  {U'_', true},
        {U'a', true},       {U'~', true},       {U'!', true},  {U'0', false}, {U'9', false},
        {U'+', false},      {U'-', false},      {U'e', false}, {U'E', false}, {U' ', false},
        {U'\t', false},     {U'\0', false},     {0x7F, false}, {0x80, false}, {U'\u00e9', false},
        {U'\u066b', false}, {U'\u00a0', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("U+" + std::to_string(static_cast<unsigned>(c.c)));
        EXPECT_EQ(IsDecimalSeparator(c.c), c.separator);
        // A refused character falls back to '.', so '0' yields '.' while ';' yields ';'.
        EXPECT_EQ(DecimalSeparatorOr(c.c), c.separator ? static_cast<char>(c.c) : '.');
    }
}

// Only a text of exactly one byte that passes the rule gives a separator; an empty text, two
// characters, a leading blank or a multi-byte UTF-8 character give nullopt.
TEST(DecimalSeparator, FromOptionText) {
    struct Case {
        const char* text;
        std::optional<char> separator;
    };
    const Case cases[] = {
        {",", ','},
        {".", '.'},
        {";", ';'},
        {"", std::nullopt},
        {",,", std::nullopt},
        {" ,", std::nullopt},
        {"5", std::nullopt},
        {"\x7f", std::nullopt},
        {"\xc3\xa9", std::nullopt}, // é: two bytes of UTF-8
        {"\xe9", std::nullopt},     // é in Latin-1: one byte, not ASCII
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.text));
        EXPECT_EQ(DecimalSeparatorFromText(c.text), c.separator);
    }
    // The rule text shown to users must name ASCII, the limit the cases above enforce.
    EXPECT_NE(DecimalSeparatorRuleText.find("ASCII"), std::string_view::npos);
}

// Empty or blank text reads as 0 without a problem, so an unfilled field is no error. A value past
// 2147483647 is NotWholeNumber rather than wrapping, and so is -2147483649: range is judged before
// sign, while "-0" is simply 0.
TEST(StrictReading, WholeNumbers) {
    struct Case {
        const char* text;
        std::int32_t value;
        TFieldProblem problem;
    };
    const Case cases[] = {
        {"", 0, TFieldProblem::None},
        {" \t", 0, TFieldProblem::None},
        {"45", 45, TFieldProblem::None},
        {" 45 ", 45, TFieldProblem::None},
        {"+45", 45, TFieldProblem::None},
        {"007", 7, TFieldProblem::None},
        {"2147483647", 2147483647, TFieldProblem::None},
        {"2147483648", 0, TFieldProblem::NotWholeNumber},
        {"4.5", 0, TFieldProblem::NotWholeNumber},
        {"4 5", 0, TFieldProblem::NotWholeNumber},
        {"x", 0, TFieldProblem::NotWholeNumber},
        {"1e2", 0, TFieldProblem::NotWholeNumber},
        // Decimal digits only: the window's hexadecimal forms are refused.
        {"x10", 0, TFieldProblem::NotWholeNumber},
        {"$10", 0, TFieldProblem::NotWholeNumber},
        {"0x10", 0, TFieldProblem::NotWholeNumber},
        {"$FFFFFFFF", 0, TFieldProblem::NotWholeNumber},
        {"+", 0, TFieldProblem::NotWholeNumber},
        {"-", 0, TFieldProblem::NotWholeNumber},
        // No negative age.
        {"-45", 0, TFieldProblem::Negative},
        {"-600", 0, TFieldProblem::Negative},
        {"-0", 0, TFieldProblem::None},
        {"-2147483649", 0, TFieldProblem::NotWholeNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.text));
        // On any problem Value stays 0, so a caller ignoring Problem never gets a partial number.
        const TWholeField f = ReadWholeStrictly(c.text);
        EXPECT_EQ(f.Problem, c.problem);
        EXPECT_EQ(f.Value, c.value);
    }
}

// Digits must use the given separator and grouping such as "1,000.5" is refused. 1e400 overflows
// to NotNumber. A nonzero text below the smallest double is TooSmall even when negative, while
// "0.0e-400" is exactly 0 and passes.
TEST(StrictReading, RealNumbers) {
    struct Case {
        const char* text;
        char separator;
        double value;
        TFieldProblem problem;
    };
    const Case cases[] = {
        {"", '.', 0, TFieldProblem::None},
        {"175", '.', 175, TFieldProblem::None},
        {" 175.5 ", '.', 175.5, TFieldProblem::None},
        {"175,5", ',', 175.5, TFieldProblem::None},
        {"175.5", ',', 0, TFieldProblem::NotNumber},
        {"175,5", '.', 0, TFieldProblem::NotNumber},
        {"1e3", '.', 1000, TFieldProblem::None},
        {"1e400", '.', 0, TFieldProblem::NotNumber},
        {"1,000.5", '.', 0, TFieldProblem::NotNumber},
        {"17o", '.', 0, TFieldProblem::NotNumber},
        {".", '.', 0, TFieldProblem::NotNumber},
        {"-20", '.', 0, TFieldProblem::Negative},
        {"-0.5e-3", '.', 0, TFieldProblem::Negative},
        {"-0", '.', 0, TFieldProblem::None},
        // Below the smallest double: not 0, and not to be read as 0.
        {"-1e-400", '.', 0, TFieldProblem::TooSmall},
        {"1e-400", '.', 0, TFieldProblem::TooSmall},
        {"0.0e-400", '.', 0, TFieldProblem::None},
        {"1e300", '.', 1e300, TFieldProblem::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.text) + " with " + c.separator);
        const TRealField f = ReadRealStrictly(c.text, c.separator);
        EXPECT_EQ(f.Problem, c.problem);
        EXPECT_EQ(f.Value, c.value);
        // "-0" must come back as +0, or it would print with its sign.
        EXPECT_FALSE(std::signbit(f.Value)); // no "-0" in any output
    }
}

// Each phrase starts with a blank because it follows the field's name; None appends nothing, and
// NotNumber names the separator in force.
TEST(StrictReading, ProblemTexts) {
    struct Case {
        TFieldProblem problem;
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {TFieldProblem::None, '.', ""},
        {TFieldProblem::NotWholeNumber, '.', " is not a whole number"},
        {TFieldProblem::NotNumber, ',', " is not a number (decimal separator \",\")"},
        {TFieldProblem::Negative, '.', " is negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string s;
        AppendFieldProblem(s, c.problem, c.separator);
        EXPECT_EQ(s, c.text);
    }
}

// The window reads what pasting can bring: hexadecimal whole numbers, and 0
// for anything that does not parse.
TEST(LenientReading, WindowFields) {
    TTypedFields t;
    t.Years = "1";
    t.Months = "6";
    t.Days = "15";
    t.Sex = "F";
    t.Weight = "11,5";
    t.Height = "abc";
    t.Value = " 15,5 ";
    t.ParamIndex = 3;
    t.Fixed = true;
    TPatientInput in = ReadFieldsLeniently(t, ',');
    // Years 1, months 6, days 15: 1 + 6/12 + 15/365.25 = 1.5410677618 years.
    EXPECT_NEAR(in.Age, 1.5410677618, 1e-10);
    EXPECT_EQ(in.Sex, "F");
    EXPECT_EQ(in.Weight, 11.5);
    EXPECT_EQ(in.Height, 0);
    // Blanks around are dropped and ',' is the separator here, so " 15,5 " gives 15.5.
    EXPECT_EQ(in.Value, 15.5);
    EXPECT_EQ(in.ParamIndex, 3);
    EXPECT_TRUE(in.Fixed);

    t = TTypedFields{};
    // "$10" is a hexadecimal form the window takes: 16 years; "x" alone holds no digits, so months
    // add 0.
    t.Years = "$10";
    t.Months = "x";
    t.Weight = "11,5"; // the other separator
    in = ReadFieldsLeniently(t, '.');
    EXPECT_EQ(in.Age, 16);
    // An empty sex text defaults to "M".
    EXPECT_EQ(in.Sex, "M");
    // With '.' as separator "11,5" is refused as a whole and gives 0, not 11.
    EXPECT_EQ(in.Weight, 0);
}

// What the window and the web page compute from: blanks trimmed, months
// carried into years, a negative or exponent number kept as it reads.
TEST(LenientReading, FieldTable) {
    // Months beyond 11 carry into years (15 years 12 months is 16), a negative height or exponent
    // value is kept as read, and any unreadable part reads 0.
    struct Case {
        TTypedFields texts;
        char separator;
        double age;
        const char* sex;
        double weight;
        double height;
        double value;
    };
    // The braces follow TTypedFields' member order, with Height before Weight: "175", "80" is 175
    // cm and 80 kg.
    const Case cases[] = {
        {{"45", "", "", "M", "175", "80", "20", 0, false, "", ""}, '.', 45, "M", 80, 175, 20},
        {{"15", "12", "", "F", "", "", "", 0, false, "", ""}, '.', 16, "F", 0, 0, 0},
        {{"", "", "", "F", "175", "80,5", "20.5", 0, false, "", ""}, ',', 0, "F", 80.5, 175, 0},
        {{" 1 ", "abc", "$0", "", "-50", " 3.5\t", "1e1", 0, false, "", ""},
         '.',
         1,
         "M",
         3.5,
         -50,
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("years " + Shown(c.texts.Years) + " months " + Shown(c.texts.Months) +
                     " days " + Shown(c.texts.Days) + " weight " + Shown(c.texts.Weight) +
                     " height " + Shown(c.texts.Height) + " value " + Shown(c.texts.Value) +
                     " separator " + c.separator);
        const TPatientInput in = ReadFieldsLeniently(c.texts, c.separator);
        EXPECT_EQ(in.Age, c.age);
        EXPECT_EQ(in.Sex, c.sex);
        EXPECT_EQ(in.Weight, c.weight);
        EXPECT_EQ(in.Height, c.height);
        EXPECT_EQ(in.Value, c.value);
    }
}

// Both readouts need a weight and a height above 0 that read with the separator, or both stay
// empty; 80 kg and 175 cm give 1.96 (Du Bois) and 1.99 (Haycock), two decimals with the chosen
// separator.
TEST(SurfaceReadouts, ShownForPositiveWeightAndHeightOnly) {
    struct Case {
        const char* weight;
        const char* height;
        char separator;
        const char* duBois;
        const char* haycock;
    };
    const Case cases[] = {
        {"80", "175", '.', "1.96", "1.99"}, {"80", "175", ',', "1,96", "1,99"},
        {"", "175", '.', "", ""},           {"80", "", '.', "", ""},
        {"0", "175", '.', "", ""},          {"80", "0", '.', "", ""},
        {"-80", "175", '.', "", ""},        {"80.0", "175x", '.', "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.weight) + " kg, " + Shown(c.height) + " cm, separator " + c.separator);
        const TSurfaceTexts r = SurfaceReadouts(c.weight, c.height, c.separator);
        EXPECT_EQ(r.DuBois, c.duBois);
        EXPECT_EQ(r.Haycock, c.haycock);
    }
}

// The limits themselves (125 years, 20 to 250 cm, 0.2 to 400 kg) pass, and a height or mass of 0
// counts as not given. A missing age warns that a newborn is assumed; height comes before body
// mass when both are off.
TEST(Plausibility, WarnsBeyondAHumanBody) {
    struct Case {
        const char* name;
        double age, height, weight;
        bool ageGiven;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"typical adult", 45, 175, 80, true, {}},
        {"newborn, age given", 0, 50, 3.5, true, {}},
        {"limits themselves", 125, 250, 400, true, {}},
        {"lower limits", 1, 20, 0.2, true, {}},
        {"no size given", 45, 0, 0, true, {}},
        {"no age given",
         0,
         50,
         3.5,
         false,
         {"no age given (years, months or days): a newborn is assumed"}},
        {"very old",
         130.5,
         175,
         80,
         true,
         {"age 130,5 years lies beyond 125 years; check the input"}},
        {"giant and tiny",
         45,
         300,
         0.1,
         true,
         {"height 300 cm lies outside 20 to 250 cm (what a human body can have); check the input",
          "body mass 0,1 kg lies outside 0,2 to 400 kg (what a human body can have); check the "
          "input"}},
        {"short and heavy",
         45,
         19.5,
         401,
         true,
         {"height 19,5 cm lies outside 20 to 250 cm (what a human body can have); check the input",
          "body mass 401 kg lies outside 0,2 to 400 kg (what a human body can have); check the "
          "input"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPatientInput in;
        in.Age = c.age;
        in.Height = c.height;
        in.Weight = c.weight;
        // ',' is passed as separator, which is why the expected warnings print 130,5 and 0,2.
        EXPECT_EQ(PlausibilityWarnings(in, c.ageGiven, ','), c.warnings);
    }
}

// Sex text is trimmed and read in any case, empty means "M", any other word is nullopt; list index
// 0 is "M" and the other indexes tried, -1 included, give "F".
TEST(SexCode, TextsAndListIndex) {
    struct Case {
        const char* text;
        std::optional<std::string_view> code;
    };
    const Case cases[] = {
        {"M", "M"},
        {"m", "M"},
        {"", "M"},
        {" F ", "F"},
        {"f", "F"},
        {"X", std::nullopt},
        {"male", std::nullopt},
        {"MF", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.text));
        EXPECT_EQ(SexCodeFromText(c.text), c.code);
    }
    EXPECT_EQ(SexCodeOfIndex(0), "M");
    EXPECT_EQ(SexCodeOfIndex(1), "F");
    EXPECT_EQ(SexCodeOfIndex(-1), "F");
    EXPECT_EQ(SexIndexOf("M"), 0);
    EXPECT_EQ(SexIndexOf("F"), 1);
}

// 1, yes or true set the flag and 0, no, false or an empty text leave it unset, trimmed and in any
// case; spellings like "y" or "2" are nullopt.
TEST(FixedFlag, Spellings) {
    struct Case {
        const char* text;
        std::optional<bool> fixed;
    };
    const Case cases[] = {
        {"1", true},         {"yes", true},       {"TRUE", true},          {" Yes ", true},
        {"0", false},        {"no", false},       {"False", false},        {"", false},
        {"2", std::nullopt}, {"y", std::nullopt}, {"fixed", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.text));
        EXPECT_EQ(FixedFromText(c.text), c.fixed);
    }
}

// 80 kg and 175 cm give 1.95620 m² by Du Bois and 1.98735 m² by Haycock; a zero, negative or NaN
// size gives no surface.
TEST(BodySurface, OnlyForPositiveWeightAndHeight) {
    const std::optional<TBodySurface> s = BodySurfaceOf(80, 175);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->DuBois, 1.95620, 5e-6);
    EXPECT_NEAR(s->Haycock, 1.98735, 5e-6);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (auto [w, h] : {std::pair{0.0, 175.0}, {80.0, 0.0}, {-80.0, 175.0}, {nan, 175.0}}) {
        SCOPED_TRACE(std::to_string(w) + " kg, " + std::to_string(h) + " cm");
        EXPECT_FALSE(BodySurfaceOf(w, h));
    }
    EXPECT_EQ(SurfaceReadouts("80", "175", '.').DuBois, "1.96");
    EXPECT_EQ(SurfaceReadouts("80", "175", ',').Haycock, "1,99");
    EXPECT_EQ(SurfaceReadouts("80", "", '.').DuBois, "");
    // "175.0" with ',' holds no number, so no readout is shown.
    EXPECT_EQ(SurfaceReadouts("80", "175.0", ',').Haycock, ""); // the other separator: 0
}

// FilterKeystroke returns the character to insert or 0 to swallow the key. Age fields take digits
// and backspace only. Elsewhere '.' and ',' both become the chosen separator, swallowed if the
// text without the selection already holds it; another separator character left in the text does
// not count.
TEST(KeystrokeFilter, SeparatorOncePerFieldDigitsAndBackspacePass) {
    struct Case {
        const char* name;
        char32_t typed;
        bool age;
        std::string_view text;
        std::string_view selected; // what the key replaces
        char separator;
        char32_t inserted; // 0: swallowed
    };
    const Case cases[] = {
        {"digit", U'7', true, "1", "", '.', U'7'},
        {"first and last digit", U'0', false, "", "", '.', U'0'},
        {"last digit", U'9', false, "", "", '.', U'9'},
        {"backspace", U'\b', true, "12", "", '.', U'\b'},
        {"comma in an age field", U',', true, "", "", ',', 0},
        {"point in an age field", U'.', true, "", "", '.', 0},
        {"comma becomes the point", U',', false, "175", "", '.', U'.'},
        {"point becomes the comma", U'.', false, "175", "", ',', U','},
        {"comma stays a comma", U',', false, "175", "", ',', U','},
        {"other separator", U'.', false, "175", "", ';', U';'},
        {"second separator", U',', false, "17.5", "", '.', 0},
        {"a separator outside the selection counts", U'.', false, "17,5", "5", ',', 0},
        // Typed over a selection, the text is judged as it will be.
        {"over the whole text with its separator", U'.', false, "1.2", "1.2", '.', U'.'},
        {"over the separator alone", U',', false, "1,2", ",", ',', U','},
        {"over a part with the separator", U',', false, "12.75", "2.7", '.', U'.'},
        {"over a part without it", U'.', false, "12.75", "75", '.', 0},
        {"over the whole text, another separator in it", U'.', false, "1.2", "1.2", ',', U','},
        {"over the whole text of an age field", U'.', true, "12", "12", '.', 0},
        {"digit over the whole text", U'8', false, "1.2", "1.2", '.', U'8'},
        {"separator at the start of the text", U',', false, ",5", "", ',', 0},
        {"foreign separator in text", U',', false, "17.5", "", ',', U','},
        {"letter", U'a', false, "", "", '.', 0},
        {"exponent letter", U'e', false, "1", "", '.', 0},
        {"minus", U'-', false, "", "", '.', 0},
        {"plus", U'+', false, "", "", '.', 0},
        {"blank", U' ', true, "", "", '.', 0},
        {"enter", U'\r', false, "", "", '.', 0},
        {"escape", U'\x1b', false, "", "", '.', 0},
        {"delete", 0x7F, false, "", "", '.', 0},
        {"nul", 0, false, "", "", '.', 0},
        {"non-Latin digit", 0x0663, false, "", "", '.', 0},
        {"fullwidth comma", 0xFF0C, false, "", "", '.', 0},
        {"non-ASCII text around", U'.', false, "\xc3\xa9", "", '.', U'.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilterKeystroke(c.typed, c.age, c.text, c.selected, c.separator), c.inserted);
    }
}

// A paste passes whole through the keystroke filter and the field's length, or
// not at all: never read as 0, as hexadecimal or cut to another number.
TEST(PasteRule, WholeOrNothing) {
    // After blanks around are trimmed, the paste must pass character by character and fit beside
    // the field's remaining text; a maxLength of 0 sets no limit, as the "17,5" cases show.
    // Separators come back as the chosen one.
    struct Case {
        const char* name;
        std::string_view pasted;
        bool age;
        std::string_view text;     // the field's text
        std::string_view selected; // the part the paste replaces
        int maxLength;
        char separator;
        std::optional<std::string_view> inserted; // nullopt: refused
    };
    // An empty optional marks a refused paste.
    const std::optional<std::string_view> refused;
    const Case cases[] = {
        {"whole years", "45", true, "", "", 3, '.', "45"},
        {"blanks around dropped", " 45\n", true, "", "", 3, '.', "45"},
        {"decimal in the years", "4.5", true, "", "", 3, '.', refused},
        {"negative years", "-1", true, "", "", 3, '.', refused},
        {"hexadecimal", "x1F", true, "", "", 3, '.', refused},
        {"hexadecimal with 0x", "0x1F", false, "", "", 0, '.', refused},
        {"longer than the field", "4567", true, "", "", 3, '.', refused},
        {"fits in place of the selection", "123", true, "99", "99", 3, '.', "123"},
        {"too long beside the rest", "12", true, "99", "", 3, '.', refused},
        {"comma becomes the separator", "17,5", false, "", "", 0, '.', "17.5"},
        {"point becomes the comma", "17.5", false, "", "", 0, ',', "17,5"},
        {"second separator in the paste", "1.2.3", false, "", "", 0, '.', refused},
        {"separator beside one in the field", ".5", false, "1.2", "", 0, '.', refused},
        {"separator over the selected one", ".5", false, "1.2", ".2", 0, '.', ".5"},
        {"exponent", "1e3", false, "", "", 0, '.', refused},
        {"blank inside", "17 5", false, "", "", 0, '.', refused},
        {"blank only", "  ", false, "", "", 0, '.', refused},
        {"empty", "", false, "", "", 0, '.', refused},
        {"non-ASCII digit", "\xd9\xa3", false, "", "", 0, '.', refused},
        {"control character inside", "1\b2", false, "", "", 0, '.', refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> got =
            PastedText(c.pasted, c.age, c.text, c.selected, c.maxLength, c.separator);
        // "12" beside an unselected "99" would make 4 characters against a limit of 3, so it is
        // refused; "123" over the selected "99" fits exactly.
        EXPECT_EQ(got.has_value(), c.inserted.has_value());
        if (got && c.inserted) {
            EXPECT_EQ(*got, *c.inserted);
        }
    }
    // The refusal message trims the paste before quoting it and names the field.
    EXPECT_EQ(PasteRefusedText("Age (years)", " 4.5 "),
              "Not pasted: \"4.5\" does not fit Age (years).");
}

TEST(PatientOptions, HelpAndNames) {
    // OptionHelpText appends the final period, and "(required)" when its second argument is true.
    EXPECT_EQ(OptionHelpText(PatientOptionDef(poParameter), true),
              "Measured parameter: index 0 to 8 or its name (required).");
    EXPECT_EQ(OptionHelpText(PatientOptionDef(poHeight)), "Body height, cm.");
    EXPECT_TRUE(PatientOptionDef(poFixed).ValueName.empty()); // a flag
    std::set<std::string_view> names;
    for (const TOptionDef& o : PatientOptions) {
        SCOPED_TRACE(std::string(o.Name));
        EXPECT_TRUE(names.insert(o.Name).second);
        EXPECT_FALSE(o.Help.empty());
        // Stored help must not end in '.', since OptionHelpText appends one.
        EXPECT_NE(o.Help.back(), '.');
    }
    // A batch file names its columns as the command line names its options.
    for (const TBatchInputColumn& c : BatchInputColumns) {
        SCOPED_TRACE(std::string(c.Name));
        // Every batch input column but bcId must carry the name of exactly one option; bcId has
        // none.
        EXPECT_EQ(names.count(c.Name), c.Column == bcId ? 0u : 1u);
    }
}

} // namespace
} // namespace normvals
