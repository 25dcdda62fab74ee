// Helper for checking the rows of one evaluation pass over the catalogue.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "core/types.h"
#include "norms/catalogue.h"

namespace normvals::testing {

struct ExpectedRow {
    const char* db_name;
    std::uint8_t kind;
    double m;
    double sd;
};

// A patient without a measured value: only the norms are compared.
inline TPatientInput Patient(std::int32_t param, bool fixed, const char* sex, double age,
                             double height, double weight) {
    TPatientInput in;
    in.ParamIndex = param;
    in.Fixed = fixed;
    in.Sex = sex;
    in.Age = age;
    in.Height = height;
    in.Weight = weight;
    return in;
}

// Runs EvaluateNorms on the real catalogue and compares the rows, in order.
inline void ExpectRows(const TPatientInput& in, const std::vector<ExpectedRow>& expected,
                       double tolerance = 1e-9) {
    TResRecs recs;
    const std::int32_t n = EvaluateNorms(in, recs);
    const std::string where = "parameter " + std::to_string(in.ParamIndex) +
                              (in.Fixed ? " fixed" : " not fixed") + " sex \"" + in.Sex +
                              "\" age " + std::to_string(in.Age);
    ASSERT_EQ(n, static_cast<std::int32_t>(expected.size())) << where;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TResRec& r = recs[i];
        const ExpectedRow& e = expected[i];
        EXPECT_EQ(r.DbName, e.db_name) << where << ", row " << i;
        EXPECT_EQ(r.Comment, "") << where << ", row " << i;
        EXPECT_EQ(r.Kind, e.kind) << where << ", row " << i;
        EXPECT_NEAR(r.M, e.m, tolerance) << where << ", row " << i;
        EXPECT_NEAR(r.SD, e.sd, tolerance) << where << ", row " << i;
    }
}

} // namespace normvals::testing
