/*
 * Produces spectra for the editor. analyseWavSpectrum transforms one frame of a file and re-maps
 * its magnitudes onto the engine rate's bin grid. averageAndSmoothSpectra averages stored spectra
 * bin by bin and passes the result to the shared smoother.
 */
#include "SpectrumAnalysis.h"

// By its path: the limits are the engine's, and this library links nothing
// above it.
#include "../SampleRateLimits.h"
#include "ComplexTransforms.h"
#include "ImpulseResponseDesign.h"
#include "MatchCurve.h"
#include "SpectrumMath.h"
#include "SpectrumSize.h"

#include <algorithm>

namespace spectral
{
namespace
{
constexpr int spectrumSize = fftSize;
constexpr int dataBins = halfSize;
} // namespace

std::vector<float> analyseWavSpectrum (const juce::AudioBuffer<float>& buffer, double fileSampleRate, int engineRate)
{
    if (buffer.getNumChannels() < 1 || ! samplerate::isWithinLimits (fileSampleRate) || engineRate < 1)
        return {};

    std::vector<float> frame (spectrumSize, 0.0f);
    // Shorter files are zero-padded; longer ones contribute only their first 16384 samples.
    const int used = std::min (buffer.getNumSamples(), spectrumSize);
    if (used > 0)
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + used, frame.begin());

    const auto spectrum = magnitudes (fftComplex (complexFromVector (std::move (frame)), false));
    // The cast truncates, so a rate of 44100.5 is treated as 44100.
    const auto remapped = resampleSpectrum (spectrum.data(), static_cast<int> (fileSampleRate), engineRate);
    // The Nyquist bin and the zeroed upper half are dropped.
    return std::vector<float> (remapped.begin(), remapped.begin() + dataBins);
}

void averageAndSmoothSpectra (const std::vector<std::vector<float>>& spectra, float smoothAmount, float* out)
{
    std::vector<float> average (spectrumSize, 0.0f);
    const auto count = static_cast<float> (spectra.size());

    for (size_t b = 0; b < (size_t) spectrumSize; ++b)
    {
        float sum = 0.0f;
        for (const auto& spectrum : spectra)
            if (b < spectrum.size())
                sum += spectrum[b];
        average[b] = sum / count;
    }

    smoothSpectrum (average.data(), out, smoothAmount);
}
} // namespace spectral
