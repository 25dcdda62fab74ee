#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "norms/catalogue.h"
#include "present/case.h"
#include "present/pass.h"
#include "present/provenance.h"
#include "present/rows.h"

namespace normvals {
namespace {

// The typical adult: 45 years, M, 175 cm, 80 kg.
TPatientInput Adult(bool Fixed = false) {
    TPatientInput in;
    in.Age = 45;
    in.Height = 175;
    in.Weight = 80;
    in.Fixed = Fixed;
    return in;
}

// A row evaluated with Value: its Z-score computed where Value > 0 and SD > 0.
TResRec Row(double M, double SD, double Value) {
    TResRec r;
    r.DbName = "row";
    r.M = M;
    r.SD = SD;
    r.Value = Value;
    r.HasZScore = Value > 0 && SD > 0;
    r.ZScore = r.HasZScore ? (Value - M) / SD : 0;
    r.Kind = nkMorphometric;
    return r;
}

// A value on a printed limit (M ± 2 SD as "#0.00") is inside, whatever the
// last bits of its Z-score; a value beyond a printed limit is outside.
TEST(CaseLimits, CountsValuesBeyondThePrintedLimits) {
    struct Case {
        const char* name;
        std::vector<TResRec> rows;
        int outside;
        int withZ;
    };
    const Case cases[] = {
        {"no rows", {}, 0, 0},
        {"on the upper limit", {Row(10, 1, 12)}, 0, 1},
        {"on the lower limit", {Row(10, 1, 8)}, 0, 1},
        // The aortic valve's Capps row for 45 y, M, 175 cm, 80 kg: limits
        // 19.20 to 26.00 mm; 19.2 gives Z = -2.0000000000000013.
        {"on a printed limit, Z just beyond -2", {Row(22.6, 1.7, 19.2)}, 0, 1},
        {"a hundredth below it", {Row(22.6, 1.7, 19.19)}, 1, 1},
        {"a hundredth above the upper one", {Row(22.6, 1.7, 26.01)}, 1, 1},
        // Raw limits 9.994 and 10.006, printed 9.99 and 10.01: a value between
        // a raw limit and the printed one lies inside.
        {"inside the printed, beyond the raw upper limit", {Row(10, 0.003, 10.008)}, 0, 1},
        {"inside the printed, beyond the raw lower limit", {Row(10, 0.003, 9.992)}, 0, 1},
        {"beyond the printed limit", {Row(10, 0.003, 10.0101)}, 1, 1},
        {"a Z-score of 0 is one", {Row(10, 1, 10)}, 0, 1},
        // No Z-score without a spread or without a value: such rows count for neither.
        {"SD 0 has no Z", {Row(10, 0, 30), Row(10, 1, 13)}, 1, 1},
        {"no value, no Z", {Row(10, 1, 0), Row(12, 2, 0)}, 0, 0},
        {"two of three", {Row(10, 1, 13), Row(10, 1, 7.5), Row(10, 1, 11.9)}, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TLimitsCount n = CountOutsideLimits(c.rows);
        EXPECT_EQ(n.Outside, c.outside);
        EXPECT_EQ(n.WithZ, c.withZ);
        EXPECT_EQ(n.Rows, static_cast<int>(c.rows.size()));
    }
}

TEST(CaseLimits, MarkText) {
    EXPECT_EQ(OutsideLimitsText({0, 3, 3, true}), "");
    EXPECT_EQ(OutsideLimitsText({1, 1, 1, true}), "outside the limits of 1 of 1 dataset");
    EXPECT_EQ(OutsideLimitsText({2, 3, 4, true}), "outside the limits of 2 of 3 datasets");
    // No dataset gives an SD: said only where a value was measured.
    EXPECT_EQ(OutsideLimitsText({0, 0, 2, true}), "no dataset gives an SD: no Z-score, no finding");
    EXPECT_EQ(OutsideLimitsText({0, 0, 2, false}), "");
    EXPECT_EQ(OutsideLimitsText({0, 0, 0, true}), "");
    EXPECT_EQ(OutsideLimitsText({1, 2, 2, true, TLevel::AortaDiaphragm}),
              "descending aorta, at the diaphragm: outside the limits of 1 of 2 datasets");
}

// Every measured parameter gets exactly the evaluation eval makes of it, in
// parameter order, whatever else is measured; unmeasured ones are left out.
TEST(CaseEvaluation, EachParameterIsItsOwnEvaluation) {
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed" : "not fixed");
        TCase c;
        c.Patient = Adult(fixed);
        c.Patient.Value = 99;     // ignored: the values come per parameter
        c.Patient.ParamIndex = 7; // ignored
        c.Values[8] = 30;
        c.Values[0] = 20;
        c.Values[4] = 0; // measured as 0: rows without Z-score or percentage
        c.Values[5] = 13.5;
        const TCaseEvaluation e = EvaluateCase(c);
        ASSERT_EQ(e.Parameters.size(), 4u);
        const int order[] = {0, 4, 5, 8};
        for (std::size_t i = 0; i < e.Parameters.size(); ++i) {
            const TCaseParameter& p = e.Parameters[i];
            SCOPED_TRACE(p.ParamIndex);
            EXPECT_EQ(p.ParamIndex, order[i]);
            TPatientInput single = Adult(fixed);
            single.ParamIndex = p.ParamIndex;
            single.Value = *c.Values[static_cast<std::size_t>(p.ParamIndex)];
            const TEvaluation alone = EvaluatePatient(single);
            const char sep = '.';
            EXPECT_EQ(FormatEvaluationJson(p.Evaluation, sep), FormatEvaluationJson(alone, sep));
            const TLimitsCount n = CountOutsideLimits(alone.Rows);
            EXPECT_EQ(p.Limits.Outside, n.Outside);
            EXPECT_EQ(p.Limits.WithZ, n.WithZ);
        }
        EXPECT_EQ(e.Parameters[1].Limits.WithZ, 0); // the value 0
        EXPECT_EQ(e.Patient.Fixed, fixed);
        ASSERT_TRUE(e.Surface);
    }
}

TEST(CaseEvaluation, HeartMassLimitsOfTheTypicalAdult) {
    // Olivetti's adult norm, 375 +- 17 g: 409 g is exactly M + 2 SD.
    struct Case {
        double value;
        int outside;
    };
    for (const Case c : {Case{409, 0}, Case{341, 0}, Case{420, 1}, Case{330, 1}, Case{375, 0}}) {
        SCOPED_TRACE(c.value);
        TCase hc;
        hc.Patient = Adult();
        hc.Values[ParamIndexOf(TParam::HeartMass)] = c.value;
        const TCaseEvaluation e = EvaluateCase(hc);
        ASSERT_EQ(e.Parameters.size(), 1u);
        ASSERT_EQ(e.Parameters[0].Evaluation.Rows.size(), 1u);
        EXPECT_EQ(e.Parameters[0].Evaluation.Rows[0].M, 375);
        EXPECT_EQ(e.Parameters[0].Limits.WithZ, 1);
        EXPECT_EQ(e.Parameters[0].Limits.Outside, c.outside);
    }
}

TEST(CaseMeasure, ReadsParameterAndValueStrictly) {
    struct Case {
        const char* text;
        char sep;
        TMeasureProblem problem;
        int param;
        double value;
        const char* message;
    };
    const Case cases[] = {
        {"aortic-valve=20", '.', TMeasureProblem::None, 0, 20, ""},
        {"4=420.5", '.', TMeasureProblem::None, 4, 420.5, ""},
        {"lv-wall= 13,5 ", ',', TMeasureProblem::None, 5, 13.5, ""},
        {"pulmonary-artery=", '.', TMeasureProblem::None, 8, 0, ""}, // empty counts as 0
        // The first "=" splits; a separator "=" then still reads the value.
        {"0=20=5", '=', TMeasureProblem::None, 0, 20.5, ""},
        {"aortic-valve", '.', TMeasureProblem::NoEquals, -1, 0,
         "\"aortic-valve\" is not PARAM=VALUE"},
        {"=20", '.', TMeasureProblem::UnknownParameter, -1, 0,
         "unknown parameter \"\" (index 0 to 8 or a name; see --help)"},
        {"9=20", '.', TMeasureProblem::UnknownParameter, -1, 0,
         "unknown parameter \"9\" (index 0 to 8 or a name; see --help)"},
        {"Aortic-Valve=20", '.', TMeasureProblem::UnknownParameter, -1, 0,
         "unknown parameter \"Aortic-Valve\" (index 0 to 8 or a name; see --help)"},
        {"0=-1", '.', TMeasureProblem::BadValue, 0, 0, "value \"-1\" is negative"},
        {"0=20,5", '.', TMeasureProblem::BadValue, 0, 0,
         "value \"20,5\" is not a number (decimal separator \".\")"},
        {"0=1e999", '.', TMeasureProblem::BadValue, 0, 0,
         "value \"1e999\" is not a number (decimal separator \".\")"},
        {"aorta@diaphragm=22.5", '.', TMeasureProblem::None, 7, 22.5, ""},
        {"8@trunk=30", '.', TMeasureProblem::None, 8, 30, ""},
        {"aorta@trunk=30", '.', TMeasureProblem::UnknownLevel, 7, 0,
         "unknown level \"trunk\" of aorta (ascending, distal-carotid, distal-subclavian, "
         "subclavian-60mm, diaphragm)"},
        {"x@trunk=30", '.', TMeasureProblem::UnknownParameter, -1, 0,
         "unknown parameter \"x\" (index 0 to 8 or a name; see --help)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TMeasureField f = ReadMeasureStrictly(c.text, c.sep);
        EXPECT_EQ(f.Problem, c.problem);
        EXPECT_EQ(MeasureProblemText(f, c.text, c.sep), c.message);
        if (c.problem == TMeasureProblem::None) {
            EXPECT_EQ(f.ParamIndex, c.param);
            EXPECT_EQ(f.Value, c.value);
        }
    }
}

// The document's data: the patient once, each parameter's line as the single
// export's header ends, its cells as the single export's.
TEST(CaseReport, SectionsAreTheSingleExportsLinesAndCells) {
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed" : "not fixed");
        TCase c;
        c.Patient = Adult(fixed);
        c.Values[0] = 20;
        c.Values[4] = 420;
        TTypedFields typed;
        typed.Years = "45";
        typed.Height = "175";
        typed.Weight = "80";
        std::array<std::string, ParameterCount> texts;
        texts[0] = "20";
        texts[4] = "420,0";
        texts[3] = "never shown"; // not measured
        const TCaseReport r = MakeCaseReport(typed, texts, EvaluateCase(c), ',');
        EXPECT_EQ(ReportPatientText(r.Fields, r.Readouts),
                  "Patients age: 45 years   Gender: M\r\nHeight: 175 cm;  Body mass: 80 kg\r\n"
                  "Body surface: 1,96 m\u00b2 (D.Du Bois);  1,99 m\u00b2 (G.B.Haycock)\r\n" +
                      std::string(fixed ? "Preparation: fixed" : "Preparation: fresh (not fixed)") +
                      "\r\n\r\n");
        EXPECT_TRUE(r.Warnings.empty());
        ASSERT_EQ(r.Sections.size(), 2u);
        const std::string suffix = fixed ? "  (fixed preparation)" : "";
        EXPECT_EQ(r.Sections[0].Line, "Aortic valve diameter (mm): 20" + suffix);
        // The value as read.
        EXPECT_EQ(r.Sections[1].Line, "Heart mass (g): 420" + suffix);
        for (const TCaseSection& s : r.Sections) {
            SCOPED_TRACE(s.ParamIndex);
            TPatientInput single = Adult(fixed);
            single.ParamIndex = s.ParamIndex;
            single.Value = *c.Values[static_cast<std::size_t>(s.ParamIndex)];
            TTypedFields one = typed;
            one.Value = texts[static_cast<std::size_t>(s.ParamIndex)];
            const TReport alone = MakeReport(PassOf(one, EvaluatePatient(single), ','));
            EXPECT_EQ(s.Cells, alone.Cells);
            ASSERT_EQ(s.Notes.size(), alone.Notes.size());
            for (std::size_t i = 0; i < s.Notes.size(); ++i) {
                EXPECT_EQ(s.Notes[i].Label, alone.Notes[i].Label);
                EXPECT_EQ(s.Notes[i].Text, alone.Notes[i].Text);
            }
            // The single export's header is the patient's lines and this line.
            EXPECT_EQ(ReportHeaderText(alone),
                      ReportPatientText(r.Fields, r.Readouts) + s.Line + (fixed ? "\r\n" : ""));
        }
        EXPECT_FALSE(r.Sections[1].Cells.empty());
        if (!fixed) {
            EXPECT_EQ(r.Sections[1].Cells[0][2], "2,65"); // Olivetti, 375 +- 17 g
        }
    }
}

// The report from the fields as typed, as the window and the page export it:
// one pass per parameter, read leniently, a parameter measured where its text
// is not blank.
TEST(CaseReport, FromTheFieldsAsTyped) {
    TTypedFields typed;
    typed.Years = " 45";
    typed.Sex = "F";
    typed.Height = "175";
    typed.Weight = "80,0";
    typed.Fixed = true;
    typed.CaseId = "S 1";
    std::array<std::string, ParameterCount> texts;
    texts[0] = "20";
    texts[1] = "  "; // blank: not measured
    texts[3] = "x";  // reads as 0, as the field does: measured
    texts[4] = "420,5";
    std::array<TPass, ParameterCount> passes;
    for (int p = 0; p < ParameterCount; ++p) {
        TTypedFields fields = typed;
        fields.ParamIndex = p;
        fields.Value = texts[static_cast<std::size_t>(p)];
        passes[static_cast<std::size_t>(p)] = EvaluatePass(fields, ',');
    }
    const TCaseReport r = CaseReportOfPasses(passes);
    EXPECT_EQ(r.Fields.Sex, "F");
    EXPECT_EQ(r.Fields.CaseId, "S 1");
    EXPECT_EQ(r.Readouts.Haycock, "1,99");
    std::vector<int> measured;
    for (const TCaseSection& s : r.Sections)
        measured.push_back(s.ParamIndex);
    EXPECT_EQ(measured, (std::vector<int>{0, 3, 4}));

    TCase c;
    c.Patient = Adult(true);
    c.Patient.Sex = "F";
    c.Values[0] = 20;
    c.Values[3] = 0;
    c.Values[4] = 420.5;
    const TCaseReport expected = MakeCaseReport(typed, texts, EvaluateCase(c), ',');
    ASSERT_EQ(r.Sections.size(), expected.Sections.size());
    for (std::size_t i = 0; i < r.Sections.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.Sections[i].Line, expected.Sections[i].Line);
        EXPECT_EQ(r.Sections[i].Cells, expected.Sections[i].Cells);
    }
    EXPECT_EQ(r.Sections[2].Line, "Heart mass (g): 420,5  (fixed preparation)");
}

TEST(CaseOutput, JsonCsvAndTableOfTheTypicalAdult) {
    TCase c;
    c.Patient = Adult();
    c.Values[4] = 420;
    c.Values[0] = 20;
    c.Values[8] = 5; // no norm for this size: a parameter without rows
    const TCaseEvaluation e = EvaluateCase(c);

    const std::string json = FormatCaseJson(e, '.');
    EXPECT_EQ(json.substr(0, json.find(",\"parameters\"")),
              "{\"input\":{\"age\":45,\"sex\":\"M\",\"height\":175,\"weight\":80,\"fixed\":false},"
              "\"bsa\":{\"du_bois\":1.9561960556429532,\"haycock\":1.9873542347651765,"
              "\"du_bois_text\":\"1.96\",\"haycock_text\":\"1.99\"}");
    EXPECT_NE(json.find("{\"parameter\":0,\"parameter_text\":\"Aortic valve diameter (mm)\","
                        "\"level\":null,\"level_text\":null,\"value\":20,\"outside_limits\":0,"
                        "\"with_z\":1,\"rows\":[{"),
              std::string::npos);
    EXPECT_NE(json.find("{\"parameter\":4,\"parameter_text\":\"Heart mass (g)\",\"level\":null,"
                        "\"level_text\":null,\"value\":420,"
                        "\"outside_limits\":1,\"with_z\":1,\"rows\":[{"),
              std::string::npos);
    EXPECT_NE(json.find("{\"parameter\":8,\"parameter_text\":\"Pulmonary artery diameter (mm)\","
                        "\"level\":null,\"level_text\":null,\"value\":5,\"outside_limits\":0,"
                        "\"with_z\":0,\"rows\":[]}],\"program\":\"" +
                        std::string(ProgramText()) + "\"}\n"),
              std::string::npos);
    EXPECT_LT(json.find("\"parameter\":0,"), json.find("\"parameter\":4,"));

    const std::string csv = FormatCaseCsv(e, ',');
    std::string header = "parameter,level,value,";
    AppendEvaluationCsvHeader(header);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), header);
    EXPECT_NE(csv.find("\r\n0,,20,\"S.B.Capps et al., 2000\",,2,22.6,1.7,"), std::string::npos);
    EXPECT_NE(csv.find("\r\n4,,420,\"G.Olivetti et al., 1995\","), std::string::npos);
    // The parameter without rows: its line with every row field empty, the
    // program that wrote it last.
    const auto fields = static_cast<std::size_t>(std::count(header.begin(), header.end(), ','));
    EXPECT_NE(
        csv.find("\r\n8,,5" + std::string(fields - 2, ',') + std::string(ProgramText()) + "\r\n"),
        std::string::npos);

    const std::string table = FormatCaseTable(e, '.');
    EXPECT_EQ(table.substr(0, table.find("\n\n")),
              "Patient: age 45 years, sex M, height 175 cm, weight 80 kg, not fixed\n"
              "Body surface area (m\u00b2): Du Bois 1.96, Haycock 1.99");
    EXPECT_NE(table.find("\nAortic valve diameter (mm): 20\nNormative database"),
              std::string::npos);
    EXPECT_NE(table.find("\nHeart mass (g): 420  (!) outside the limits of 1 of 1 dataset\n"),
              std::string::npos);
    EXPECT_NE(table.find("\nPulmonary artery diameter (mm): 5\nNo normative data for this "
                         "patient.\n"),
              std::string::npos);
}

