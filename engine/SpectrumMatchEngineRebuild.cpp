// Matching curve, impulse-response design and the worker's rebuild of the
// convolver pair. Shared state is copied out under stateMutex, worked on
// outside it and published back as a whole.

#include "SpectrumMatchEngine.h"

#include "ImpulseResponseDesign.h"
#include "MatchCurve.h"
#include "convolution/PartitionedConvolver.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
constexpr int curvePublishAttempts = 3;

// Bit for bit: a value compares equal to itself even when it is not a
// number, and 0 differs from -0.
bool haveSameBits (const spectral::MatchCurveSettings& a, const spectral::MatchCurveSettings& b)
{
    static_assert (sizeof (spectral::MatchCurveSettings) == 8 * sizeof (float) + sizeof (int),
                   "every field of the settings must be compared here");

    const float as[] = { a.gainTarget, a.gainSource, a.smoothAmount,   a.lowsHz,
                         a.highsHz,    a.amount,     a.normalisedLows, a.normalisedHighs };
    const float bs[] = { b.gainTarget, b.gainSource, b.smoothAmount,   b.lowsHz,
                         b.highsHz,    b.amount,     b.normalisedLows, b.normalisedHighs };
    return std::memcmp (as, bs, sizeof (as)) == 0 && a.sampleRate == b.sampleRate;
}
} // namespace

void SpectrumMatchEngine::computeMatchCurve()
{
    // Heap, not stack: this runs on host threads too (allocated only when
    // there is something to compute).
    std::vector<float> target, source, curve;

    // A curve computed from sums or settings that have changed meanwhile is
    // not published: another caller may already have published the newer
    // curve, and whoever changed them also asks for a new curve, so giving up
    // after a few attempts loses nothing.
    for (int attempt = 0; attempt < curvePublishAttempts; ++attempt)
    {
        const auto settings = currentCurveSettings();
        int targetFrames = 0, sourceFrames = 0;
        std::uint64_t generation = 0;
        {
            const std::lock_guard<std::mutex> lock (stateMutex);

            if (curveInputsKnown && curveSpectraGeneration == spectraGeneration
                && haveSameBits (curveSettings, settings))
            {
                // Computing it again would give the same values, bit for bit.
                ++curveGeneration;
                return;
            }

            target.assign (targetSum.begin(), targetSum.end());
            source.assign (sourceSum.begin(), sourceSum.end());
            targetFrames = targetCount;
            sourceFrames = sourceCount;
            generation = spectraGeneration;
        }

        curve.resize ((size_t) fftSize);
        const bool valid = spectral::computeMatchCurve (target.data(), targetFrames, source.data(), sourceFrames,
                                                        settings, curve.data());

        const std::lock_guard<std::mutex> lock (stateMutex);
        if (generation == spectraGeneration && haveSameBits (settings, currentCurveSettings()))
        {
            std::copy (curve.begin(), curve.end(), matchCurve.begin());
            curveValid = valid;
            curveSampleRate = settings.sampleRate;
            ++curveGeneration;
            curveInputsKnown = true;
            curveSpectraGeneration = generation;
            curveSettings = settings;
            return;
        }
    }
}

void SpectrumMatchEngine::smoothSpectrum (const float* in, float* out) const
{
    spectral::smoothSpectrum (in, out, smoothAmount.load());
}

bool SpectrumMatchEngine::copyMatchCurve (float* destination) const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    std::copy (matchCurve.begin(), matchCurve.end(), destination);
    return curveValid;
}

SpectrumMatchEngine::CurveSnapshot SpectrumMatchEngine::snapshotCurve() const
{
    CurveSnapshot snapshot;
    snapshot.values.resize ((size_t) fftSize);

    const std::lock_guard<std::mutex> lock (stateMutex);
    snapshot.valid = curveValid;
    snapshot.sampleRate = curveSampleRate;
    snapshot.generation = curveGeneration;
    std::copy (matchCurve.begin(), matchCurve.end(), snapshot.values.begin());
    return snapshot;
}

