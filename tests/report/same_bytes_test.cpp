// The standard-library writer against the Qt writer it replaces: the same
// reports, page, kind, program and time give the same package bytes.
#include <gtest/gtest.h>

#include <QDateTime>

#include <array>
#include <string>

#include "docx_reader.h"
#include "present/case.h"
#include "present/report.h"
#include "present/rows.h"
#include "previous/report_header.h"
#include "previous/word_document.h"
#include "report/word_document.h"

namespace normvals {
namespace {

// Part by part first, so that a difference shows as text; then the whole archive.
void ExpectSameBytes(const std::string& After, const QByteArray& Before) {
    // The new writer's bytes are copied into a QByteArray so that the same zip reader can open
    // both archives.
    const QByteArray after(After.data(), static_cast<qsizetype>(After.size()));
    const QMap<QString, QByteArray> a = test::ReadZip(after);
    const QMap<QString, QByteArray> b = test::ReadZip(Before);
    // QMap keys come sorted, so this compares the set of part names; differences in part order,
    // compression or entry metadata only show in the whole-archive check below.
    EXPECT_EQ(a.keys(), b.keys());
    // This iterates over the Qt writer's parts; a part missing from the other archive reads as
    // empty, and the message names the part.
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        EXPECT_EQ(a.value(it.key()).toStdString(), it.value().toStdString())
            << it.key().toStdString();
    EXPECT_TRUE(after == Before) << "the archives differ";
}

// Input drives the evaluation; Typed holds the field texts as typed, which may differ from Input;
// Separator is the decimal separator passed to MakeReport.
struct TPatientCase {
    const char* Name;
    TPatientInput Input;
    // The years, months, days, height and weight fields as typed.
    const char* Typed[5];
    char Separator;
};

TPatientInput Patient(double Years, const char* Sex, double Height, double Weight, int Param,
                      double Value, bool Fixed = false) {
    TPatientInput p;
    p.Age = Years;
    p.Sex = Sex;
    p.Height = Height;
    p.Weight = Weight;
    p.ParamIndex = Param;
    p.Value = Value;
    p.Fixed = Fixed;
    return p;
}

// The "3\x01" "0" split keeps the 0 out of the hex escape, which would otherwise read as \x010.
// The last case feeds markup, quotes, a control character, a tab and CR LF to both writers.
const TPatientCase Patients[] = {
    {"AdultAorticValve", Patient(45, "M", 175, 80, 0, 20), {"45", "", "", "175", "80"}, '.'},
    {"ChildHeartMassComma", Patient(5, "F", 110, 18, 8, 90), {"5", "3", "", "110", "18"}, ','},
    {"FixedAorta", Patient(60, "M", 170, 75, 4, 0, true), {"60", "", "", "170", "75"}, '.'},
    {"NoRows", Patient(45, "M", 175, 80, 7, 10), {"45", "", "", "", ""}, '.'},
    {"MarkupAndForbiddenCharacters",
     Patient(30, "F", 160, 55, 1, 30),
     {"3\x01"
      "0",
      "<&>", "\"q\"", "16\t0", "5\r\n5"},
     '.'},
};

// Each export time goes to both writers as the same count of seconds, zero included.
const std::time_t Times[] = {1715005800, 0, 1735689599};

// Each patient is written for both kinds, both pages and all three times: 5 × 2 × 2 × 3 = 60
// comparisons.
TEST(SameBytes, SingleDocuments) {
    for (const TPatientCase& c : Patients) {
        const TEvaluation e = EvaluatePatient(c.Input);
        TReportFields typed;
        typed.Years = c.Typed[0];
        typed.Months = c.Typed[1];
        typed.Days = c.Typed[2];
        typed.Height = c.Typed[3];
        typed.Weight = c.Typed[4];
        // A value of 0 gives an empty text, so the header reads "not measured"; a positive value
        // is truncated to an integer, e.g. 20 gives "20".
        typed.Value = c.Input.Value > 0 ? std::to_string(static_cast<int>(c.Input.Value)) : "";
        const TReport report = MakeReport(typed, c.Input, e.Rows, c.Separator);
        for (const TWordPackage kind : {TWordPackage::Document, TWordPackage::Template})
            for (const TPageSize page : {PageA4, PageLetter})
                for (const std::time_t t : Times) {
                    SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(t));
                    // The Qt writer's data is made from the same TReport, with the program and
                    // time set to match the new writer's options.
                    previous::TReportData d = previous::ReportDataFrom(report);
                    d.Program = "normvals 1.0.0";
                    d.Exported = QDateTime::fromSecsSinceEpoch(t);
                    QString error;
                    const QByteArray before =
                        previous::BuildWordPackage(d, static_cast<previous::TWordPackage>(kind),
                                                   {page.WidthTwips, page.HeightTwips}, &error);
                    // ASSERT returns from the whole test, so the first failed build skips every
                    // remaining combination.
                    ASSERT_FALSE(before.isEmpty()) << error.toStdString();
                    const std::string after =
                        WordDocumentBytes(report, {kind, page, "normvals 1.0.0", t});
                    ExpectSameBytes(after, before);
                }
    }
}

// Whole-heart documents are compared only as A4 documents with the first export time.
TEST(SameBytes, CaseDocuments) {
    struct TCaseCase {
        const char* Name;
        TPatientInput Patient;
        // Parameters without a value stay unmeasured: in FixedOne only the first parameter has a
        // value.
        std::array<std::optional<double>, ParameterCount> Values;
    };
    const TCaseCase cases[] = {
        {"ChildNine", Patient(5, "M", 110, 18, 0, 0), {14, 18, 10, 12, 11, 5, 4, 6, 90}},
        {"AdultFour", Patient(45, "F", 165, 60, 0, 0), {{20, {}, {}, {}, 30, {}, {}, 13, 600}}},
        {"FixedOne", Patient(60, "M", 170, 75, 0, 0, true), {{21}}},
    };
    for (const TCaseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCase heart;
        heart.Patient = c.Patient;
        heart.Values = c.Values;
        const TCaseEvaluation e = EvaluateCase(heart);
        std::array<std::string, ParameterCount> texts;
        // Only measured parameters get a typed text, as an integer string.
        for (std::size_t i = 0; i < ParameterCount; ++i)
            if (c.Values[i])
                texts[i] = std::to_string(static_cast<int>(*c.Values[i]));
        // The typed fields are the same for every case, whatever the case's patient; both writers
        // still get identical input.
        TReportFields typed;
        typed.Years = "45";
        typed.Height = "165";
        typed.Weight = "60";
        const TCaseReport report = MakeCaseReport(typed, texts, e, '.');
        // The cases must yield at least one measured section, or there is no table to compare.
        ASSERT_FALSE(report.Sections.empty());
        previous::TCaseReportData d = previous::CaseReportDataFrom(report);
        d.Program = "normvals 1.0.0";
        d.Exported = QDateTime::fromSecsSinceEpoch(Times[0]);
        QString error;
        const QByteArray before = previous::BuildCaseWordPackage(
            d, previous::TWordPackage::Document, previous::PageA4, &error);
        ASSERT_FALSE(before.isEmpty()) << error.toStdString();
        const std::string after = CaseWordDocumentBytes(
            report, {TWordPackage::Document, PageA4, "normvals 1.0.0", Times[0]});
        ExpectSameBytes(after, before);
    }
}

} // namespace
} // namespace normvals
