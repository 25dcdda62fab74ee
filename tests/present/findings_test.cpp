/*
 * Checks that every way a row's finding is shown agrees. A sweep over all parameters, both
 * preparation states, both sexes and six patient sizes places values on, and one hundredth past,
 * each row's printed M ± 2 SD limits. It then compares ZScoreOutsideLimits with the report
 * findings, the per-level counts, the mark, the CSV and JSON outside_limits fields and the basis
 * paragraph. Two smaller tests pin the limits sentence for a lower limit below zero, and the mark
 * and notes when no row of a parameter has an SD.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "core/text.h"
#include "norms/parameters.h"
#include "present/basis_text.h"
#include "present/case.h"
#include "present/pass.h"
#include "present/report.h"
#include "present/rows.h"

namespace normvals {
namespace {

// A number as "#0.00" prints it, read back.
double Printed(double x) {
    // Rounding through the two-decimal text puts the probes exactly on the limits the document
    // prints, not on the unrounded ones; for example, 22.6 + 2 × 1.7 comes back as 26.00 even if
    // the sum carries binary noise.
    const std::string t = FormatFixed2(x, '.');
    double v = 0;
    // On a parse failure from_chars leaves v untouched, so the result is then 0.
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

// The field of a CSV line (no quoted field before it).
std::string CsvField(const std::string& Line, std::size_t Index) {
    // Each pass skips past one more comma, so after Index passes at is the first character of
    // field Index.
    std::size_t at = 0;
    for (std::size_t i = 0; i < Index; ++i)
        at = Line.find(',', at) + 1;
    // For the last field find returns npos, and substr then takes the rest of the line.
    return Line.substr(at, Line.find(',', at) - at);
}

// Gives the CSV column of a key, counting RowKeys first and RowBasisCsvKeys after them; an unknown
// key yields SIZE_MAX, which the caller asserts against.
std::size_t CsvColumn(std::string_view Key) {
    for (std::size_t k = 0; k < RowKeys.size(); ++k)
        if (RowKeys[k] == Key)
            return k;
    for (std::size_t k = 0; k < RowBasisCsvKeys.size(); ++k)
        if (RowBasisCsvKeys[k] == Key)
            return RowKeys.size() + k;
    return SIZE_MAX;
}

// Every row of every parameter, both preparation states, both sexes and
// patients from newborn to adult, measured at both printed limits (inside)
// and a hundredth beyond each (outside): the grid's bold Z-score, the
// document's, the mark, the count, JSON and CSV and the limits sentence all
// say the same.
TEST(Findings, ValuesOnAndBeyondThePrintedLimitsOfEveryRow) {
    struct TWho {
        double Age, Height, Weight;
    };
    // Age, height and weight of each patient, from a newborn of 50 cm and 3.5 kg up to an adult of
    // 180 cm and 100 kg.
    const TWho people[] = {{0, 50, 3.5},  {1, 75, 10},   {5, 110, 18},
                           {14, 160, 50}, {45, 175, 80}, {60, 180, 100}};
    const std::size_t outsideColumn = CsvColumn("outside_limits");
    ASSERT_NE(outsideColumn, SIZE_MAX);
    int rowsChecked = 0;
    int negativeLower = 0;
    for (int p = 0; p < ParameterCount; ++p)
        for (bool fixed : {false, true})
            for (const char* sex : {"M", "F"})
                for (const TWho& who : people) {
                    TPatientInput in;
                    in.ParamIndex = p;
                    in.Fixed = fixed;
                    in.Sex = sex;
                    in.Age = who.Age;
                    in.Height = who.Height;
                    in.Weight = who.Weight;
                    // This first evaluation only supplies each row's M and SD; the probes rerun
                    // the same input with another value, and the equal row count asserted below
                    // keeps index i on the same row.
                    in.Value = 1;
                    const TEvaluation first = EvaluatePatient(in);
                    for (std::size_t i = 0; i < first.Rows.size(); ++i) {
                        const TResRec& r0 = first.Rows[i];
                        // A row without a positive SD has no limits to probe; the negated test
                        // also skips a NaN SD.
                        if (!(r0.SD > 0))
                            continue;
                        const double lower = Printed(r0.M - 2 * r0.SD);
                        const double upper = Printed(r0.M + 2 * r0.SD);
                        struct TProbe {
                            double Value;
                            bool Outside;
                            const char* Where;
                        };
                        std::vector<TProbe> probes = {{upper, false, "within them"},
                                                      {upper + 0.01, true, "above the upper"}};
                        // The lower probes run only while lower − 0.01 stays positive; with M 1.73
                        // and SD 1.5 the lower limit is −1.27, and the row is counted in
                        // negativeLower instead.
                        if (lower > 0.01)
                            probes.insert(probes.end(), {{lower, false, "within them"},
                                                         {lower - 0.01, true, "below the lower"}});
                        else
                            ++negativeLower;
                        for (const TProbe& probe : probes) {
                            SCOPED_TRACE(std::string(r0.DbName) + " " + std::string(r0.Comment) +
                                         ", parameter " + std::to_string(p) + ", " + sex +
                                         ", age " + std::to_string(who.Age) + ", value " +
                                         FormatFixed2(probe.Value, '.'));
                            in.Value = probe.Value;
                            const TEvaluation e = EvaluatePatient(in);
                            ASSERT_EQ(e.Rows.size(), first.Rows.size());
                            const TResRec& r = e.Rows[i];
                            ++rowsChecked;
                            EXPECT_EQ(ZScoreOutsideLimits(r), probe.Outside);
                            // The document's bold Z-score and mark.
                            const TReportFindings f = ReportFindings(PassOf({}, e, '.'));
                            // The report findings keep one outside flag per row, in the
                            // evaluation's row order.
                            EXPECT_EQ(f.OutsideLimits[i], probe.Outside);
                            int outside = 0;
                            // Rows are grouped by level for the counts, so the total over all
                            // levels must equal the number of flagged rows.
                            for (const TLimitsCount& c : CountOutsideLimitsByLevel(e.Rows))
                                outside += c.Outside;
                            int expected = 0;
                            for (const TResRec& row : e.Rows)
                                expected += ZScoreOutsideLimits(row) ? 1 : 0;
                            EXPECT_EQ(outside, expected);
                            // The mark names "outside the limits" exactly when at least one row is
                            // flagged.
                            EXPECT_EQ(f.Mark.find("outside the limits") != std::string::npos,
                                      expected > 0)
                                << f.Mark;
                            // CSV and JSON.
                            const std::string csv = FormatEvaluationCsv(e, '.');
                            // The first CRLF ends the header line, and each further step moves one
                            // row down, reaching row i after i steps.
                            std::size_t at = csv.find("\r\n") + 2;
                            for (std::size_t k = 0; k < i; ++k)
                                at = csv.find("\r\n", at) + 2;
                            const std::string line = csv.substr(at, csv.find("\r\n", at) - at);
                            // CsvField cannot read quoted fields, so rows whose name or comment
                            // holds a comma are skipped here.
                            if (r.Comment.find(',') == std::string_view::npos &&
                                r.DbName.find(',') == std::string_view::npos) {
                                EXPECT_EQ(CsvField(line, outsideColumn),
                                          probe.Outside ? "true" : "false")
                                    << line;
                            }
                            const std::string json = FormatEvaluationJson(e, '.');
                            // The i + 1 finds after "rows":[ land on row i's key; 21 characters
                            // cover "outside_limits" in quotes (16), the colon (17) and "true"
                            // (21), so false is compared as "fals".
                            std::size_t row = json.find("\"rows\":[");
                            for (std::size_t k = 0; k <= i; ++k)
                                row = json.find("\"outside_limits\":", row + 1);
                            EXPECT_EQ(json.compare(row, 21,
                                                   probe.Outside ? "\"outside_limits\":true"
                                                                 : "\"outside_limits\":fals"),
                                      0);
                            // The limits sentence.
                            const std::string para = BasisParagraph(r, in, '.');
                            // Where is the phrase the paragraph must contain for that probe.
                            EXPECT_NE(para.find(probe.Where), std::string::npos) << para;
                        }
                    }
                }
    // The sweep reached many rows, some with a lower limit below 0.
    EXPECT_GT(rowsChecked, 1000);
    // Guards that the branch for a lower limit below 0 was reached at least once.
    EXPECT_GT(negativeLower, 0);
}

// A lower limit below 0 is never printed as a negative length or mass.
TEST(Findings, LowerLimitBelowZeroIsStatedAsNone) {
    // M 1.73 and SD 1.5 give an upper limit of 4.73 and a lower one of −1.27, which the sentence
    // states as none.
    TResRec r;
    r.M = 1.73;
    r.SD = 1.5;
    r.Value = 2;
    r.HasZScore = true;
    r.ZScore = (2 - 1.73) / 1.5;
    EXPECT_EQ(LimitsSentence(r, "mm", ','),
              "Normal limits (M \u00b1 2 SD): up to 4,73 mm (lower limit below 0: none). The "
              "measured value lies within them.");
    // 4.74 lies one hundredth above the upper limit; the '.' separator also shows that the limit
    // is printed with the chosen separator.
    r.Value = 4.74;
    r.ZScore = (4.74 - 1.73) / 1.5;
    EXPECT_EQ(LimitsSentence(r, "mm", '.'),
              "Normal limits (M \u00b1 2 SD): up to 4.73 mm (lower limit below 0: none). The "
              "measured value lies above the upper limit.");
    // Without a value: the limits alone; without an SD: nothing.
    r.HasZScore = false;
    // A value of 0 together with no Z-score leaves only the limits part of the sentence.
    r.Value = 0;
    EXPECT_EQ(LimitsSentence(r, "mm", '.'),
              "Normal limits (M \u00b1 2 SD): up to 4.73 mm (lower limit below 0: none).");
    // An SD of 0 gives no limits, so the sentence is empty.
    r.SD = 0;
    EXPECT_EQ(LimitsSentence(r, "mm", '.'), "");
}

// Where no dataset gives an SD, the mark says so and the notes say that no SD
// was published; where a value was not measured nothing is said.
TEST(Findings, NoDatasetGivesAnSd) {
    TPatientInput in;
    // The fixed aortic valve for this adult is chosen because none of its rows has a positive SD;
    // the assertion below guards that premise.
    in.ParamIndex = ParamIndexOf(TParam::AorticValve);
    in.Fixed = true;
    in.Age = 45;
    in.Height = 175;
    in.Weight = 80;
    in.Value = 20;
    const TEvaluation e = EvaluatePatient(in);
    ASSERT_FALSE(e.Rows.empty());
    bool anySd = false;
    for (const TResRec& r : e.Rows)
        anySd = anySd || r.SD > 0;
    ASSERT_FALSE(anySd) << "the case needs a parameter whose rows all lack an SD";
    EXPECT_EQ(FindingMark(e.Rows), "no dataset gives an SD: no Z-score, no finding");
    const TReport report = MakeReport(PassOf({}, e, '.'));
    EXPECT_EQ(report.Findings.Mark, "no dataset gives an SD: no Z-score, no finding");
    // Every note must give the missing SD as not published and never as an SD of 0.
    for (const TReportNote& n : report.Notes) {
        EXPECT_NE(n.Text.find("No SD published"), std::string::npos) << n.Text;
        EXPECT_EQ(n.Text.find("SD is 0"), std::string::npos) << n.Text;
    }
    // A value of 0 counts as not measured, and then the mark stays empty.
    in.Value = 0;
    EXPECT_EQ(FindingMark(EvaluatePatient(in).Rows), "");
}

} // namespace
} // namespace normvals
