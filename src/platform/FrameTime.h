#pragma once
// Frame and time arithmetic: frames to seconds and back at a frame rate, and the DVD's
// hours-minutes-seconds-frames time code. Below everything that counts frames (the media graph, the
// general routines, the model).
#include <cstdint>

#include "DelphiTypes.h"

// A DVD time code: hours, minutes, seconds and a frames byte that counts half frame periods (the
// fraction of the second times twice the frame rate). As one 32-bit quantity the hours are the
// lowest byte.
struct DVD_HMSF_TIMECODE {
    std::uint8_t bHours = 0;
    std::uint8_t bMinutes = 0;
    std::uint8_t bSeconds = 0;
    std::uint8_t bFrames = 0;

    std::uint32_t toUInt32() const
    {
        return std::uint32_t(bHours) | std::uint32_t(bMinutes) << 8 | std::uint32_t(bSeconds) << 16 |
               std::uint32_t(bFrames) << 24;
    }
    static DVD_HMSF_TIMECODE fromUInt32(std::uint32_t value)
    {
        return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
    }
    friend bool operator==(const DVD_HMSF_TIMECODE &, const DVD_HMSF_TIMECODE &) = default;
};

// Frame / FPS; 0 for a rate of 0 or NaN.
Extended FramesToSeconds(Int64 Frame, Extended FPS);
// Seconds × FPS truncated toward zero, where a product within 1e-6 of a whole frame counts as that
// frame (so a frame turned into seconds and back is itself). NaN gives 0; products beyond the Int64
// range give its nearest end.
Int64 SecondsToFrames(Extended Seconds, Extended FPS);
// Seconds as a time code; meaningful for 0 <= Seconds < 256 hours and FPS <= 128.
DVD_HMSF_TIMECODE SecondsToHMSF(Extended Seconds, Extended FPS);
DVD_HMSF_TIMECODE FramesToHMSF(Int64 Frame, Extended FPS);
// The time code in seconds; the frames byte is ignored for a rate of 0 or NaN.
Extended HMSFToSeconds(DVD_HMSF_TIMECODE TimeCode, Extended FPS);