// Values at levels: each judged against its level's rows only, after the
// parameter's value for all rows, levels in their table's order.
TEST(CaseEvaluation, LevelValuesMeetTheirLevelsRowsOnly) {
    TCase c;
    c.Patient = Adult();
    // A 10-year-old: every one of these levels has rows at this age.
    c.Patient.Age = 10;
    c.Patient.Height = 140;
    c.Patient.Weight = 32;
    c.LevelValues[static_cast<std::size_t>(TLevel::AortaDiaphragm)] = 22;
    c.LevelValues[static_cast<std::size_t>(TLevel::AscendingAorta)] = 40;
    c.LevelValues[static_cast<std::size_t>(TLevel::PulmonaryTrunk)] = 30;
    const TCaseEvaluation e = EvaluateCase(c);
    ASSERT_EQ(e.Parameters.size(), 3u);
    const TLevel order[] = {TLevel::AscendingAorta, TLevel::AortaDiaphragm, TLevel::PulmonaryTrunk};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TCaseParameter& p = e.Parameters[i];
        EXPECT_EQ(p.Level, order[i]);
        EXPECT_EQ(p.ParamIndex, ParameterOfLevel(order[i]));
        ASSERT_FALSE(p.Evaluation.Rows.empty());
        for (const TResRec& r : p.Evaluation.Rows)
            EXPECT_EQ(EntryLevel(r.Entry), order[i]) << r.Comment;
        // The whole parameter's evaluation holds every row of the level.
        TPatientInput all = e.Patient;
        all.ParamIndex = p.ParamIndex;
        all.Value = p.Evaluation.Input.Value;
        const auto rows = EvaluatePatient(all).Rows;
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                [&](const TResRec& r) { return EntryLevel(r.Entry) == order[i]; }),
                  static_cast<std::ptrdiff_t>(p.Evaluation.Rows.size()));
        const std::string mark = FindingMark(p.Evaluation.Rows);
        if (!mark.empty()) {
            EXPECT_NE(mark.find(std::string(LevelName(order[i])) + ": "), std::string::npos)
                << mark;
        }
    }
    EXPECT_EQ(CaseParameterText(e.Parameters[1]),
              "Diameter of the aorta at different levels (mm), descending aorta, at the diaphragm");
    EXPECT_EQ(ParameterOfLevel(TLevel::None), -1);
    // One value against all of a vessel's rows: the mark counts each level apart.
    TCase whole;
    whole.Patient = c.Patient;
    whole.Values[static_cast<std::size_t>(ParamIndexOf(TParam::PulmonaryArtery))] = 30;
    const TCaseEvaluation w = EvaluateCase(whole);
    ASSERT_EQ(w.Parameters.size(), 1u);
    const std::string mark = FindingMark(w.Parameters[0].Evaluation.Rows);
    EXPECT_NE(mark.find("pulmonary artery: outside the limits of"), std::string::npos) << mark;
    EXPECT_EQ(mark.find("datasets; datasets"), std::string::npos);
}

