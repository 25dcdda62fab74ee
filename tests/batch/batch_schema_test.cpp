// The batch file formats: input columns, the output header and lines.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "batch/batch_schema.h"
#include "present/provenance.h"
#include "present/rows.h"

namespace normvals {
namespace {

// The typical patient: 45 years, M, 175 cm, 80 kg, aortic valve, value 20.
TPatientInput Typical() {
    // Only age, height, weight and value are set; every other field keeps TPatientInput's
    // defaults.
    TPatientInput in;
    in.Age = 45;
    in.Height = 175;
    in.Weight = 80;
    in.Value = 20;
    return in;
}

TEST(BatchSchema, OutputHeaderEndsWithTheRowKeys) {
    // The header is compared byte for byte, CR LF included, so renaming, adding or reordering an
    // output column changes this text.
    EXPECT_EQ(BatchCsvHeader(), "line,id,parameter,bsa_du_bois,bsa_haycock,status,database,"
                                "commentary,kind,m,sd,z,pct,m_sd_text,z_text,pct_text,"
                                "percentile,lower_limit,upper_limit,outside_limits,basis_variable,"
                                "basis_value,interval_low,interval_high,dataset_id,program\r\n");
}

TEST(BatchSchema, InputColumnsAndTheirTexts) {
    struct Case {
        const char* name;
        std::optional<TBatchColumn> column;
    };
    // Matching ignores case and surrounding blanks but does not accept part of a name, so "year"
    // and an empty name give no column.
    const Case cases[] = {
        {"years", bcYears}, {" YEARS ", bcYears},   {"iD", bcId},
        {"Fixed", bcFixed}, {"year", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BatchColumnFromName(c.name), c.column);
    }
    // The missing list is inserted as it was given, followed by the needed and the optional
    // columns in their fixed order.
    EXPECT_EQ(MissingColumnsText("sex, fixed"),
              "the header row lacks the column(s) sex, fixed (needed: years, months, days, sex, "
              "height, weight, parameter, fixed; optional: id, value)");
    EXPECT_EQ(BatchInputColumnsHelp(),
              "  years, months, days, sex, height, weight, parameter, fixed   (required)\n"
              "  id, value                                                    (optional)\n");
}

TEST(BatchSchema, LinesInBothFormats) {
    // The typical patient is evaluated once and its first row is used, so the expected numbers
    // below are those of the first norm for these inputs.
    const TEvaluation e = EvaluatePatient(Typical());
    TBatchCase c;
    c.Line = 2;
    // An id that holds a comma must come out quoted in CSV.
    c.Id = "a,b";
    c.Parameter = 0;
    c.Surface = e.Surface;
    c.Input = Typical();
    std::string csv;
    // The last argument is the decimal separator; with '.' the formatted texts such as "22.60 ±
    // 1.70" use a point.
    AppendBatchLine(csv, TBatchFormat::Csv, c, "ok", &e.Rows[0], '.');
    EXPECT_EQ(csv, "2,\"a,b\",0,1.9561960556429532,1.9873542347651765,ok,"
                   "\"S.B.Capps et al., 2000\",,2,22.6,1.7,-1.5294117647058831,"
                   "88.49557522123894,22.60 \u00b1 1.70,-1.53,88.50,"
                   // percentile, limits, finding, basis variable and value, interval
                   "6.308119887124087,19.200000000000003,26,false,bsa_haycock,"
                   "1.9873542347651765,1.9,"
                   // the dataset and the program
                   "2,aortic-valve/capps-2000," +
                       std::string(ProgramText()) + "\r\n");
    // A case with no id, parameter or surface and no row: every result column stays empty, and
    // only the line, the status and the program are written.
    const TBatchCase bad{7, std::nullopt, std::nullopt, std::nullopt, {}};
    csv.clear();
    // A status that holds a comma is quoted, as the id is above.
    AppendBatchLine(csv, TBatchFormat::Csv, bad, "error: x, y", nullptr, '.');
    EXPECT_EQ(csv,
              "7,,,,,\"error: x, y\",,,,,,,,,,,,,,,,,,,," + std::string(ProgramText()) + "\r\n");
    std::string jsonl;
    // In JSONL the missing values become null instead of empty fields.
    AppendBatchLine(jsonl, TBatchFormat::Jsonl, bad, "no norm", nullptr, '.');
    // rfind starting at position 0 can only match at the very start, so this checks a prefix.
    EXPECT_EQ(jsonl.rfind(R"({"line":7,"id":null,"parameter":null,"bsa_du_bois":null,)"
                          R"("bsa_haycock":null,"status":"no norm","database":null,)",
                          0),
              0u);
    EXPECT_TRUE(jsonl.ends_with(",\"cells\":null,\"percentile\":null,\"limits\":null,"
                                "\"outside_limits\":null,\"basis\":null,"
                                "\"dataset_id\":null,\"program\":\"" +
                                std::string(ProgramText()) + "\"}\n"))
        << jsonl;
}

} // namespace
} // namespace normvals
