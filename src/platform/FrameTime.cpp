// Frame and time arithmetic.
#include "FrameTime.h"

#include <cmath>

#include "DelphiMath.h"

namespace {

// How far a product may lie from a whole frame and still count as it: covers the rounding of a
// frame's time to extended precision, far below anything a frame rate can tell apart.
constexpr Extended frameTolerance = 1e-6L;

// Below this magnitude a value is cut to a whole number through double (see cutThroughDouble).
constexpr Extended twoTo52 = 4503599627370496.0L;

// Trunc of a Value with |Value| < 2^52. The conversion goes through double because the C library's
// 80-bit rounding routines and the 80-bit conversion to an integer are slow. The double nearest to
// Value lies at most one whole number away from its Trunc, outward; that case is set right against
// the exact Value.
Int64 cutThroughDouble(Extended value)
{
    Int64 cut = static_cast<Int64>(static_cast<double>(value));
    if (value >= 0 && Extended(cut) > value)
        --cut;
    else if (value < 0 && Extended(cut) < value)
        ++cut;
    return cut;
}

// Trunc of Value, except that a Value within frameTolerance / Scale of a whole number counts as that
// number. Scale is the number of frames (or half frames) in one unit of Value; 0 gives plain Trunc.
Int64 truncAbsorbed(Extended value, Extended scale)
{
    // The usual case, the same result without the slow routines: Trunc is the cut, and the nearest
    // whole number (std::nearbyint, ties to even) is the cut or its outward neighbour, since the
    // fraction is exact. Only an outward nearest number can differ from the cut.
    if (std::fabs(value) < twoTo52) {  // false for NaN
        const Int64 cut = cutThroughDouble(value);
        const Extended fraction = value - Extended(cut);
        const Extended size = std::fabs(fraction);
        if (size > 0.5L || (size == 0.5L && cut % 2 != 0)) {
            const Int64 outward = fraction > 0 ? cut + 1 : cut - 1;
            if (scale > 0 && std::fabs(value - Extended(outward)) * scale <= frameTolerance)
                return outward;
        }
        return cut;
    }
    const Extended whole = std::nearbyint(value);
    if (scale > 0 && std::fabs(value - whole) * scale <= frameTolerance)
        return DelphiTrunc(whole);
    return DelphiTrunc(value);
}

bool rateUsable(Extended fps)
{
    return fps != 0 && !std::isnan(fps);
}

} // namespace

Extended FramesToSeconds(Int64 Frame, Extended FPS)
{
    if (!rateUsable(FPS))
        return 0;
    return Extended(Frame) / FPS;
}

Int64 SecondsToFrames(Extended Seconds, Extended FPS)
{
    return truncAbsorbed(Seconds * FPS, 1);
}

DVD_HMSF_TIMECODE SecondsToHMSF(Extended Seconds, Extended FPS)
{
    // Each step absorbs a representation error below frameTolerance half frames, so a whole second
    // (or minute, hour) reached from a frame's time is not cut one short.
    const Extended halfFrames = rateUsable(FPS) && FPS > 0 ? FPS * 2 : 0;
    DVD_HMSF_TIMECODE tc;
    Extended t = Seconds;
    tc.bHours = std::uint8_t(truncAbsorbed(t / 3600, halfFrames * 3600));
    t = t - Extended(tc.bHours) * 3600;
    tc.bMinutes = std::uint8_t(truncAbsorbed(t / 60, halfFrames * 60));
    t = t - Extended(tc.bMinutes) * 60;
    tc.bSeconds = std::uint8_t(truncAbsorbed(t, halfFrames));
    t = t - Extended(tc.bSeconds);
    tc.bFrames = std::uint8_t(truncAbsorbed(t * FPS * 2, 1));
    return tc;
}

DVD_HMSF_TIMECODE FramesToHMSF(Int64 Frame, Extended FPS)
{
    return SecondsToHMSF(FramesToSeconds(Frame, FPS), FPS);
}

Extended HMSFToSeconds(DVD_HMSF_TIMECODE TimeCode, Extended FPS)
{
    const std::int32_t whole = std::int32_t(TimeCode.bHours) * 3600 + std::int32_t(TimeCode.bMinutes) * 60 +
                               std::int32_t(TimeCode.bSeconds);
    const Extended frames = rateUsable(FPS) ? Extended(TimeCode.bFrames) / (FPS * 2) : 0;
    return frames + Extended(whole);
}