// The whole heart's fields: every dataset is reachable from exactly one of
// them, by its parameter and level, so no row is left out of the window and
// the page and none is judged with another level's value.
TEST(CaseMeasures, EveryDatasetHasOneField) {
    const std::span<const TCaseMeasure> measures = CaseMeasures();
    for (std::size_t i = 0; i < CalcRecs.size(); ++i) {
        const TCalcRec& e = CalcRecs[i];
        SCOPED_TRACE(std::string(e.Id));
        EXPECT_EQ(std::count_if(measures.begin(), measures.end(),
                                [&](const TCaseMeasure& m) {
                                    return m.ParamIndex == e.ParamIndex &&
                                           (m.Level == TLevel::None || m.Level == e.Level);
                                }),
                  1);
    }
    // In parameter order, each once; a vessel's levels in the order of Levels.
    for (std::size_t i = 1; i < measures.size(); ++i) {
        EXPECT_LE(measures[i - 1].ParamIndex, measures[i].ParamIndex);
        if (measures[i - 1].ParamIndex == measures[i].ParamIndex) {
            EXPECT_LT(measures[i - 1].Level, measures[i].Level);
        }
    }
    for (std::size_t i = 0; i < measures.size(); ++i)
        EXPECT_EQ(CaseMeasureIndex(measures[i].ParamIndex, measures[i].Level), static_cast<int>(i));
    EXPECT_EQ(CaseMeasureIndex(ParamIndexOf(TParam::Aorta)), -1); // only by level
    const int trunk =
        CaseMeasureIndex(ParamIndexOf(TParam::PulmonaryArtery), TLevel::PulmonaryTrunk);
    ASSERT_GE(trunk, 0);
    const TCaseMeasure& m = measures[static_cast<std::size_t>(trunk)];
    EXPECT_EQ(CaseMeasureLabel(m), "Pulmonary trunk");
    EXPECT_EQ(CaseMeasureText(m), "Pulmonary artery diameter (mm), pulmonary trunk");
    EXPECT_EQ(CaseMeasureHeading(m), "Pulmonary artery diameter (mm)");
    EXPECT_EQ(CaseMeasureHeading(measures[static_cast<std::size_t>(trunk) + 1]), "");
    EXPECT_EQ(CaseMeasureLabel(measures[4]), "Heart mass (g)");
    EXPECT_EQ(CaseMeasureHeading(measures[4]), "");
}

