#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <QString>

#include "present/report.h"
#include "report_test_data.h"

namespace normvals {
namespace {

using test::TypicalReport;

struct HeaderCase {
    const char* Name;
    std::function<void(TReport&)> Change;
    const char16_t* Expected;
};

// The case's name in test listings, not its bytes.
void PrintTo(const HeaderCase& Case, std::ostream* Os) {
    *Os << Case.Name;
}

// The typical header line by line: "Patients age: 45 years " + "  Gender: M", the
// height line with its trailing blank, the body-surface line, an empty line, and
// the parameter with the measured value and no final line break.
const HeaderCase HeaderCases[] = {
    {"TypicalPatient", [](TReport&) {},
     u"Patients age: 45 years   Gender: M\r\n"
     u"Height: 175 cm;  Body mass: 80 kg \r\n"
     u"Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Aortic valve diameter (mm): 20"},
    {"AllAgeFieldsEmpty", [](TReport& d) { d.Fields.Years.clear(); },
     u"Patients age:   Gender: M\r\n"
     u"Height: 175 cm;  Body mass: 80 kg \r\n"
     u"Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Aortic valve diameter (mm): 20"},
    {"DaysOnly",
     [](TReport& d) {
         d.Fields.Years.clear();
         d.Fields.Days = "3";
     },
     u"Patients age: 3 days;   Gender: M\r\n"
     u"Height: 175 cm;  Body mass: 80 kg \r\n"
     u"Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Aortic valve diameter (mm): 20"},
    {"YearsMonthsDaysInOrder",
     [](TReport& d) {
         d.Fields.Years = "1";
         d.Fields.Months = "6";
         d.Fields.Days = "12";
         d.Fields.Sex = "F";
     },
     u"Patients age: 1 years 6 months 12 days;   Gender: F\r\n"
     u"Height: 175 cm;  Body mass: 80 kg \r\n"
     u"Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Aortic valve diameter (mm): 20"},
    {"FixedPreparationEndsWithLineBreak", [](TReport& d) { d.Fields.Fixed = true; },
     u"Patients age: 45 years   Gender: M\r\n"
     u"Height: 175 cm;  Body mass: 80 kg \r\n"
     u"Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Aortic valve diameter (mm): 20  (fixed preparation)\r\n"},
    {"EmptyMeasuredValueKeepsTheColon", [](TReport& d) { d.Fields.Value.clear(); },
     u"Patients age: 45 years   Gender: M\r\n"
     u"Height: 175 cm;  Body mass: 80 kg \r\n"
     u"Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Aortic valve diameter (mm): "},
    {"EmptySizeFieldsLeaveTheLiterals",
     [](TReport& d) {
         d.Fields.Height.clear();
         d.Fields.Weight.clear();
         d.Readouts.DuBois.clear();
         d.Readouts.Haycock.clear();
     },
     u"Patients age: 45 years   Gender: M\r\n"
     u"Height:  cm;  Body mass:  kg \r\n"
     u"Body surface:  m\u00b2 (D.Du Bois);   m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Aortic valve diameter (mm): 20"},
    // The texts are taken as shown: no trimming or reformatting.
    {"FieldTextsUnchanged",
     [](TReport& d) {
         d.Fields.Years = " 045 ";
         d.Fields.Height = "175,5";
         d.Parameter = "Heart mass (g)";
         d.Fields.Value = "abc";
     },
     u"Patients age:  045  years   Gender: M\r\n"
     u"Height: 175,5 cm;  Body mass: 80 kg \r\n"
     u"Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Heart mass (g): abc"},
};

class ReportHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(ReportHeader, Text) {
    TReport f = TypicalReport();
    GetParam().Change(f);
    EXPECT_EQ(ReportHeaderText(f), QString::fromUtf16(GetParam().Expected).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportHeader, testing::ValuesIn(HeaderCases),
                         [](const auto& Case) { return std::string(Case.param.Name); });

} // namespace
} // namespace normvals
