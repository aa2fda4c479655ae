/*
 * Turns a per-bin gain curve into a minimum-phase FIR response. designImpulseResponse re-maps the
 * curve to the target rate and builds a real, zero-phase spectrum. It inverts that spectrum with
 * the caller's transform and rotates the result to the middle of the buffer. It then rebuilds the
 * response with the same magnitudes and a phase derived from the log magnitude, truncates it,
 * fades its tail and optionally normalises it. Any failure returns a default result whose samples
 * are empty.
 */
#include "ImpulseResponseDesign.h"

#include "ComplexTransforms.h"
#include "SpectrumMath.h"
#include "SpectrumSize.h"

#include <algorithm>
#include <cmath>

namespace spectral
{
namespace
{
constexpr int spectrumSize = fftSize;
constexpr int nyquistBin = halfSize;
constexpr double pi = 3.141592653589793;

// Log magnitude standing in for a zero magnitude at DC or Nyquist.
constexpr float zeroMagnitudeLog = -10.0f;

void fadeOutLastTenth (std::vector<float>& h)
{
    const int length = (int) h.size();
    // For length 1000, start is 900 and samples 900..999 are scaled by cos(r·π/2) with r running
    // from 0 to 0.99; for length 1, start is 0 and the single sample is kept.
    const auto start = static_cast<int> (static_cast<double> (length) * 0.9);

    for (int i = start; i < length; ++i)
    {
        const float r = static_cast<float> (i - start) / static_cast<float> (length - start);
        const auto angle = static_cast<float> (static_cast<double> (r) * pi * 0.5);
        h[(size_t) i] *= std::cos (angle);
    }
}

float largestSample (const std::vector<float>& h)
{
    // Signed maximum, not absolute: a response whose samples are all negative yields a negative
    // peak. Requires h to be non-empty, which the resize to length ≥ 1 guarantees.
    float largest = h.front();
    for (const float x : h)
        if (x > largest)
            largest = x;
    return largest;
}
} // namespace

std::vector<float> resampleSpectrum (const float* spectrum, int sourceRate, int wantedRate)
{
    std::vector<float> out (spectrumSize, 0.0f);
    if (sourceRate < 1 || wantedRate < 1)
        return out;

    const float ratio = static_cast<float> (wantedRate) / static_cast<float> (sourceRate);

    for (int k = 0; k <= nyquistBin; ++k)
    {
        // Example with 44100 → 48000: the ratio is about 1.0884, so k = 100 gives p ≈ 108.84, i0 =
        // 108, f ≈ 0.84, and the output is 0.16·s[108] + 0.84·s[109].
        const float p = static_cast<float> (k) * ratio;
        if (p <= static_cast<float> (nyquistBin))
        {
            const int i0 = static_cast<int> (p);
            const float f = p - static_cast<float> (i0);
            // At p exactly 8192 this reads bin 8193 with weight 0.
            out[(size_t) k] = (1.0f - f) * spectrum[i0] + f * spectrum[static_cast<int> (p + 1.0f)];
        }
        else
        {
            // k >= 1 here: position 0 is always in range.
            out[(size_t) k] = static_cast<float> (static_cast<double> (out[(size_t) (k - 1)]) * 0.9998);
        }
    }

    return out;
}

std::vector<float> makeMinimumPhase (std::vector<float> z)
{
    const auto spectrum = fftComplex (complexFromVector (std::move (z)), false);
    if (spectrum.empty())
        return {};

    const size_t n = spectrum.size();
    const size_t half = n / 2;
    const auto magnitude = magnitudes (spectrum);

    // Only DC and Nyquist get the substitute value; a zero magnitude at any other bin keeps its
    // infinite log.
    auto logMagnitude = naturalLogs (magnitude);
    if (std::isinf (logMagnitude[0]))
        logMagnitude[0] = zeroMagnitudeLog;
    if (std::isinf (logMagnitude[half]))
        logMagnitude[half] = zeroMagnitudeLog;

    // The minimum-phase phase is the negated Hilbert transform of the log magnitude, taken here as
    // the imaginary part of the analytic signal.
    const auto phase = negatedImaginaryParts (analyticSignal (std::move (logMagnitude)));

    std::vector<ComplexFloat> minimumPhase (n, ComplexFloat (0.0f, 0.0f));
    for (size_t k = 0; k <= half; ++k)
        minimumPhase[k] = ComplexFloat (magnitude[k] * std::cos (phase[k]), magnitude[k] * std::sin (phase[k]));
    // Mirroring conjugates makes the spectrum Hermitian, so the inverse is real up to rounding;
    // realParts drops the leftover imaginary part.
    for (size_t k = 1; k < half; ++k)
        minimumPhase[n - k] = std::conj (minimumPhase[k]);

    return realParts (ifftComplex (std::move (minimumPhase)));
}

ImpulseResponseDesign designImpulseResponse (const float* curve, int curveRate, int length, int rate,
                                             bool normaliseOutput, juce::dsp::FFT& inverseFft)
{
    ImpulseResponseDesign result;
    if (length < 1 || length > spectrumSize || inverseFft.getSize() != spectrumSize)
        return result;

    const auto remapped = resampleSpectrum (curve, curveRate, rate);

    // A non-finite gain (a zero source bin) would poison every sample.
    for (int k = 1; k <= nyquistBin; ++k)
        if (! std::isfinite (remapped[(size_t) k]))
            return result;

    // Zero-phase spectrum; DC is held at 0 whatever the curve says there.
    std::vector<ComplexFloat> zeroPhase (spectrumSize, ComplexFloat (0.0f, 0.0f));
    for (int k = 1; k <= nyquistBin; ++k)
    {
        zeroPhase[(size_t) k] = ComplexFloat (remapped[(size_t) k], 0.0f);
        // Equal real values in mirrored bins give a real, even time response centred on sample 0
        // and wrapping around the end.
        zeroPhase[(size_t) (spectrumSize - k)] = zeroPhase[(size_t) k];
    }

    std::vector<ComplexFloat> symmetric (spectrumSize, ComplexFloat (0.0f, 0.0f));
    inverseFft.perform (zeroPhase.data(), symmetric.data(), true);

    // Centre the symmetric response at sample 8192.
    std::vector<float> centred (spectrumSize);
    // n = 0 reads symmetric[8192] and n = 8192 reads symmetric[0], which moves the wrapped peak to
    // the middle.
    for (int n = 0; n < spectrumSize; ++n)
        centred[(size_t) n] = symmetric[(size_t) ((n + nyquistBin) % spectrumSize)].real();

    auto h = makeMinimumPhase (std::move (centred));
    // Only a NaN at sample 0 rejects the design; non-finite samples elsewhere are zeroed below.
    if (h.empty() || std::isnan (h[0]))
        return result;

    for (float& x : h)
        if (! std::isfinite (x))
            x = 0.0f;

    h.resize ((size_t) length);
    fadeOutLastTenth (h);

    float peak = largestSample (h);
    // An all-zero response would divide by zero, so its peak is taken as 1.
    if (peak == 0.0f)
        peak = 1.0f;

    if (normaliseOutput)
    {
        const float reciprocal = 1.0f / peak;
        for (float& x : h)
            x *= reciprocal;

        // A tiny peak can overflow the reciprocal.
        if (! std::all_of (h.begin(), h.end(), [] (float x) { return std::isfinite (x); }))
            return result;
    }

    result.peak = normaliseOutput ? 1.0f : peak;
    result.samples = std::move (h);
    return result;
}
} // namespace spectral
