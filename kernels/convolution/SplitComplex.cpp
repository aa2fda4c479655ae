/*
 * Keeps the two halves of a spectrum sized and released together, with binCount following their
 * length so that size() agrees with them.
 */
#include "convolution/SplitComplex.h"

namespace convolution
{
SplitComplex::SplitComplex (std::size_t bins)
{
    resize (bins);
}

SplitComplex::~SplitComplex()
{
    release();
}

void SplitComplex::resize (std::size_t bins)
{
    realParts.resize (bins);
    imagParts.resize (bins);
    binCount = bins;
}

void SplitComplex::release() noexcept
{
    realParts.release();
    imagParts.release();
    // With binCount at 0, multiplyAccumulate into this spectrum processes no bins.
    binCount = 0;
}

void SplitComplex::clear() noexcept
{
    realParts.clear();
    imagParts.clear();
}

void SplitComplex::copyFrom (const SplitComplex& other) noexcept
{
    realParts.copyFrom (other.realParts);
    imagParts.copyFrom (other.imagParts);
}
} // namespace convolution
