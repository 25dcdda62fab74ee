// Helpers for checking the rows of one evaluation pass over the catalogue.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "norms/catalogue.h"

namespace normvals::testing {

// One expected result row. Tolerance 0 asks for exact M and SD.
struct RowCase {
    // db and comment are views, so the text they point at must outlive the call to ExpectRows;
    // string literals and the const char* from ExpectedRow both do.
    std::string_view db;
    std::string_view comment;
    std::uint8_t kind;
    double m;
    double sd;
    // Exactly 0 selects EXPECT_EQ for both M and SD. Any other value selects EXPECT_NEAR on both,
    // with this one bound.
    double tolerance = 0;
};

// Runs the pass for Input and compares every row, in order.
inline void ExpectRows(const TPatientInput& Input, const std::vector<RowCase>& Expected,
                       std::string_view What) {
    TResRecs recs;
    // EvaluateNorms fills recs and returns how many rows it wrote. Only the first Expected.size()
    // rows are read, and only after the count matches.
    const auto n = EvaluateNorms(Input, recs);
    // ASSERT_EQ returns from this helper on a count mismatch, so recs is never indexed past the
    // rows the pass produced. Only this helper stops; the calling test goes on to its next
    // patient.
    ASSERT_EQ(static_cast<std::size_t>(n), Expected.size()) << What;
    for (std::size_t i = 0; i < Expected.size(); ++i) {
        const TResRec& r = recs[i];
        const RowCase& e = Expected[i];
        // Each message carries What and the row index, so a test that checks several patients
        // shows which patient and which row failed.
        EXPECT_EQ(r.DbName, e.db) << What << ", row " << i;
        EXPECT_EQ(r.Comment, e.comment) << What << ", row " << i;
        EXPECT_EQ(r.Kind, e.kind) << What << ", row " << i;
        if (e.tolerance == 0) {
            EXPECT_EQ(r.M, e.m) << What << ", row " << i;
            EXPECT_EQ(r.SD, e.sd) << What << ", row " << i;
        } else {
            EXPECT_NEAR(r.M, e.m, e.tolerance) << What << ", row " << i;
            EXPECT_NEAR(r.SD, e.sd, e.tolerance) << What << ", row " << i;
        }
    }
}

// Takes the raw parameter index. Value defaults to 0 for tests that only compare M and SD.
inline TPatientInput Patient(int ParamIndex, bool Fixed, const char* Sex, double Age, double Height,
                             double Weight, double Value = 0) {
    TPatientInput in;
    in.ParamIndex = ParamIndex;
    in.Fixed = Fixed;
    in.Sex = Sex;
    in.Age = Age;
    in.Height = Height;
    in.Weight = Weight;
    in.Value = Value;
    return in;
}

// A row without commentary, compared within a tolerance.
struct ExpectedRow {
    // db_name ends up in a string_view inside RowCase, so it must point at storage that lives
    // through the comparison.
    const char* db_name;
    std::uint8_t kind;
    double m;
    double sd;
};

// Every row gets an empty comment and the same tolerance. With the default 1e-9 this overload
// never compares exactly, because RowCase treats only a tolerance of 0 as exact.
inline void ExpectRows(const TPatientInput& in, const std::vector<ExpectedRow>& expected,
                       double tolerance = 1e-9) {
    std::vector<RowCase> rows;
    for (const ExpectedRow& e : expected)
        rows.push_back({e.db_name, "", e.kind, e.m, e.sd, tolerance});
    // std::to_string prints a double with six decimals, so age 10 shows as "10.000000" in failure
    // messages.
    const std::string what = "parameter " + std::to_string(in.ParamIndex) +
                             (in.Fixed ? " fixed" : " not fixed") + " sex \"" + in.Sex + "\" age " +
                             std::to_string(in.Age);
    ExpectRows(in, rows, what);
}

} // namespace normvals::testing
