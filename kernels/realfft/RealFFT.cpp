/*
 * Forwards each call unchanged to the Radix4FFT made in the constructor, so the facade keeps that
 * implementation's rules.
 */
#include "realfft/RealFFT.h"

#include "realfft/Radix4FFT.h"

namespace realfft
{
RealFFT::RealFFT() : impl (std::make_unique<Radix4FFT>()) {}

RealFFT::~RealFFT() = default;

void RealFFT::init (std::size_t size)
{
    impl->init (size);
}

void RealFFT::fft (const float* data, float* re, float* im)
{
    impl->fft (data, re, im);
}

void RealFFT::ifft (float* data, const float* re, const float* im)
{
    impl->ifft (data, re, im);
}
} // namespace realfft
