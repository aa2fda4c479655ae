#include "convolution/PartitionedConvolver.h"

#include "convolution/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace convolution
{
namespace
{
// Samples below this magnitude at the end of a response are not worth a partition.
constexpr float silenceThreshold = 0.000001f;

std::size_t nextPowerOfTwo (std::size_t value)
{
    // Twice the result must still be a size: the transform is that long.
    if (value > std::numeric_limits<std::size_t>::max() / 4)
        throw std::length_error ("convolution block size too large");

    std::size_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

std::size_t significantLength (const float* ir, std::size_t irLen) noexcept
{
    // A NaN compares false and so stays, like a significant sample.
    while (irLen > 0 && std::fabs (ir[irLen - 1]) < silenceThreshold)
        --irLen;
    return irLen;
}
} // namespace

PartitionedConvolver::PartitionedConvolver() = default;

PartitionedConvolver::~PartitionedConvolver()
{
    reset();
}

bool PartitionedConvolver::init (std::size_t newBlockSize, const float* ir, std::size_t irLen)
{
    reset();

    if (newBlockSize == 0)
        return false;

    irLen = significantLength (ir, irLen);
    if (irLen == 0)
        return true;

    const std::size_t b = nextPowerOfTwo (newBlockSize);
    // Integer ceiling: the same count as a float quotient wherever that is exact,
    // and never a partition that starts past the end of the response.
    const std::size_t k = irLen / b + (irLen % b != 0 ? 1 : 0);

    try
    {
        blockSize = b;
        segmentSize = 2 * b;
        segmentCount = k;
        spectrumSize = realfft::RealFFT::complexSize (segmentSize);

        fft.init (segmentSize);
        fftBuffer.resize (segmentSize);

        inputSegments.reserve (k);
        for (std::size_t i = 0; i < k; ++i)
            inputSegments.push_back (std::make_unique<SplitComplex> (spectrumSize));

        irSegments.reserve (k);
        for (std::size_t i = 0; i < k; ++i)
        {
            const std::size_t start = i * b;
            const std::size_t n = std::min (irLen - start, b);
            fftBuffer.clear();
            std::copy (ir + start, ir + start + n, fftBuffer.data());

            auto spectrum = std::make_unique<SplitComplex> (spectrumSize);
            fft.fft (fftBuffer.data(), spectrum->re().data(), spectrum->im().data());
            irSegments.push_back (std::move (spectrum));
        }

        preMultiplied.resize (spectrumSize);
        convolved.resize (spectrumSize);
        overlap.resize (b);
        inputBuffer.resize (b);
        inputFill = 0;
        currentSegment = 0;
    }
    catch (...)
    {
        // A half-built convolver would read missing records; leave it empty.
        reset();
        throw;
    }

    return true;
}

void PartitionedConvolver::process (const float* input, float* output, std::size_t len) noexcept
{
    if (segmentCount == 0)
    {
        std::fill (output, output + len, 0.0f);
        return;
    }

    const std::size_t b = blockSize;
    const std::size_t k = segmentCount;
    float* const time = fftBuffer.data();

    for (std::size_t processed = 0; processed < len;)
    {
        const std::size_t pos = inputFill;
        const std::size_t n = std::min (b - pos, len - processed);

        std::copy (input + processed, input + processed + n, inputBuffer.data() + pos);

        // The block so far, zero-padded to the transform length.
        std::copy (inputBuffer.data(), inputBuffer.data() + b, time);
        std::fill (time + b, time + 2 * b, 0.0f);
        SplitComplex& current = *inputSegments[currentSegment];
        fft.fft (time, current.re().data(), current.im().data());

        // The older blocks do not change while this one fills: sum them once.
        if (pos == 0)
        {
            preMultiplied.clear();
            for (std::size_t i = 1; i < k; ++i)
                multiplyAccumulate (preMultiplied, *irSegments[i], *inputSegments[(currentSegment + i) % k]);
        }

        convolved.copyFrom (preMultiplied);
        multiplyAccumulate (convolved, current, *irSegments[0]);

        fft.ifft (time, convolved.re().data(), convolved.im().data());

        addArrays (output + processed, time + pos, overlap.data() + pos, n);

        inputFill = pos + n;
        if (inputFill == b)
        {
            inputBuffer.clear();
            inputFill = 0;
            std::copy (time + b, time + 2 * b, overlap.data());
            currentSegment = (currentSegment == 0) ? k - 1 : currentSegment - 1;
        }

        processed += n;
    }
}

void PartitionedConvolver::clearHistory() noexcept
{
    for (auto& segment : inputSegments)
        segment->clear();

    fftBuffer.clear();
    preMultiplied.clear();
    convolved.clear();
    overlap.clear();
    inputBuffer.clear();
    currentSegment = 0;
    inputFill = 0;
}

void PartitionedConvolver::reset()
{
    inputSegments.clear();
    irSegments.clear();

    blockSize = 0;
    segmentSize = 0;
    segmentCount = 0;
    spectrumSize = 0;

    fftBuffer.release();
    fft.init (0);
    preMultiplied.release();
    convolved.release();
    overlap.release();
    currentSegment = 0;
    inputBuffer.release();
    inputFill = 0;
}
} // namespace convolution
