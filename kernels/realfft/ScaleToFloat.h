#pragma once

#include <cstddef>

namespace realfft
{
// destination[i] = float (source[i] * factor): the product is formed in double
// and rounded to float once.
void scaleToFloat (float* destination, const double* source, double factor, std::size_t count) noexcept;
} // namespace realfft
