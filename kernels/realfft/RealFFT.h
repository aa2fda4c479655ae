#pragma once

#include "realfft/RealFFTImpl.h"

#include <cstddef>
#include <memory>

namespace realfft
{
// Forward and inverse FFT of real signals of a power-of-two length, float in
// and out, split-complex spectra from DC to Nyquist. One instance serves one
// thread at a time; fft and ifft allocate nothing.
class RealFFT
{
public:
    RealFFT();
    ~RealFFT();

    RealFFT (const RealFFT&) = delete;
    RealFFT& operator= (const RealFFT&) = delete;

    // Call before any transform and whenever the length changes; 0 releases.
    void init (std::size_t size);

    // re[k] + i * im[k] = sum over n of data[n] * exp (-2 pi i k n / size), unscaled;
    // im[0] and im[size / 2] are 0.
    void fft (const float* data, float* re, float* im);

    // Inverse of fft, including the factor 1 / size. im[0] and im[size / 2] are ignored.
    void ifft (float* data, const float* re, const float* im);

    // Number of bins in each of re and im for a transform of the given length.
    static std::size_t complexSize (std::size_t size) noexcept { return size / 2 + 1; }

private:
    std::unique_ptr<detail::RealFFTImpl> impl;
};
} // namespace realfft
