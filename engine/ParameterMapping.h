#pragma once

#include <array>

// The twelve parameters, addressed by index everywhere.
namespace ParameterIndex
{
enum : int
{
    smooth = 0,
    lows = 1,
    highs = 2,
    amount = 3,
    irLength = 4,
    sampleRate = 5,
    outputLevel = 6,
    stereoIn = 7,
    gainTarget = 8,
    gainSource = 9,
    audition = 10,
    live = 11,
    count = 12
};
}

// Normalised defaults: no smoothing, both band limits off, full amount,
// 8192 samples at 48000 Hz, unity output, stereo analysis, 0 dB gains,
// audition and live spectrum off.
inline constexpr std::array<float, ParameterIndex::count> parameterDefaults { 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.35f,
                                                                              0.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f };

// Meaning of a normalised value (0 to 1) for a parameter index: a fraction,
// Hz, samples, a sample rate, dB or a 0/1 switch. Other indices return the
// value unchanged.
double convertParameterValue (double normalisedValue, int index) noexcept;

// The inverse of the sample-rate mapping for a host's rate: the normalised
// "Samplerate" value whose choice is that rate for 48000, 88200 and 96000 Hz,
// and the 44100 Hz choice for every other rate. The values are fixed (0.48,
// 0.73, 1 and 0): hosts and saved projects see them.
float sampleRateChoiceForHostRate (double hostRate) noexcept;
