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
    std::function<void(TReportFields&)> Change;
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
    {"TypicalPatient", [](TReportFields&) {},
     u"Patients age: 45 years   Gender: M\r\n"
     u"Height: 175 cm;  Body mass: 80 kg \r\n"
     u"Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Aortic valve diameter (mm): 20"},
    {"AllAgeFieldsEmpty", [](TReportFields& d) { d.Years.clear(); },
     u"Patients age:   Gender: M\r\n"
     u"Height: 175 cm;  Body mass: 80 kg \r\n"
     u"Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Aortic valve diameter (mm): 20"},
    {"DaysOnly",
     [](TReportFields& d) {
         d.Years.clear();
         d.Days = "3";
     },
     u"Patients age: 3 days;   Gender: M\r\n"
     u"Height: 175 cm;  Body mass: 80 kg \r\n"
     u"Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Aortic valve diameter (mm): 20"},
    {"YearsMonthsDaysInOrder",
     [](TReportFields& d) {
         d.Years = "1";
         d.Months = "6";
         d.Days = "12";
         d.Sex = "F";
     },
     u"Patients age: 1 years 6 months 12 days;   Gender: F\r\n"
     u"Height: 175 cm;  Body mass: 80 kg \r\n"
     u"Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Aortic valve diameter (mm): 20"},
    {"FixedPreparationEndsWithLineBreak", [](TReportFields& d) { d.Fixed = true; },
     u"Patients age: 45 years   Gender: M\r\n"
     u"Height: 175 cm;  Body mass: 80 kg \r\n"
     u"Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Aortic valve diameter (mm): 20  (fixed preparation)\r\n"},
    {"EmptyMeasuredValueKeepsTheColon", [](TReportFields& d) { d.Value.clear(); },
     u"Patients age: 45 years   Gender: M\r\n"
     u"Height: 175 cm;  Body mass: 80 kg \r\n"
     u"Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Aortic valve diameter (mm): "},
    {"EmptySizeFieldsLeaveTheLiterals",
     [](TReportFields& d) {
         d.Height.clear();
         d.Weight.clear();
         d.DuBois.clear();
         d.Haycock.clear();
     },
     u"Patients age: 45 years   Gender: M\r\n"
     u"Height:  cm;  Body mass:  kg \r\n"
     u"Body surface:  m\u00b2 (D.Du Bois);   m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Aortic valve diameter (mm): 20"},
    // The texts are taken as shown: no trimming or reformatting.
    {"FieldTextsUnchanged",
     [](TReportFields& d) {
         d.Years = " 045 ";
         d.Height = "175,5";
         d.Parameter = "Heart mass (g)";
         d.Value = "abc";
     },
     u"Patients age:  045  years   Gender: M\r\n"
     u"Height: 175,5 cm;  Body mass: 80 kg \r\n"
     u"Body surface: 1.96 m\u00b2 (D.Du Bois);  1.99 m\u00b2 (G.B.Haycock)\r\n"
     u"\r\n"
     u"Heart mass (g): abc"},
};

class ReportHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(ReportHeader, Text) {
    TReportFields f = TypicalReport().Fields;
    GetParam().Change(f);
    EXPECT_EQ(ReportHeaderText(f), QString::fromUtf16(GetParam().Expected).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportHeader, testing::ValuesIn(HeaderCases),
                         [](const auto& Case) { return std::string(Case.param.Name); });

} // namespace
} // namespace normvals
