#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "core/bsa.h"
#include "core/interval.h"

namespace normvals {
namespace {

struct BsaCase {
    double height;
    double weight;
    double duBois;
    double haycock;
};

TEST(BodySurfaceArea, DuBoisAndHaycock) {
    const BsaCase cases[] = {
        {175, 80, 1.95620, 1.98735},
        {50, 3.5, 0.20863, 0.22468},
        {100, 16, 0.65788, 0.66982},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(BsaDuBois(c.weight, c.height), c.duBois, 5e-6) << c.height << " cm";
        EXPECT_NEAR(BsaHaycock(c.weight, c.height), c.haycock, 5e-6) << c.height << " cm";
    }
}

TEST(BodySurfaceArea, ConstantsAreTheStatedOnes) {
    // 0.0071845 (not 0.007184) and height exponent 0.3967 (not 0.3964) show at
    // the sixth digit for an adult.
    const double w = 80, h = 175;
    EXPECT_NEAR(BsaDuBois(w, h), 0.0071845 * std::pow(w, 0.425) * std::pow(h, 0.725), 1e-12);
    EXPECT_NEAR(BsaHaycock(w, h), 0.024265 * std::pow(w, 0.5378) * std::pow(h, 0.3967), 1e-12);
}

constexpr std::array<TNormRow, 3> Example = {{{0, 10, 1}, {1, 12, 1.5}, {2, 0, 0}}};

struct LookupCase {
    double x;
    double m;
    double sd;
};

TEST(LookupInterval, HalfOpenIntervals) {
    const LookupCase cases[] = {
        {0, 0, 0},
        {0.5, 10, 1},
        {1, 10, 1},
        {1.5, 12, 1.5},
        {2, 12, 1.5},
        {2.01, 0, 0},
        {-1, 0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {std::numeric_limits<double>::infinity(), 0, 0},
    };
    for (const auto& c : cases) {
        double m = 0, sd = 0;
        LookupInterval(Example, c.x, m, sd);
        EXPECT_EQ(m, c.m) << c.x;
        EXPECT_EQ(sd, c.sd) << c.x;
    }
}

TEST(LookupInterval, NotFoundLeavesOutputsAsTheyWere) {
    double m = 7, sd = 8;
    LookupInterval(Example, 3, m, sd);
    EXPECT_EQ(m, 7);
    EXPECT_EQ(sd, 8);
    const std::array<TNormRow, 1> single = {{{0, 5, 5}}};
    LookupInterval(single, 0.5, m, sd);
    EXPECT_EQ(m, 7);
    LookupInterval(TNormTable{}, 0.5, m, sd);
    EXPECT_EQ(m, 7);
}

TEST(IsWellFormedTable, RisingKeysAndClosingRow) {
    static_assert(IsWellFormedTable(Example));
    constexpr std::array<TNormRow, 3> repeatedKey = {{{0, 1, 1}, {0, 2, 1}, {1, 0, 0}}};
    constexpr std::array<TNormRow, 2> openEnd = {{{0, 1, 1}, {1, 2, 0}}};
    static_assert(!IsWellFormedTable(repeatedKey));
    static_assert(!IsWellFormedTable(openEnd));
    EXPECT_FALSE(IsWellFormedTable(TNormTable{}));
}

} // namespace
} // namespace normvals
