/*
 * Checks the Delphi rounding, truncation and fraction functions on Extended values: ties, signs,
 * and inputs that no Int64 can hold.
 */
#include "DelphiMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(DelphiMath, RoundIsHalfToEven)
{
    // A tie goes to the even neighbour, so 1.5 and 2.5 both give 2, while 2.5000001 is past the
    // tie and gives 3.
    struct { Extended in; Int64 out; } cases[] = {
        {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2},
        {2.4999999L, 2}, {2.5000001L, 3}, {-2.5000001L, -3}, {1e15L + 0.5L, 1000000000000000LL},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DelphiRound(c.in), c.out) << double(c.in);
}

TEST(DelphiMath, TruncTowardZeroAndFrac)
{
    // The fraction keeps the sign of the input, so both parts add up to it again: -2.75 is -2 and
    // -0.75.
    struct { Extended in; Int64 trunc; Extended frac; } cases[] = {
        {2.75L, 2, 0.75L}, {-2.75L, -2, -0.75L}, {0.0L, 0, 0.0L}, {-0.25L, 0, -0.25L}, {7.0L, 7, 0.0L},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DelphiTrunc(c.in), c.trunc) << double(c.in);
        EXPECT_EQ(DelphiFrac(c.in), c.frac) << double(c.in);
    }
}

TEST(DelphiMath, OutOfRangeIsClampedNotUndefined)
{
    const Int64 maxI = std::numeric_limits<Int64>::max();
    const Int64 minI = std::numeric_limits<Int64>::min();
    const Extended inf = std::numeric_limits<Extended>::infinity();
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    EXPECT_EQ(DelphiTrunc(1e30L), maxI);
    EXPECT_EQ(DelphiTrunc(-1e30L), minI);
    EXPECT_EQ(DelphiRound(inf), maxI);
    EXPECT_EQ(DelphiRound(-inf), minI);
    EXPECT_EQ(DelphiTrunc(nan), 0);
    EXPECT_EQ(DelphiRound(nan), 0);
    EXPECT_EQ(DelphiTrunc(9223372036854775807.0L), maxI);  // 2^63 - 1 is exact in extended
    EXPECT_EQ(DelphiTrunc(-9223372036854775808.0L), minI);
    EXPECT_EQ(DelphiFrac(inf), 0.0L);
    // NaN compares unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(DelphiFrac(nan)));
}
