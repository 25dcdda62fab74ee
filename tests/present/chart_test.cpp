/*
 * Checks that NiceStep(10, 5) yields 2, a one-two-five step.
 */
#include <gtest/gtest.h>

#include "present/chart.h"

namespace normvals {
namespace {

TEST(NiceStep, OneTwoFive) {
    EXPECT_DOUBLE_EQ(NiceStep(10, 5), 2);
}

} // namespace
} // namespace normvals
