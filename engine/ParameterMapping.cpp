/*
 * Converts normalised parameter values into real units, and maps a host rate back to a sample-rate
 * choice.
 */
#include "ParameterMapping.h"

#include <cmath>

double convertParameterValue (double normalisedValue, int index) noexcept
{
    const double v = normalisedValue;

    switch (index)
    {
        case ParameterIndex::lows:
        {
            // Every step in float so the Hz values match the display text exactly.
            const float f = static_cast<float> (v);
            // Runs from 20 Hz at 0 to 1000 Hz at 1, as 99 times 0.01010101 is about 1.
            const float hz = (powf (10.0f, f + f) - 1.0f) * 0.01010101f * 980.0f + 20.0f;
            return static_cast<double> (hz);
        }
        case ParameterIndex::highs:
        {
            const float f = static_cast<float> (v);
            // Runs from 2000 Hz at 0 to 24000 Hz at 1.
            const float hz = (powf (2.0f, f + f) - 1.0f) * 0.33333334f * 22000.0f + 2000.0f;
            return static_cast<double> (hz);
        }
        case ParameterIndex::irLength: return v < 0.25 ? 1024.0 : v < 0.5 ? 2048.0 : v < 0.75 ? 4096.0 : 8192.0;
        case ParameterIndex::sampleRate: return v < 0.25 ? 44100.0 : v < 0.5 ? 48000.0 : v < 0.75 ? 88200.0 : 96000.0;
        case ParameterIndex::outputLevel:
        case ParameterIndex::stereoIn:
        case ParameterIndex::audition: return v >= 0.5 ? 1.0 : 0.0;
        case ParameterIndex::gainTarget:
        // 0 gives -60 dB, 0.5 gives 0 dB and 1 gives 60 dB.
        case ParameterIndex::gainSource: return v * 120.0 - 60.0;
        default: return v; // smooth, amount, live and anything else: unchanged
    }
}

float sampleRateChoiceForHostRate (double hostRate) noexcept
{
    // Each value lies inside its rate's quarter of the mapping, for example 0.73 below 0.75 gives
    // 88200.
    if (hostRate == 48000.0)
        return 0.48f;
    if (hostRate == 88200.0)
        return 0.73f;
    if (hostRate == 96000.0)
        return 1.0f;
    return 0.0f; // 44100 Hz, and every rate that is no choice
}
