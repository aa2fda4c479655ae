#pragma once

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

// Meaning of a normalised value (0 to 1) for a parameter index: a fraction,
// Hz, samples, a sample rate, dB or a 0/1 switch. Other indices return the
// value unchanged.
double convertParameterValue (double normalisedValue, int index) noexcept;
