// Helpers for table-driven calculator tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/types.h"

namespace normvals::testing {

// One calculator call: sex, age, height, weight -> expected M and SD
// (M 0 means no value). Tolerance 0 asks for exact equality.
struct CalcCase {
    TNormCalcFunc calc;
    const char* name;
    const char* sex;
    double age;
    double height;
    double weight;
    double m;
    double sd;
    double tolerance = 0;
};

inline void ExpectCalc(const CalcCase& c) {
    double m = -1, sd = -1;
    c.calc(c.sex, m, sd, c.age, c.height, c.weight);
    const std::string where = std::string(c.name) + " sex \"" + c.sex + "\" age " +
                              std::to_string(c.age) + " height " + std::to_string(c.height) +
                              " weight " + std::to_string(c.weight);
    if (c.m == 0) {
        EXPECT_LE(m, 0) << where << ": expected no value";
        return;
    }
    if (c.tolerance == 0) {
        EXPECT_EQ(m, c.m) << where;
        EXPECT_EQ(sd, c.sd) << where;
    } else {
        EXPECT_NEAR(m, c.m, c.tolerance) << where;
        EXPECT_NEAR(sd, c.sd, c.tolerance) << where;
    }
}

} // namespace normvals::testing
