#pragma once

#include "convolution/Buffer.h"

#include <cstddef>

namespace convolution
{
// A spectrum held as one array of real parts and one of imaginary parts.
class SplitComplex
{
public:
    // Both halves sized to the number of bins and zero-filled.
    explicit SplitComplex (std::size_t bins = 0);
    ~SplitComplex();

    SplitComplex (const SplitComplex&) = delete;
    SplitComplex& operator= (const SplitComplex&) = delete;

    void resize (std::size_t bins); // always zero-fills
    void release() noexcept;
    void clear() noexcept;
    void copyFrom (const SplitComplex& other) noexcept;

    std::size_t size() const noexcept { return binCount; }
    Buffer<float>& re() noexcept { return realParts; }
    Buffer<float>& im() noexcept { return imagParts; }
    const Buffer<float>& re() const noexcept { return realParts; }
    const Buffer<float>& im() const noexcept { return imagParts; }

private:
    std::size_t binCount = 0;
    Buffer<float> realParts;
    Buffer<float> imagParts;
};
} // namespace convolution
