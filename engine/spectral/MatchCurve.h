#pragma once

#include "SmoothSpectrum.h"

namespace spectral
{
// The matching curve: the ratio of the target average to the source average,
// smoothed, faded to unity outside the "Lows"/"Highs" band and blended by
// "Amount". Spectra are 16384 bins; bins 0..8191 carry data, 8192 is Nyquist
// and bin 16384 - i mirrors bin i.

struct MatchCurveSettings
{
    float gainTarget = 1.0f, gainSource = 1.0f; // linear gains
    float smoothAmount = 0.0f;                  // "Smooth", 0..1
    float lowsHz = 20.0f, highsHz = 24000.0f;
    float amount = 1.0f;
    float normalisedLows = 0.0f,
          normalisedHighs = 1.0f; // cached normalised values: the fades are off at exactly 0.0 / 1.0
    int sampleRate = 48000;
};

// Writes all 16384 bins of curveOut (all 0 when there is no target) and returns
// whether a curve was built. A side with a count of 0 or less is empty.
bool computeMatchCurve (const float* targetSum, int targetCount, const float* sourceSum, int sourceCount,
                        const MatchCurveSettings& settings, float* curveOut);
} // namespace spectral