spectral::ImpulseResponseDesign SpectrumMatchEngine::designResponse (const CurveSnapshot& curve, int length, int rate,
                                                                     bool normalise, juce::dsp::FFT& transform)
{
    if (! curve.valid)
        return {};

    return spectral::designImpulseResponse (curve.values.data(), curve.sampleRate, length, rate, normalise, transform);
}

std::vector<float> SpectrumMatchEngine::buildImpulseResponse (int length, int rate)
{
    // A transform of its own, so that it never disturbs the worker's design.
    juce::dsp::FFT transform (spectral::fftOrder);
    auto response = designResponse (snapshotCurve(), length, rate, normaliseOutput.load(), transform);

    if (! response.samples.empty())
    {
        const std::lock_guard<std::mutex> lock (stateMutex);
        impulsePeak = response.peak;
        publishedImpulsePeak.store (impulsePeak);
    }

    return std::move (response.samples);
}

void SpectrumMatchEngine::rebuild()
{
    computeMatchCurve();

    const auto curve = snapshotCurve();
    const bool normalise = normaliseOutput.load();
    auto live = designResponse (curve, liveIrLength, sampleRate.load(), normalise, inverseFft);
    auto exported = designResponse (curve, irLength.load(), irSampleRate.load(), normalise, inverseFft);

    // Both convolvers are ready before the audio thread can see them.
    auto pair = std::make_unique<engine::ConvolverPair>();
    pair->leftConvolver = std::make_shared<convolution::PartitionedConvolver>();
    pair->rightConvolver = std::make_shared<convolution::PartitionedConvolver>();

    const float unitImpulse = 1.0f;
    const float* ir = live.samples.empty() ? &unitImpulse : live.samples.data();
    const size_t irLen = live.samples.empty() ? 1 : live.samples.size();
    pair->leftConvolver->init ((size_t) convolverBlockSize, ir, irLen);
    pair->rightConvolver->init ((size_t) convolverBlockSize, ir, irLen);

    // Publishing the pair can fail only before it takes effect, and what
    // follows cannot fail: a rebuild that throws leaves the convolvers and
    // the responses as they were, together.
    convolvers.publish (std::move (pair));

    const std::lock_guard<std::mutex> lock (stateMutex);
    publishExportResponse (curve, exported, &live);
    liveImpulseResponse = std::move (live.samples);
}

std::vector<float> SpectrumMatchEngine::buildExportImpulseResponse()
{
    juce::dsp::FFT transform (spectral::fftOrder);
    const auto curve = snapshotCurve();
    auto response = designResponse (curve, irLength.load(), irSampleRate.load(), normaliseOutput.load(), transform);

    const std::lock_guard<std::mutex> lock (stateMutex);
    publishExportResponse (curve, response, nullptr);
    return exportImpulseResponse;
}

void SpectrumMatchEngine::publishExportResponse (const CurveSnapshot& curve, spectral::ImpulseResponseDesign& exported,
                                                 const spectral::ImpulseResponseDesign* live)
{
    // The worker and the message thread both design export responses; one
    // built from an older curve never replaces one built from a newer curve.
    if (curve.generation < exportResponseGeneration)
        return;

    // After a rebuild the peak is the export response's whenever it exists,
    // as that design runs after the live one.
    if (live != nullptr && ! live->samples.empty())
        impulsePeak = live->peak;
    if (! exported.samples.empty())
        impulsePeak = exported.peak;
    publishedImpulsePeak.store (impulsePeak);

    exportImpulseResponse = std::move (exported.samples);
    exportResponseGeneration = curve.generation;
}

std::vector<float> SpectrumMatchEngine::getLiveImpulseResponse() const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return liveImpulseResponse;
}

std::vector<float> SpectrumMatchEngine::getExportImpulseResponse() const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return exportImpulseResponse;
}