// A level's pass is the case's evaluation at that level: the same rows, the
// same mark; without a dataset at the level in this preparation state, the
// grid's line names the level.
TEST(CaseMeasures, LevelPassIsTheCasesLevel) {
    TTypedFields typed;
    typed.Years = "10";
    typed.Height = "140";
    typed.Weight = "32";
    typed.ParamIndex = ParamIndexOf(TParam::Aorta);
    typed.Value = "40";
    const TPass pass = EvaluatePass(typed, '.', {}, TLevel::AscendingAorta);
    TCase c;
    c.Patient.Age = 10;
    c.Patient.Height = 140;
    c.Patient.Weight = 32;
    c.LevelValues[static_cast<std::size_t>(TLevel::AscendingAorta)] = 40;
    const TCaseEvaluation e = EvaluateCase(c);
    ASSERT_EQ(e.Parameters.size(), 1u);
    ASSERT_EQ(pass.RowCount(), static_cast<int>(e.Parameters[0].Evaluation.Rows.size()));
    ASSERT_GT(pass.RowCount(), 0);
    for (int r = 0; r < pass.RowCount(); ++r)
        EXPECT_EQ(pass.Rows()[static_cast<std::size_t>(r)].Entry,
                  e.Parameters[0].Evaluation.Rows[static_cast<std::size_t>(r)].Entry);
    EXPECT_EQ(pass.Findings.Mark, FindingMark(e.Parameters[0].Evaluation.Rows));
    EXPECT_EQ(pass.Level, TLevel::AscendingAorta);
    EXPECT_EQ(pass.Findings.Count.Level, TLevel::AscendingAorta);

    typed.Fixed = true;
    typed.ParamIndex = ParamIndexOf(TParam::PulmonaryArtery);
    const TPass right = EvaluatePass(typed, '.', {}, TLevel::RightPulmonaryArtery);
    EXPECT_EQ(right.RowCount(), 0);
    EXPECT_EQ(right.NoRowsLine, "No normative dataset covers this level (right pulmonary artery) "
                                "in a fixed preparation.");
    // The trunk has a fixed dataset: its line is not about the preparation.
    const TPass trunk = EvaluatePass(typed, '.', {}, TLevel::PulmonaryTrunk);
    EXPECT_EQ(trunk.NoRowsLine.find("No normative dataset covers"), std::string::npos)
        << trunk.NoRowsLine;
}

} // namespace
} // namespace normvals
