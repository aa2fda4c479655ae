// The audio thread's share: the analysis feed and the convolution while
// auditioning. Nothing here locks, allocates, frees or waits.

#include "SpectrumMatchEngine.h"

#include "SpectrumMath.h"
#include "convolution/PartitionedConvolver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Whole frames are copied into the slot's buffers.
static_assert (engine::FrameSlot::frameSize == SpectrumMatchEngine::fftSize);

void SpectrumMatchEngine::processAudio (juce::AudioBuffer<float>& buffer) noexcept
{
    engine::ConvolverPair* pair = convolvers.beginBlock();

    if (ringResets.serve())
        ringWritePos = 0;

    if (convolverRestarts.serve())
        convolvingInLastBlock = false;

    // The flags as they stand when the block starts hold for all of it, also
    // when a long block is worked through in pieces.
    const int flags = captureFlags.load();
    const bool capturing = flags != 0;
    const bool analyse = capturing || liveFft.load();
    const bool convolve = ! capturing && audition.load();
    const bool mixChannels = stereoIn.load();

    // Audition (re)starting, also after a pause in processing: the convolvers
    // may still hold audio from the last time they played; start them from
    // silence.
    if (convolve && ! convolvingInLastBlock && pair != nullptr)
    {
        clearConvolverHistory (*pair);
    }
    convolvingInLastBlock = convolve;

    const int total = buffer.getNumSamples();
    if (buffer.getNumChannels() > 0)
    {
        for (int start = 0; start < total; start += maxBlockSize)
        {
            const int n = std::min (maxBlockSize, total - start);

            if (analyse)
                feedAnalysis (buffer, start, n, mixChannels);

            if (convolve && pair != nullptr)
                convolvePiece (buffer, start, n, *pair);
        }
    }

    convolvers.endBlock();
}

void SpectrumMatchEngine::clearConvolverHistory (engine::ConvolverPair& pair) noexcept
{
    pair.leftConvolver->clearHistory();
    pair.rightConvolver->clearHistory();
}

void SpectrumMatchEngine::feedAnalysis (const juce::AudioBuffer<float>& buffer, int start, int n,
                                        bool mixChannels) noexcept
{
    float* mono = monoBuffer.data();
    const int channels = buffer.getNumChannels();

    if (mixChannels && channels >= 2)
    {
        // The plain sum of the channels, not their mean.
        std::fill (mono, mono + n, 0.0f);
        for (int channel = 0; channel < channels; ++channel)
            spectral::addScaled (mono, buffer.getReadPointer (channel, start), 1.0f, n);
    }
    else
    {
        std::copy_n (buffer.getReadPointer (0, start), n, mono);
    }

    float meanSquare = levelMeanSquare;
    float* ring = analysisRing.data();

    for (int i = 0; i < n; ++i)
    {
        const float x = mono[i];
        meanSquare = (x * x) * 0.001f + 0.999f * meanSquare;
        if (! std::isfinite (meanSquare))
            meanSquare = 0.0f; // one bad sample must not silence the gate for good

        ring[ringWritePos] = x;
        ++ringWritePos;

        if (ringWritePos == fftSize)
        {
            std::memcpy (frameSlot.producerBuffer(), ring, sizeof (float) * (size_t) fftSize);
            frameSlot.publish (ringResets.servedCount());

            std::memmove (ring, ring + hopSize, sizeof (float) * (size_t) (fftSize - hopSize));
            ringWritePos = fftSize - hopSize;
        }
    }

    levelMeanSquare = meanSquare;
    inputMeanSquare.store (meanSquare);
}

void SpectrumMatchEngine::convolvePiece (juce::AudioBuffer<float>& buffer, int start, int n,
                                         engine::ConvolverPair& pair) noexcept
{
    float* scratch = convolutionScratch.data();

    pair.leftConvolver->process (buffer.getReadPointer (0, start), scratch, (size_t) n);
    std::copy_n (scratch, n, buffer.getWritePointer (0, start));

    if (buffer.getNumChannels() >= 2)
    {
        pair.rightConvolver->process (buffer.getReadPointer (1, start), scratch, (size_t) n);
        std::copy_n (scratch, n, buffer.getWritePointer (1, start));
    }
}
