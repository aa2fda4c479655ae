#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace spectral
{
// Turning a matching curve into a minimum-phase FIR impulse response.

// Re-maps a 16384-bin magnitude spectrum laid out for sourceRate to the bin
// grid of wantedRate (linear interpolation; above the input's Nyquist frequency
// it decays by 0.9998 per bin). Returns 16384 floats: bins 0..8192 defined, the
// rest 0. Reads the input up to bin 8193. Rates below 1 give all zeros.
std::vector<float> resampleSpectrum (const float* spectrum, int sourceRate, int wantedRate);

// Homomorphic minimum-phase version of a real 16384-sample sequence with the
// same magnitude spectrum. A sequence of a size the transforms do not support
// gives an empty vector.
std::vector<float> makeMinimumPhase (std::vector<float> z);

struct ImpulseResponseDesign
{
    std::vector<float> samples; // empty: no response could be built
    float peak = 0.0f;          // largest sample before normalisation; 1.0 when normalised
};

// curve: 16384 floats on the bin grid of curveRate. length: 1..16384 samples at
// rate. inverseFft must be of order fftOrder and not used by another thread during
// the call. No response (empty samples) when a curve value the design uses is
// not finite, when the minimum-phase sequence starts with NaN, or when
// normalising would leave a non-finite sample.
ImpulseResponseDesign designImpulseResponse (const float* curve, int curveRate, int length, int rate,
                                             bool normaliseOutput, juce::dsp::FFT& inverseFft);
} // namespace spectral
