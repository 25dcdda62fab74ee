/*
 * Pins the row schema and the output built on it. It checks the key order, CSV quoting, one row
 * written as CSV and as JSON with and without text keys and cells, and empty or null output for
 * numbers that were not computed. It also checks the non-finite checks, the terminal table and the
 * catalogue listing. The last tests build report data from typed texts and an evaluation through
 * PassOf and MakeReport.
 */
#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <string>

#include "present/basis_text.h"
#include "present/pass.h"
#include "present/report.h"
#include "present/rows.h"

namespace normvals {
namespace {

// The typical patient: 45 years, M, 175 cm, 80 kg, aortic valve, value 20.
TPatientInput Typical() {
    // Parameter, sex and preparation keep their defaults, which the expected outputs below show as
    // aortic valve, M and not fixed.
    TPatientInput in;
    in.Age = 45;
    in.Height = 175;
    in.Weight = 80;
    in.Value = 20;
    return in;
}

TEST(RowSchema, KeysOfEval) {
    // Joining RowKeys with commas gives the row columns in order, checked against the literal
    // header.
    std::string header;
    for (std::string_view k : RowKeys)
        header += (header.empty() ? "" : ",") + std::string(k);
    EXPECT_EQ(header, "database,commentary,kind,m,sd,z,pct,m_sd_text,z_text,pct_text");
}

TEST(RowSchema, CsvFields) {
    struct Case {
        const char* field;
        const char* written;
    };
    // Only a comma, a quote, CR or LF makes a field quoted, with an inner quote doubled; blanks
    // and the empty field stay as given.
    const Case cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {" blanks ", " blanks "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::string out;
        AppendCsvField(out, c.field);
        EXPECT_EQ(out, c.written);
    }
}

TEST(RowSchema, RowInCsvAndJson) {
    const TEvaluation e = EvaluatePatient(Typical());
    // The typical patient matches a single row, the Capps dataset.
    ASSERT_EQ(e.Rows.size(), 1u);
    std::string csv;
    // The ',' separator changes only the three text columns, which are quoted because they now
    // hold commas; numbers keep '.' and full precision: Z = (20 − 22.6) / 1.7 = −1.5294… and % =
    // 20 / 22.6 × 100 = 88.4955….
    AppendRowCsv(csv, &e.Rows[0], 20, ',');
    EXPECT_EQ(csv, "\"S.B.Capps et al., 2000\",,2,22.6,1.7,-1.5294117647058831,88.49557522123894,"
                   "\"22,60 \u00b1 1,70\",\"-1,53\",\"88,50\"");
    std::string none;
    // Without a row each of the ten columns is written empty, which takes nine commas.
    AppendRowCsv(none, nullptr, 20, '.');
    EXPECT_EQ(none, ",,,,,,,,,");

    struct Case {
        // The parts choose whether the text keys and the cells array follow the numbers; the cells
        // are database, M ± SD, Z, % and the empty commentary.
        TRowJsonParts parts;
        bool row;
        const char* json;
    };
    const Case cases[] = {
        {{false, false},
         true,
         R"({"database":"S.B.Capps et al., 2000","commentary":"","kind":2,"m":22.6,"sd":1.7,)"
         R"("z":-1.5294117647058831,"pct":88.49557522123894})"},
        {{true, true},
         true,
         R"({"database":"S.B.Capps et al., 2000","commentary":"","kind":2,"m":22.6,"sd":1.7,)"
         R"("z":-1.5294117647058831,"pct":88.49557522123894,"m_sd_text":"22.60 ± 1.70",)"
         R"("z_text":"-1.53","pct_text":"88.50","cells":["S.B.Capps et al., 2000",)"
         R"("22.60 ± 1.70","-1.53","88.50",""]})"},
        {{true, true},
         false,
         R"({"database":null,"commentary":null,"kind":null,"m":null,"sd":null,"z":null,)"
         R"("pct":null,"m_sd_text":null,"z_text":null,"pct_text":null,"cells":null})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string out;
        // WriteRowJson writes keys only, so the object around them is opened and closed here.
        JsonWriter w(out);
        w.BeginObject();
        WriteRowJson(w, c.row ? &e.Rows[0] : nullptr, 20, '.', c.parts);
        w.EndObject();
        EXPECT_EQ(out, c.json);
    }
}

// A Z-score or percentage that was not computed is no number: null in JSON and
// an empty field in CSV, while the cell texts stay as the grid shows them.
TEST(RowSchema, NumbersNotComputed) {
    // The cases isolate the two gaps: a value of 0 leaves Z and % uncomputed, while SD 0 leaves
    // only Z uncomputed, with % = 20 / 22 × 100 = 90.909… and M ± SD shown as "22.00" alone.
    struct Case {
        const char* name;
        double value;
        bool fixed; // Kitzman: SD 0
        const char* csv;
        const char* json;
    };
    const Case cases[] = {
        {"no measured value", 0, false,
         "\"S.B.Capps et al., 2000\",,2,22.6,1.7,,,22.60 \u00b1 1.70,,",
         R"("m":22.6,"sd":1.7,"z":null,"pct":null,"m_sd_text":"22.60 ± 1.70","z_text":"",)"
         R"("pct_text":"")"},
        {"SD 0", 20, true, "\"D.W.Kitzman et al., 1988\",,2,22,0,,90.9090909090909,22.00,,90.91",
         R"("m":22,"sd":0,"z":null,"pct":90.9090909090909,"m_sd_text":"22.00","z_text":"",)"
         R"("pct_text":"90.91")"},
        {"SD 0, no measured value", 0, true, "\"D.W.Kitzman et al., 1988\",,2,22,0,,,22.00,,",
         R"("m":22,"sd":0,"z":null,"pct":null,"m_sd_text":"22.00","z_text":"","pct_text":"")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPatientInput in = Typical();
        in.Value = c.value;
        in.Fixed = c.fixed;
        const TEvaluation e = EvaluatePatient(in);
        ASSERT_EQ(e.Rows.size(), 1u);
        std::string csv;
        AppendRowCsv(csv, &e.Rows[0], c.value, '.');
        EXPECT_EQ(csv, c.csv);
        std::string json;
        JsonWriter w(json);
        w.BeginObject();
        WriteRowJson(w, &e.Rows[0], c.value, '.', {.TextKeys = true, .Cells = false});
        w.EndObject();
        EXPECT_NE(json.find(c.json), std::string::npos) << json;
        // eval's outputs follow the same rule.
        EXPECT_NE(FormatEvaluationCsv(e, '.').find(c.csv), std::string::npos);
        EXPECT_NE(FormatEvaluationJson(e, '.').find(R"("z":null)"), std::string::npos);
    }
}

TEST(RowSchema, NonFiniteNumbersAreRefusedWithAReason) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The row fields are set directly, so each case can carry a non-finite number the evaluation
    // itself would not compute.
    const TResRec good{"Good", "", 22.6, 1.7, -1.5, 88.5, nkEquation};
    struct Case {
        const char* name;
        TPatientInput input;
        std::optional<TBodySurface> surface;
        TResRec row;
        const char* problem; // empty: none
    };
    TPatientInput typical = Typical();
    TPatientInput oldAge = typical;
    // A NaN age is the only problem in this input.
    oldAge.Age = nan;
    const Case cases[] = {
        {"all finite", typical, TBodySurface{1.9, 2.0}, good, ""},
        {"no body surface", typical, std::nullopt, good, ""},
        {"age", oldAge, std::nullopt, good, "the age is not a finite number"},
        {"surface", typical, TBodySurface{inf, 2.0}, good,
         "the body surface area is not a finite number for this height and body mass"},
        {"M",
         typical,
         std::nullopt,
         {"Big", "", inf, inf, 0, 0, nkEquation},
         "the norm \"Big\" is not a finite number for this patient"},
        {"Z",
         typical,
         std::nullopt,
         {"Z", "", 1, 1, nan, 1, nkEquation},
         "the Z-score or % of norm of \"Z\" is not a finite number: the measured value is too "
         "large"},
        {"% of norm",
         typical,
         std::nullopt,
         {"Pct", "", 1e-300, 1, 1, inf, nkEquation},
         "the Z-score or % of norm of \"Pct\" is not a finite number: the measured value is too "
         "large"},
    };
    // Each case has at most one problem, and its message must match exactly, or be empty when
    // everything is finite.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NonFiniteProblem(c.input, c.surface, std::span<const TResRec>(&c.row, 1)),
                  c.problem);
    }
    // No inf or nan ever reaches a CSV line.
    std::string csv;
    // Every number of this row is infinite or NaN, yet the CSV line may hold neither spelling.
    const TResRec big{"Big", "", inf, nan, -inf, inf, nkEquation};
    AppendRowCsv(csv, &big, 20, '.');
    EXPECT_EQ(csv.find("inf"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("nan"), std::string::npos) << csv;
}

TEST(EvalOutput, TerminalTable) {
    TPatientInput in = Typical();
    // The row's basis paragraph follows the table, indented by four spaces and wrapped.
    EXPECT_EQ(FormatEvaluationTable(EvaluatePatient(in), '.'),
              "Patient: age 45 years, sex M, height 175 cm, weight 80 kg, measured value 20\n"
              "Parameter: Aortic valve diameter (mm), not fixed\n"
              "Body surface area (m\u00b2): Du Bois 1.96, Haycock 1.99\n"
              "\n"
              "Normative database      M \u00b1 SD        Z-score  % of norm  Commentary  Kind\n"
              "S.B.Capps et al., 2000  22.60 \u00b1 1.70  -1.53    88.50                  "
              "Morphometric data\n"
              // The row's basis below it, indented and filled.
              "    Norm from a table by Haycock body surface area (male): this patient's\n"
              "    Haycock body surface area 1.987 m\u00b2 lies in the row over 1.9 to 2 "
              "m\u00b2; the\n"
              "    table covers over 0.2 to 2.7 m\u00b2. Percentile 6.31. Normal limits (M "
              "\u00b1 2\n"
              "    SD): 19.20 to 26.00 mm. The measured value lies within them. Haycock body\n"
              "    surface area = 0.024265 \u00d7 W^0.5378 \u00d7 H^0.3967 (W body mass in kg, H\n"
              "    height in cm); with the commonly published exponent 0.3964 another\n"
              "    calculator shows up to about 0.2 % less (1.984 instead of 1.987 m\u00b2 for\n"
              "    175 cm and 80 kg).\n");
    // The patient line writes its numbers with the decimal separator too.
    in.Height = 175.5;
    // Weight 0 leaves the body surface area as "-" and matches no dataset; height 175.5 shows the
    // patient line using the ',' separator.
    in.Weight = 0;
    EXPECT_EQ(FormatEvaluationTable(EvaluatePatient(in), ','),
              "Patient: age 45 years, sex M, height 175,5 cm, weight 0 kg, measured value 20\n"
              "Parameter: Aortic valve diameter (mm), not fixed\n"
              "Body surface area (m\u00b2): Du Bois -, Haycock -\n"
              "\n"
              "No normative data for this patient.\n");
    // A whole height is printed without decimals.
    in.Height = 175;
    EXPECT_EQ(FormatEvaluationTable(EvaluatePatient(in), '.'),
              "Patient: age 45 years, sex M, height 175 cm, weight 0 kg, measured value 20\n"
              "Parameter: Aortic valve diameter (mm), not fixed\n"
              "Body surface area (m\u00b2): Du Bois -, Haycock -\n"
              "\n"
              "No normative data for this patient.\n");
}

TEST(CatalogueOutput, BothFormatsListEveryEntry) {
    const std::string table = FormatCatalogueTable();
    // The two finds cut the table after its second line: the first parameter and its first
    // dataset.
    EXPECT_EQ(table.substr(0, table.find('\n', table.find('\n') + 1) + 1),
              "0 aortic-valve: Aortic valve diameter (mm)\n"
              "  0   not fixed  equation      Morvane Scientific Center for Cardiovascular "
              "Surgery, 2001-2002  [aortic-valve/morvane-2002]\n");
    const std::string json = FormatCatalogueJson();
    // rfind at position 0 tests only whether the JSON starts with this prefix.
    EXPECT_EQ(json.rfind(R"([{"position":0,"dataset_id":"aortic-valve/morvane-2002","parameter":0,)"
                         R"("parameter_name":"aortic-valve",)",
                         0),
              0u);
    // An entry exists at position 65 and none at 66.
    EXPECT_NE(json.find(R"({"position":65,"dataset_id":"pulmonary-artery/)"), std::string::npos);
    // The level of a vessel's dataset by its name, null for a parameter without levels.
    EXPECT_NE(json.find(R"("kind":1,"level":null,)"), std::string::npos);
    EXPECT_NE(json.find(R"(,"level":"ascending aorta",)"), std::string::npos);
    EXPECT_EQ(json.find(R"({"position":66,)"), std::string::npos);
}

// A pass names the parameter it evaluated, whatever the fields it was given
// said (the command line reads the parameter apart from the fields).
TEST(ReportData, PassNamesTheEvaluatedParameter) {
    // The first, fifth and last parameter; the empty typed fields give no parameter, so the pass
    // must take it from the evaluation.
    for (const int param : {0, 4, ParameterCount - 1}) {
        TPatientInput in = Typical();
        in.ParamIndex = param;
        const TPass pass = PassOf(TTypedFields{}, EvaluatePatient(in), '.');
        EXPECT_EQ(pass.Fields.ParamIndex, param);
        EXPECT_EQ(pass.Input().ParamIndex, param);
    }
}

TEST(ReportData, FromTypedTextsAndRows) {
    TTypedFields typed;
    typed.Years = "45";
    // "175,0" is read as 175 and shown as "175", while "ignored" is replaced by the evaluation's
    // sex M.
    typed.Height = "175,0";
    typed.Weight = "80";
    typed.Value = "";
    typed.Sex = "ignored";
    TPatientInput in = Typical();
    in.Value = 0;
    in.Fixed = true;
    // A fixed preparation with no value yields the Kitzman row; its SD 0 shows M alone as "22,00",
    // with empty Z and % cells.
    const TReport r = MakeReport(PassOf(typed, EvaluatePatient(in), ','));
    EXPECT_EQ(r.Fields.Height, "175"); // as read
    EXPECT_EQ(r.Fields.Sex, "M");
    EXPECT_EQ(r.Readouts.DuBois, "1,96");
    EXPECT_EQ(r.Readouts.Haycock, "1,99");
    EXPECT_EQ(r.Parameter, "Aortic valve diameter (mm)");
    EXPECT_TRUE(r.Fields.Fixed);
    ASSERT_EQ(r.Cells.size(), 1u);
    EXPECT_EQ(r.Cells[0], (TReportRow{"D.W.Kitzman et al., 1988", "22,00", "", "", ""}));
    // The row's note: its basis paragraph, then its dataset's identifier.
    ASSERT_EQ(r.Notes.size(), 1u);
    const TEvaluation e = EvaluatePatient(in);
    EXPECT_EQ(r.Notes[0].Text,
              BasisParagraph(e.Rows[0], in, ',') + " Dataset: aortic-valve/kitzman-1988-fixed.");
    EXPECT_EQ(ReportHeaderText(r),
              "Patients age: 45 years   Gender: M\r\n"
              "Height: 175 cm;  Body mass: 80 kg\r\n"
              "Body surface: 1,96 m\u00b2 (D.Du Bois);  1,99 m\u00b2 (G.B.Haycock)\r\n"
              "Preparation: fixed\r\n"
              "\r\n"
              "Aortic valve diameter (mm): not measured  (fixed preparation)\r\n");
    // The reason is given because the value is 0.
    EXPECT_EQ(r.Findings.NoResult, "No Z-score and no % of norm: no measured value above 0.");
    EXPECT_TRUE(r.Warnings.empty());
    ASSERT_EQ(r.Notes.size(), 1u);
    EXPECT_EQ(r.Notes[0].Head, "Aortic valve diameter (mm)");

    // Typed texts as read, blank ones as missing, the warnings beside them.
    TTypedFields odd;
    // Leading zero and plus sign are read away, so 45 and 80 appear; height 0 makes both the
    // height and the body surface missing.
    odd.Years = "045";
    odd.Weight = "+80";
    odd.Value = "20";
    TPatientInput read = Typical();
    read.Height = 0;
    const TReport asRead = MakeReport(PassOf(odd, EvaluatePatient(read), '.'));
    EXPECT_EQ(ReportHeaderText(asRead),
              "Patients age: 45 years   Gender: M\r\n"
              "Height: not given;  Body mass: 80 kg\r\n"
              "Body surface: not computed (it needs the height and the body mass)\r\n"
              "Preparation: fresh (not fixed)\r\n"
              "\r\n"
              "Aortic valve diameter (mm): 20");
    // An evaluation with no rows still carries the input, so the patient text can be built from
    // the typed fields alone.
    TEvaluation rowless;
    rowless.Input = read;
    TTypedFields ageless = odd;
    ageless.Years.clear();
    // Blank years fall back to months and days, written in the singular for 1.
    ageless.Months = "1";
    ageless.Days = "1";
    const TReport months = MakeReport(PassOf(ageless, rowless, '.'));
    EXPECT_EQ(ReportPatientText(months.Fields, months.Readouts).substr(0, 38),
              "Patients age: 1 month 1 day   Gender: ");
    ageless.Months.clear();
    ageless.Days.clear();
    // With years, months and days all blank the age is "not given", and a newborn is assumed with
    // a warning.
    const TReport newborn = MakeReport(PassOf(ageless, rowless, '.'));
    EXPECT_EQ(ReportPatientText(newborn.Fields, newborn.Readouts).substr(0, 36),
              "Patients age: not given   Gender: M\r");
    EXPECT_EQ(newborn.Warnings, std::vector<std::string>{
                                    "No age given (years, months or days): a newborn is assumed."});

    // The readouts come from the evaluation, so weight 0 empties them although the typed weight is
    // 80; cleared rows leave no cells.
    in.Weight = 0;
    TEvaluation none = EvaluatePatient(in);
    none.Rows.clear();
    const TReport empty = MakeReport(PassOf(typed, none, '.'));
    EXPECT_EQ(empty.Readouts.DuBois, "");
    EXPECT_TRUE(empty.Cells.empty());
}

} // namespace
} // namespace normvals
