#pragma once

#include "SpectrumMath.h"

#include <vector>

namespace spectral
{
// Complex-vector helpers of the minimum-phase construction and the WAV
// analysis. They take their inputs by value, return new vectors and touch
// nothing else, so they are safe on any thread. Single precision throughout.

// Forward (unscaled) or inverse (scaled by 1/N) transform for N a power of two
// from 64 to 65536; an empty vector for any other size. Each call uses a
// transform object of its own.
std::vector<ComplexFloat> fftComplex (std::vector<ComplexFloat> input, bool inverse);

// fftComplex with the inverse flag set; ifftComplex (fftComplex (x, false)) == x.
std::vector<ComplexFloat> ifftComplex (std::vector<ComplexFloat> input);

// (x, 0) per element.
std::vector<ComplexFloat> complexFromVector (std::vector<float> values);

// Natural logarithm per element.
std::vector<float> naturalLogs (std::vector<float> values);

// -im per element.
std::vector<float> negatedImaginaryParts (std::vector<ComplexFloat> values);

// re per element.
std::vector<float> realParts (std::vector<ComplexFloat> values);

// Analytic signal of a real sequence whose size fftComplex supports (else
// empty): its imaginary part is the Hilbert transform of the sequence.
std::vector<ComplexFloat> analyticSignal (std::vector<float> values);
} // namespace spectral
