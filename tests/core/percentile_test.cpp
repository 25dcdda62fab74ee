#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

#include "core/evaluate.h"

namespace normvals {
namespace {

struct PercentileCase {
    double z;
    double percentile; // 100 x Phi(z)
};

void PrintTo(const PercentileCase& c, std::ostream* os) {
    *os << "z " << c.z;
}

// Reference values: the Taylor series of Phi summed to 90 significant digits in
// decimal arithmetic, with pi from Machin's formula; independent of erfc.
constexpr PercentileCase Cases[] = {
    {0, 50},
    {0.5, 69.1462461274013103638},
    {1, 84.1344746068542948585},
    {-1, 15.8655253931457051415},
    {1.96, 97.5002104851779565863},
    {2, 97.7249868051820792800},
    {-2, 2.27501319481792072003},
    {3, 99.8650101968369905473},
    {-3, 0.134989803163009452665},
    {5, 99.9999713348428120806},
    {-5, 2.86651571879193911674e-5},
    {-8, 6.22096057427178412352e-14},
    // The Z-score of the typical adult's aortic valve (20 mm against 22.6 +- 1.7).
    {-1.5294117647058822, 6.30811988712409788451},
};

class PercentileTest : public ::testing::TestWithParam<PercentileCase> {};

TEST_P(PercentileTest, MatchesTheReferenceToAFewUnitsInTheLastPlace) {
    const PercentileCase& c = GetParam();
    // Relative accuracy holds in the lower tail too, where 1 - Phi(-z) would
    // lose every digit.
    EXPECT_NEAR(Percentile(c.z), c.percentile, 2e-15 * c.percentile);
    EXPECT_NEAR(NormalCdf(c.z), c.percentile / 100, 2e-15 * c.percentile / 100);
}

// "z_minus1_53", "z_0_5": the Z-score to two decimals.
std::string CaseName(const ::testing::TestParamInfo<PercentileCase>& info) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::fabs(info.param.z));
    std::string name = info.param.z < 0 ? "z_minus" : "z_";
    for (const char* p = buf; *p != 0; ++p)
        name += *p == '.' ? '_' : *p;
    return name;
}

INSTANTIATE_TEST_SUITE_P(ReferenceValues, PercentileTest, ::testing::ValuesIn(Cases), CaseName);

TEST(Percentile, SymmetricRisingAndBounded) {
    for (double z = -9; z <= 9; z += 0.25) {
        SCOPED_TRACE(::testing::Message() << "z " << z);
        EXPECT_NEAR(Percentile(z) + Percentile(-z), 100, 1e-13);
        // Rising; beyond z = 8 the percentile rounds to 100.
        if (z < 8) {
            EXPECT_LT(Percentile(z), Percentile(z + 0.25));
        } else {
            EXPECT_LE(Percentile(z), Percentile(z + 0.25));
        }
        EXPECT_GE(Percentile(z), 0);
        EXPECT_LE(Percentile(z), 100);
    }
    EXPECT_EQ(Percentile(-std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(Percentile(std::numeric_limits<double>::infinity()), 100);
    EXPECT_TRUE(std::isnan(Percentile(std::numeric_limits<double>::quiet_NaN())));
}

} // namespace
} // namespace normvals
