#pragma once

#include <cstddef>

namespace realfft
{
namespace detail
{
// What the facade forwards to. Lengths are powers of two of at least 2; the
// spectrum arrays hold size / 2 + 1 bins. Nothing here checks its arguments.
class RealFFTImpl
{
public:
    virtual ~RealFFTImpl() = default;

    // Prepares transforms of the given length; 0 releases the tables.
    virtual void init (std::size_t size) = 0;

    // Unscaled forward transform of size samples into re and im.
    virtual void fft (const float* data, float* re, float* im) = 0;

    // Inverse transform scaled by 1 / size, so that fft then ifft is the identity.
    virtual void ifft (float* data, const float* re, const float* im) = 0;
};
} // namespace detail
} // namespace realfft
