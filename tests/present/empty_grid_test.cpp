#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "present/columns.h"
#include "present/empty_grid.h"

namespace normvals {
namespace {

TEST(MissingResultLine, SaysWhyTheMeasuredValueGivesNoZScore) {
    struct Case {
        std::string_view text;
        char separator;
        std::string_view line;
    };
    const Case cases[] = {
        // Nothing measured, or a number above 0: nothing is missing.
        {"", '.', ""},
        {"   ", '.', ""},
        {"20", '.', ""},
        {"20.5", '.', ""},
        {"20,5", ',', ""},
        {"2e1", '.', ""},
        // No number with this separator, or no number at all.
        {"20.5", ',', "No Z-score and no % of norm: Value holds no number: \"20.5\"."},
        {"20,5", '.', "No Z-score and no % of norm: Value holds no number: \"20,5\"."},
        {"175 cm", '.', "No Z-score and no % of norm: Value holds no number: \"175 cm\"."},
        {"1e999", '.', "No Z-score and no % of norm: Value holds no number: \"1e999\"."},
        // A number, but not above 0.
        {"-5", '.', "No Z-score and no % of norm: Value is negative: \"-5\"."},
        {"0", '.', "No Z-score and no % of norm: Value is 0."},
        {"-0", '.', "No Z-score and no % of norm: Value is 0."},
        {"0,0", ',', "No Z-score and no % of norm: Value is 0."},
        {"1e-400", '.',
         "No Z-score and no % of norm: Value is too small to be told from 0: \"1e-400\"."},
        {"0,000e-330", ',', "No Z-score and no % of norm: Value is 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " with " + c.separator);
        EXPECT_EQ(MissingResultLine({"Value", c.text, false}, c.separator), c.line);
    }
}

// A size below the smallest double reads as 0: the line says so, as the
// command line refuses it, instead of "no dataset applies".
TEST(EmptyGridLine, SaysASizeIsTooSmallToBeToldFromZero) {
    struct Case {
        std::string_view height, weight;
        char separator;
        std::string_view line;
    };
    const Case cases[] = {
        {"175", "1e-400", '.', "Body mass (kg) is too small to be told from 0: \"1e-400\"."},
        {"0,000001e-320", "80", ',',
         "Height (cm) is too small to be told from 0: \"0,000001e-320\"."},
        {"175", "0e-400", '.', "No normative dataset applies to this age and body size."},
        {"175", "abc", '.', "Body mass (kg) holds no number: \"abc\"."},
        {"1e-400", "", '.', "Height (cm) is too small to be told from 0: \"1e-400\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.height) + " / " + std::string(c.weight));
        const std::vector<TNumberField> fields = {{"Age (years)", "45", true},
                                                  {"Height (cm)", c.height, false},
                                                  {"Body mass (kg)", c.weight, false}};
        EXPECT_EQ(EmptyGridLine(0, false, fields, c.separator), c.line);
    }
}

TEST(MissingResultLine, QuotesTheTextSafely) {
    // A control character pasted into the field is shown escaped, not sent
    // to the page's status line as it is.
    const std::string line = MissingResultLine({"Value", "2\x1b[0m", false}, '.');
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    EXPECT_NE(line.find("holds no number"), std::string::npos) << line;
}

TEST(ColumnTable, EveryColumnHasItsOwnClassName) {
    std::set<std::string_view> names;
    for (const TColumn& c : Columns) {
        SCOPED_TRACE(std::string(c.Caption));
        EXPECT_FALSE(c.ClassName.empty());
        // A CSS class: lower-case letters and hyphens only.
        EXPECT_EQ(c.ClassName.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"),
                  std::string_view::npos);
        EXPECT_TRUE(names.insert(c.ClassName).second) << "used twice: " << c.ClassName;
    }
}

} // namespace
} // namespace normvals
