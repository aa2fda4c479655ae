#include "MatchCurve.h"

#include "SpectrumSize.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace spectral
{
namespace
{
constexpr int spectrumSize = fftSize;
constexpr int dataBins = halfSize;

// Place of f between a and b on the plot's logarithmic axis (30 Hz .. 22 kHz).
// Kept in this form rather than log2 (f / a) so that the float rounding matches
// the plot's own axis.
float fadePosition (float f, float a, float b)
{
    const float axisLog = std::log10 (22000.0f);
    const float axisStart = std::log10 (30.0f) / axisLog;
    const auto position = [axisLog, axisStart] (float x)
    { return (std::log10 (x) / axisLog - axisStart) / (1.0f - axisStart); };
    return (position (f) - position (a)) / (position (b) - position (a));
}

// v raised to the weight, as a scaling of its level in dB.
float weightLevel (float v, float weight)
{
    return std::pow (10.0f, weight * (20.0f * std::log10 (v)) * 0.05f);
}
} // namespace

bool computeMatchCurve (const float* targetSum, int targetCount, const float* sourceSum, int sourceCount,
                        const MatchCurveSettings& settings, float* curveOut)
{
    if (targetCount <= 0)
    {
        std::fill (curveOut, curveOut + spectrumSize, 0.0f);
        return false;
    }

    const bool hasSource = sourceCount > 0;
    const float targetScale = settings.gainTarget / static_cast<float> (targetCount);
    const float sourceScale = hasSource ? settings.gainSource / static_cast<float> (sourceCount) : 0.0f;

    std::vector<float> ratio (spectrumSize, 0.0f);
    std::vector<float> smoothed (spectrumSize, 0.0f);

    // No guard against a zero source bin: the design rejects a non-finite curve.
    for (int k = 0; k < spectrumSize; ++k)
        ratio[(size_t) k] =
            hasSource ? (targetScale * targetSum[k]) / (sourceScale * sourceSum[k]) : targetScale * targetSum[k];

    smoothSpectrum (ratio.data(), smoothed.data(), settings.smoothAmount);

    // A target alone is shown as it is: fades only shape a match.
    const bool lowFadeOn = hasSource && settings.normalisedLows != 0.0f;
    const bool highFadeOn = hasSource && settings.normalisedHighs != 1.0f;
    const float binHz = static_cast<float> (settings.sampleRate) * 0.00006103515625f;

    for (int i = 0; i < dataBins; ++i)
    {
        const float f = static_cast<float> (i) * binHz;
        float v = smoothed[(size_t) i];

        if (lowFadeOn)
        {
            const float a = settings.lowsHz * 0.5f;
            const float b = settings.lowsHz;
            if (f <= a)
                v = 1.0f;
            else if (f < b)
                v = weightLevel (v, fadePosition (f, a, b));
        }

        if (highFadeOn)
        {
            const float a = settings.highsHz;
            const float b = 2.0f * settings.highsHz;
            if (f > a)
                v = f < b ? weightLevel (v, 1.0f - fadePosition (f, a, b)) : 1.0f;
        }

        // The sums are no longer read here, so curveOut may be one of them.
        v = settings.amount * v + (1.0f - settings.amount);
        curveOut[i] = v;
        if (i >= 1)
            curveOut[spectrumSize - i] = v;
    }

    curveOut[dataBins] = curveOut[dataBins - 1];
    return true;
}
} // namespace spectral
