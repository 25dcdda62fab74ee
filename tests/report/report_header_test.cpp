/*
 * Parameterized checks of ReportHeaderText: each case copies the typical report, applies its
 * change and compares the header text with its expected UTF-16 literal. The cases cover empty and
 * partial age fields, singular units, a fixed preparation, an empty measured value, empty size
 * fields and texts passed through unchanged. The shared macros hold the lines that most cases
 * repeat, and they are undefined right after the table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <QString>

#include "present/report.h"
#include "report_test_data.h"

namespace normvals {
namespace {

using test::TypicalReport;

// Name names the test and its listing; Change edits the copy of the typical report; Expected is
// UTF-16, so characters such as ² can be written as escapes.
struct HeaderCase {
    const char* Name;
    std::function<void(TReport&)> Change;
    const char16_t* Expected;
};

// The case's name in test listings, not its bytes.
void PrintTo(const HeaderCase& Case, std::ostream* Os) {
    *Os << Case.Name;
}

// The typical header line by line: "Patients age: 45 years" + "   Gender: M",
// the height line, the body-surface line, the preparation, an empty line, and
// the parameter with the measured value and no final line break.
#define NV_SIZE u"Height: 175 cm;  Body mass: 80 kg\r\n"
#define NV_SURFACE u"Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)\r\n"
// The empty line after the preparation is part of this macro, so every case that uses it also gets
// the blank line before the parameter.
#define NV_FRESH u"Preparation: fresh (not fixed)\r\n\r\n"
// gtest builds the test names from Name, so each name must be unique and made only of letters,
// digits or underscores.
const HeaderCase HeaderCases[] = {
    {"TypicalPatient", [](TReport&) {},
     u"Patients age: 45 years   Gender: M\r\n" NV_SIZE NV_SURFACE
         NV_FRESH u"Aortic valve diameter (mm): 20"},
    {"AllAgeFieldsEmpty", [](TReport& d) { d.Fields.Years.clear(); },
     u"Patients age: not given   Gender: M\r\n" NV_SIZE NV_SURFACE
         NV_FRESH u"Aortic valve diameter (mm): 20"},
    {"DaysOnly",
     [](TReport& d) {
         // With the years cleared, only the days are left, giving "3 days".
         d.Fields.Years.clear();
         d.Fields.Days = "3";
     },
     u"Patients age: 3 days   Gender: M\r\n" NV_SIZE NV_SURFACE
         NV_FRESH u"Aortic valve diameter (mm): 20"},
    // One of each is singular.
    {"YearsMonthsDaysInOrder",
     [](TReport& d) {
         d.Fields.Years = "1";
         d.Fields.Months = "6";
         d.Fields.Days = "1";
         d.Fields.Sex = "F";
     },
     u"Patients age: 1 year 6 months 1 day   Gender: F\r\n" NV_SIZE NV_SURFACE
         NV_FRESH u"Aortic valve diameter (mm): 20"},
    {"FixedPreparationEndsWithLineBreak", [](TReport& d) { d.Fields.Fixed = true; },
     u"Patients age: 45 years   Gender: M\r\n" NV_SIZE NV_SURFACE u"Preparation: fixed\r\n"
     u"\r\n"
     u"Aortic valve diameter (mm): 20  (fixed preparation)\r\n"},
    {"EmptyMeasuredValueIsNotMeasured", [](TReport& d) { d.Fields.Value.clear(); },
     u"Patients age: 45 years   Gender: M\r\n" NV_SIZE NV_SURFACE
         NV_FRESH u"Aortic valve diameter (mm): not measured"},
    {"EmptySizeFieldsAreNotGiven",
     [](TReport& d) {
         // The readouts are cleared as well, so the body-surface line falls back to its "not
         // computed" text.
         d.Fields.Height.clear();
         d.Fields.Weight.clear();
         d.Readouts.DuBois.clear();
         d.Readouts.Haycock.clear();
     },
     u"Patients age: 45 years   Gender: M\r\n"
     u"Height: not given;  Body mass: not given\r\n"
     u"Body surface: not computed (it needs the height and the body "
     u"mass)\r\n" NV_FRESH u"Aortic valve diameter (mm): 20"},
    // The header shows the texts it is given (MakeReport gives them as read).
    {"FieldTextsUnchanged",
     [](TReport& d) {
         d.Fields.Years = "45";
         d.Fields.Height = "175,5";
         d.Parameter = "Heart mass (g)";
         d.Fields.Value = "abc";
     },
     u"Patients age: 45 years   Gender: M\r\n"
     u"Height: 175,5 cm;  Body mass: 80 kg\r\n" NV_SURFACE NV_FRESH u"Heart mass (g): abc"},
};
#undef NV_SIZE
#undef NV_SURFACE
#undef NV_FRESH

class ReportHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(ReportHeader, Text) {
    TReport f = TypicalReport();
    GetParam().Change(f);
    // ReportHeaderText is compared with a byte string, so the expected literal is turned into
    // UTF-8 through QString first.
    EXPECT_EQ(ReportHeaderText(f), QString::fromUtf16(GetParam().Expected).toStdString());
}

// The name generator returns the case's Name, which gives listings such as
// Cases/ReportHeader.Text/DaysOnly.
INSTANTIATE_TEST_SUITE_P(Cases, ReportHeader, testing::ValuesIn(HeaderCases),
                         [](const auto& Case) { return std::string(Case.param.Name); });

} // namespace
} // namespace normvals
