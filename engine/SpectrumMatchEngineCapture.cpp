// The worker's frame analysis: window, transform, gated accumulation into the
// target and source sums, and the live-spectrum history.

#include "SpectrumMatchEngine.h"

#include "SpectrumMath.h"

#include <cmath>

namespace
{
constexpr float magnitudeScale = 1.0f / SpectrumMatchEngine::halfSize; // 2^-13, exact

// Adds an accepted frame and moves the side's adaptive gate. Returns whether
// the frame passed the gate.
bool accumulateGated (float levelDb, const std::vector<float>& spectrum, float* sum, int& count, float& gateDb)
{
    if (! (levelDb > -90.0f && levelDb >= gateDb - 20.0f))
        return false;

    spectral::addScaled (sum, spectrum.data(), 1.0f, static_cast<int> (spectrum.size()));

    if (levelDb > gateDb)
        gateDb = gateDb * 0.8f + levelDb * 0.2f;
    else
        gateDb = gateDb * 0.99f + levelDb * 0.01f;

    if (gateDb < -70.0f)
        gateDb = -70.0f;

    ++count;
    return true;
}
} // namespace

void SpectrumMatchEngine::analyseFrame (float* frame, std::uint64_t tag)
{
    // A frame recorded before the latest ring reset holds audio from before a
    // capture click or a "Live" change: it is dropped unseen.
    if (tag != ringResets.postedCount())
        return;

    for (int i = 0; i < fftSize; ++i)
        frame[i] *= analysisWindow[(size_t) i];

    const auto samples = spectral::complexFromSamples (frame, fftSize);
    std::vector<spectral::ComplexFloat> transformed ((size_t) fftSize);
    analysisFft.perform (samples.data(), transformed.data(), false);

    auto spectrum = spectral::magnitudes (transformed);
    bool finite = true;
    for (auto& value : spectrum)
    {
        value = value * magnitudeScale;
        finite = finite && std::isfinite (value);
    }

    const float levelDb = 20.0f * std::log10 (std::sqrt (inputMeanSquare.load()));

    // Flags first, then the reset generation: a capture start posts its reset
    // before its flag, so a frame from before the click is recognised here.
    const int flags = captureFlags.load();
    const bool current = tag == ringResets.postedCount();

    if (flags != 0 && current)
    {
        const std::lock_guard<std::mutex> lock (stateMutex);

        // Checked again under the lock that stopCapture takes after posting
        // its reset: a frame of a capture that has been stopped neither
        // reaches a sum nor asks for a rebuild.
        if (tag == ringResets.postedCount())
        {
            // A frame with a non-finite magnitude would poison a sum for good.
            if (finite)
            {
                bool added = false;

                if ((flags & captureTargetBit) != 0)
                    added = accumulateGated (levelDb, spectrum, targetSum.data(), targetCount, targetGateDb) || added;

                if ((flags & captureSourceBit) != 0)
                    added = accumulateGated (levelDb, spectrum, sourceSum.data(), sourceCount, sourceGateDb) || added;

                if (added)
                    ++spectraGeneration;
            }

            // Whether or not the frame passed the gate.
            rebuilds.post();
        }
    }

    if (finite && current && liveFft.load())
        appendLiveSpectrum (std::move (spectrum));

    updateCounter.fetch_add (1);
}

void SpectrumMatchEngine::appendLiveSpectrum (std::vector<float> spectrum)
{
    const std::lock_guard<std::mutex> lock (liveSpectraMutex);
    applyPendingLiveClear();

    liveSpectra.push_back (std::move (spectrum));
    if (liveSpectra.size() > (size_t) maxLiveSpectra)
        liveSpectra.erase (liveSpectra.begin());
}

void SpectrumMatchEngine::applyPendingLiveClear() const
{
    if (liveClears.serve())
        liveSpectra.clear();
}

int SpectrumMatchEngine::getLiveSpectrumCount() const
{
    const std::lock_guard<std::mutex> lock (liveSpectraMutex);
    applyPendingLiveClear();
    return static_cast<int> (liveSpectra.size());
}

float SpectrumMatchEngine::getGateDb (SpectrumSide side) const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return side == SpectrumSide::target ? targetGateDb : sourceGateDb;
}
