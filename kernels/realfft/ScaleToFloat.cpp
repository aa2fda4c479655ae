/*
 * Radix4FFT::ifft applies its 2 / n scale here while narrowing to float.
 */
#include "realfft/ScaleToFloat.h"

namespace realfft
{
void scaleToFloat (float* destination, const double* source, double factor, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
        destination[i] = static_cast<float> (source[i] * factor);
}
} // namespace realfft
