// Operations on the captured spectra for the editor and the plug-in state:
// copy and restore, clear, set from values or a WAV file, swap, and the
// live-spectrum average.

#include "SpectrumMatchEngine.h"

#include "SpectrumAnalysis.h"

#include <algorithm>

int SpectrumMatchEngine::copySpectrumSum (SpectrumSide side, float* destination) const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    const auto& sum = side == SpectrumSide::target ? targetSum : sourceSum;
    std::copy (sum.begin(), sum.end(), destination);
    return side == SpectrumSide::target ? targetCount : sourceCount;
}

void SpectrumMatchEngine::restoreSpectrumSum (SpectrumSide side, const float* sum, int count)
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    auto& destination = side == SpectrumSide::target ? targetSum : sourceSum;
    std::copy (sum, sum + fftSize, destination.begin());
    (side == SpectrumSide::target ? targetCount : sourceCount) = count;
    ++spectraGeneration;
}

void SpectrumMatchEngine::clearSpectrum (SpectrumSide side)
{
    {
        const std::lock_guard<std::mutex> lock (stateMutex);
        if (side == SpectrumSide::target)
        {
            targetSum.fill (0.0f);
            targetCount = 0;
            targetGateDb = -90.0f;
        }
        else
        {
            sourceSum.fill (0.0f);
            sourceCount = 0;
            sourceGateDb = -90.0f;
        }
        ++spectraGeneration;
    }

    computeMatchCurve();
    updateCounter.fetch_add (1);
    rebuilds.post();
}

void SpectrumMatchEngine::setTargetSpectrum (std::vector<float> values)
{
    setSpectrum (SpectrumSide::target, values);
}

void SpectrumMatchEngine::setSourceSpectrum (std::vector<float> values)
{
    setSpectrum (SpectrumSide::source, values);
}

void SpectrumMatchEngine::setSpectrum (SpectrumSide side, const std::vector<float>& values)
{
    if (values.size() != (size_t) halfSize)
        return;

    {
        const std::lock_guard<std::mutex> lock (stateMutex);
        auto& sum = side == SpectrumSide::target ? targetSum : sourceSum;

        for (size_t i = 0; i < (size_t) halfSize; ++i)
            sum[i] = values[i];
        for (size_t i = 1; i < (size_t) halfSize; ++i)
            sum[(size_t) fftSize - i] = values[i];

        // Nyquist follows bin 8191, as in the curve; keeping the old value
        // would mix in another spectrum (or the 0 of a cleared side).
        sum[(size_t) halfSize] = values[(size_t) halfSize - 1];

        (side == SpectrumSide::target ? targetCount : sourceCount) = 1;
        ++spectraGeneration;
    }

    rebuilds.post();
}

void SpectrumMatchEngine::swapSpectra()
{
    {
        const std::lock_guard<std::mutex> lock (stateMutex);
        std::swap (targetSum, sourceSum);
        std::swap (targetCount, sourceCount);
        ++spectraGeneration;
    }

    computeMatchCurve();
    updateCounter.fetch_add (1);
    rebuilds.post();
}

bool SpectrumMatchEngine::analyseWavToSpectrum (const juce::AudioBuffer<float>& buffer, double fileSampleRate,
                                                bool sourceSide)
{
    // An unusable buffer or rate gives no values and leaves the side as it is;
    // so do finite samples whose spectrum overflows, as a captured frame's
    // would.
    auto values = spectral::analyseWavSpectrum (buffer, fileSampleRate, sampleRate.load());
    if (values.size() != (size_t) halfSize
        || ! std::all_of (values.begin(), values.end(), [] (float v) { return std::isfinite (v); }))
        return false;

    setSpectrum (sourceSide ? SpectrumSide::source : SpectrumSide::target, values);
    return true;
}

void SpectrumMatchEngine::averageLiveSpectra (float* out) const
{
    std::vector<std::vector<float>> history;
    {
        const std::lock_guard<std::mutex> lock (liveSpectraMutex);
        applyPendingLiveClear();
        history = liveSpectra;
    }

    spectral::averageAndSmoothSpectra (history, smoothAmount.load(), out);
}
