/*
 * Plain float loops: array addition and a complex multiply-accumulate on split real and imaginary
 * arrays, with a SplitComplex form that takes its bin count from the result.
 */
#include "convolution/VectorOps.h"

namespace convolution
{
void addArrays (float* result, const float* a, const float* b, std::size_t len) noexcept
{
    for (std::size_t i = 0; i < len; ++i)
        result[i] = a[i] + b[i];
}

void multiplyAccumulateArrays (float* re, float* im, const float* reA, const float* imA, const float* reB,
                               const float* imB, std::size_t len) noexcept
{
    for (std::size_t i = 0; i < len; ++i)
    {
        // For example, (1 + 2i) times (3 + 4i) adds -5 to re[i] and 10 to im[i].
        re[i] += reA[i] * reB[i] - imA[i] * imB[i];
        im[i] += reA[i] * imB[i] + imA[i] * reB[i];
    }
}

void multiplyAccumulate (SplitComplex& result, const SplitComplex& a, const SplitComplex& b) noexcept
{
    multiplyAccumulateArrays (result.re().data(), result.im().data(), a.re().data(), a.im().data(), b.re().data(),
                              b.im().data(), result.size());
}
} // namespace convolution
