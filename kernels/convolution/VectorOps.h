#pragma once

#include "convolution/SplitComplex.h"

#include <cstddef>

namespace convolution
{
// result[i] = a[i] + b[i].
void addArrays (float* result, const float* a, const float* b, std::size_t len) noexcept;

// (re + i im) += (reA + i imA) * (reB + i imB), element by element, in float.
void multiplyAccumulateArrays (float* re, float* im, const float* reA, const float* imA, const float* reB,
                               const float* imB, std::size_t len) noexcept;

// result += a * b over the bins of result; a and b have at least as many.
void multiplyAccumulate (SplitComplex& result, const SplitComplex& a, const SplitComplex& b) noexcept;
} // namespace convolution
