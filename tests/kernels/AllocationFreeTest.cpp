/*
 * Checks that a 16384-point forward and inverse real FFT, and a partitioned convolution fed in
 * uneven call lengths, allocate and free nothing once every buffer exists. It then checks that the
 * counter does see a real allocation.
 */
#include "AllocationCounter.h"
#include "ReferenceDsp.h"

#include "convolution/PartitionedConvolver.h"
#include "realfft/RealFFT.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
TEST (KernelsRealTime, TransformsAndProcessAllocateNothing)
{
    constexpr std::size_t n = 16384;
    realfft::RealFFT fft;
    fft.init (n);
    const auto signal = reference::randomSignal (n, 1u);
    std::vector<float> re (realfft::RealFFT::complexSize (n)), im (re.size()), back (n);

    const auto ir = reference::randomSignal (8192, 2u);
    convolution::PartitionedConvolver convolver;
    ASSERT_TRUE (convolver.init (64, ir.data(), ir.size()));
    const auto input = reference::randomSignal (4096, 3u);
    std::vector<float> output (input.size());

    alloccount::reset();
    {
        alloccount::ScopedCounting counting;
        fft.fft (signal.data(), re.data(), im.data());
        fft.ifft (back.data(), re.data(), im.data());

        std::size_t done = 0;
        // These lengths fall below, on and above the 64-sample block, so process meets partial
        // blocks and block boundaries.
        for (std::size_t len : { 1u, 17u, 64u, 100u, 1000u, 3u, 64u })
        {
            convolver.process (input.data() + done, output.data() + done, len);
            done += len;
        }
        // This call takes the rest of the 4096 samples: 4096 - 1249 = 2847.
        convolver.process (input.data() + done, output.data() + done, input.size() - done);
    }
    EXPECT_EQ (alloccount::allocations(), 0);
    EXPECT_EQ (alloccount::deallocations(), 0);

    // The counter is live in this binary: a real allocation is seen.
    alloccount::reset();
    {
        alloccount::ScopedCounting counting;
        // One make_unique inside the counted scope must count as exactly one allocation.
        auto probe = std::make_unique<int> (1);
        ASSERT_NE (probe, nullptr);
    }
    EXPECT_EQ (alloccount::allocations(), 1);
}
} // namespace
