/*
 * Tests the body surface area formulas against worked and high-precision figures, and the
 * norm-table lookup: half-open interval search, outputs left alone when no row matches, splitting
 * side-by-side male and female rows, and the checks on keys and table shape. Several checks run as
 * static_assert, so FindInterval, MaleTable, FemaleTable, SameKeys and IsWellFormedTable must stay
 * usable in constant expressions.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "core/bsa.h"
#include "core/interval.h"

namespace normvals {
namespace {

// One person's height and weight with the expected Du Bois and Haycock results.
struct BsaCase {
    double height;
    double weight;
    double duBois;
    double haycock;
};

// The design's worked figures, to five decimals.
TEST(BodySurfaceArea, DuBoisAndHaycock) {
    const BsaCase cases[] = {
        {175, 80, 1.95620, 1.98735},
        {50, 3.5, 0.20863, 0.22468},
        {100, 16, 0.65788, 0.66982},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.height << " cm, " << c.weight << " kg");
        // The formulas take weight first and height second, the reverse of the case's field order.
        EXPECT_NEAR(BsaDuBois(c.weight, c.height), c.duBois, 5e-6);
        // A tolerance of 5e-6 is half a unit in the fifth decimal the figures are rounded to.
        EXPECT_NEAR(BsaHaycock(c.weight, c.height), c.haycock, 5e-6);
    }
}

// Reference values worked out to 90 significant digits in decimal arithmetic
// (exp and ln of the decimal constants), independently of this code. They tell
// the constants 0.0071845 and 0.3967 from the published 0.007184 and 0.3964 (for
// 175 cm and 80 kg those give 1.95606 and 1.98428 m2), and the once-rounded
// extended evaluation from a plain double one, to a few units in the last place.
TEST(BodySurfaceArea, MatchesHighPrecisionReferenceValues) {
    const BsaCase cases[] = {
        {175, 80, 1.95619605564295323, 1.98735423476517646},
        {50, 3.5, 0.208630943028774797, 0.224678486988203345},
        {100, 16, 0.657881299713833624, 0.669816778766534863},
        {110, 20, 0.775075473014850700, 0.784322557157660673},
        {200, 124, 2.59625599377787077, 2.65241256883687448},
        {150, 40, 1.30298137606807349, 1.28772628759232482},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.height << " cm, " << c.weight << " kg");
        // A relative tolerance of 1e-15 is about four and a half units in the last place of a
        // double, so the published constants, about 1e-4 off at 175 cm and 80 kg, fail it.
        EXPECT_NEAR(BsaDuBois(c.weight, c.height), c.duBois, 1e-15 * c.duBois);
        EXPECT_NEAR(BsaHaycock(c.weight, c.height), c.haycock, 1e-15 * c.haycock);
    }
}

// Keys 0, 1, 2: row 0 covers (0, 1] and row 1 covers (1, 2]; the last row, with zero M and SD,
// only closes the range.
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
        SCOPED_TRACE(::testing::Message() << "x = " << c.x);
        double m = 0, sd = 0;
        LookupInterval(Example, c.x, m, sd);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(sd, c.sd);
        // The interval found is the row the values came from.
        const std::optional<std::size_t> row = FindInterval(Example, c.x);
        // A found row is told by a nonzero M, since no interval row of Example has M of zero.
        EXPECT_EQ(row.has_value(), c.m != 0);
        if (row) {
            EXPECT_EQ(Example[*row].M, c.m);
        }
    }
}

TEST(LookupInterval, NotFoundLeavesOutputsAsTheyWere) {
    // Nonzero starting values show that a miss writes nothing, where a written zero would look the
    // same.
    double m = 7, sd = 8;
    LookupInterval(Example, 3, m, sd);
    EXPECT_EQ(m, 7);
    EXPECT_EQ(sd, 8);
    // A single row has no upper key, so it opens no interval.
    const std::array<TNormRow, 1> single = {{{0, 5, 5}}};
    LookupInterval(single, 0.5, m, sd);
    EXPECT_EQ(m, 7);
    LookupInterval(TNormTable{}, 0.5, m, sd);
    EXPECT_EQ(m, 7);
}

TEST(FindInterval, FirstOfTouchingIntervalsAndEdgesOfTheRange) {
    // A key equal to x closes the interval below it; the first row never opens on it.
    EXPECT_EQ(FindInterval(Example, 1), std::optional<std::size_t>(0));
    // The next double above 1 is the first value in row 1's interval.
    EXPECT_EQ(FindInterval(Example, std::nextafter(1.0, 2.0)), std::optional<std::size_t>(1));
    EXPECT_EQ(FindInterval(Example, std::nextafter(0.0, 1.0)), std::optional<std::size_t>(0));
    EXPECT_EQ(FindInterval(Example, 0), std::nullopt);
    EXPECT_EQ(FindInterval(Example, std::nextafter(2.0, 3.0)), std::nullopt);
    EXPECT_EQ(FindInterval(TNormTable{}, 0.5), std::nullopt);
    static_assert(FindInterval(Example, 1.5) == std::optional<std::size_t>(1));
}

TEST(SexTables, SplitSideBySideRowsAndCompareKeyColumns) {
    // Each row holds the key, then male M and SD, then female M and SD.
    constexpr std::array<TSexNormRow, 3> bySex = {
        {{0, 10, 1, 11, 2}, {1, 12, 1.5, 13, 2.5}, {2, 0, 0, 0, 0}}};
    constexpr auto male = MaleTable(bySex);
    constexpr auto female = FemaleTable(bySex);
    for (std::size_t j = 0; j < bySex.size(); ++j) {
        SCOPED_TRACE(::testing::Message() << "row " << j);
        EXPECT_EQ(male[j].Key, bySex[j].Key);
        EXPECT_EQ(female[j].Key, bySex[j].Key);
        EXPECT_EQ(male[j].M, bySex[j].MMale);
        EXPECT_EQ(male[j].SD, bySex[j].SDMale);
        EXPECT_EQ(female[j].M, bySex[j].MFemale);
        EXPECT_EQ(female[j].SD, bySex[j].SDFemale);
    }
    // SameKeys is called here with two, three and four tables; it holds only when all have the
    // same length and the same key in every row.
    static_assert(SameKeys(bySex, male, female, Example));
    constexpr std::array<TNormRow, 3> otherKey = {{{0, 1, 1}, {1.5, 1, 1}, {2, 0, 0}}};
    constexpr std::array<TNormRow, 2> shorter = {{{0, 1, 1}, {1, 0, 0}}};
    static_assert(!SameKeys(Example, otherKey));
    static_assert(!SameKeys(Example, shorter));
    static_assert(!SameKeys(Example, male, otherKey));
}

TEST(IsWellFormedTable, RisingKeysAndClosingRow) {
    static_assert(IsWellFormedTable(Example));
    // A repeated key breaks the rising order; openEnd's last row has a nonzero M, so it does not
    // close the table.
    constexpr std::array<TNormRow, 3> repeatedKey = {{{0, 1, 1}, {0, 2, 1}, {1, 0, 0}}};
    constexpr std::array<TNormRow, 2> openEnd = {{{0, 1, 1}, {1, 2, 0}}};
    static_assert(!IsWellFormedTable(repeatedKey));
    static_assert(!IsWellFormedTable(openEnd));
    // An empty table is checked at run time, with EXPECT rather than static_assert.
    EXPECT_FALSE(IsWellFormedTable(TNormTable{}));
}

} // namespace
} // namespace normvals
