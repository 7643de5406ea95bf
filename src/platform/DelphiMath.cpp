/*
 * Rounds or truncates in floating point first and only then converts to Int64, with the range
 * checked in between.
 */
#include "DelphiMath.h"

#include <cmath>
#include <limits>

namespace {

// 2^63 exactly: the first value above the Int64 range.
constexpr Extended twoTo63 = 9223372036854775808.0L;

Int64 clampToInt64(Extended whole)
{
    if (std::isnan(whole))
        return 0;
    // 2^63 itself does not fit, while -2^63 does, hence the unequal comparisons.
    if (whole >= twoTo63)
        return std::numeric_limits<Int64>::max();
    if (whole < -twoTo63)
        return std::numeric_limits<Int64>::min();
    return static_cast<Int64>(whole);
}

}  // namespace

Int64 DelphiRound(Extended value)
{
    return clampToInt64(std::nearbyint(value));
}

Int64 DelphiTrunc(Extended value)
{
    return clampToInt64(std::trunc(value));
}

Extended DelphiFrac(Extended value)
{
    // Infinity minus infinity would be NaN.
    if (std::isinf(value))
        return 0;
    return value - std::trunc(value);
}
