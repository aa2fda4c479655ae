/*
 * Tests PartitionedConvolver against reference::directConvolution for block sizes from 1 to 65 and
 * responses from 1 to 8192 samples, fed in one call, in cycling mixed call lengths and in place.
 * Further suites check that every empty state outputs silence, and that init trims only trailing
 * samples whose magnitude is below 0.000001. Others check that re-initialising, a throwing init,
 * zero-length calls, freeing the response and clearHistory all behave as a fresh convolver would,
 * with process and clearHistory allocating nothing. Each comparison uses a tolerance scaled by the
 * response's absolute sum and the input's peak.
 */
#include "AllocationCounter.h"
#include "ReferenceDsp.h"

#include "convolution/PartitionedConvolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Decaying noise, like a room or EQ response, ending in a significant sample.
std::vector<float> decayingResponse (std::size_t length, std::uint32_t seed)
{
    auto h = reference::randomSignal (length, seed);
    for (std::size_t i = 0; i < length; ++i)
        h[i] *= static_cast<float> (std::exp (-4.0 * static_cast<double> (i) / static_cast<double> (length)));
    // Fixing the last sample at 0.25 keeps it above the trim threshold, so the whole length is
    // kept and the expected segment counts hold.
    h[length - 1] = 0.25f;
    return h;
}

// Float rounding of the spectra and products grows with the response's weight.
double convolutionTolerance (const std::vector<float>& h, const std::vector<float>& x)
{
    double weight = 0.0;
    for (float v : h)
        weight += std::fabs (static_cast<double> (v));
    double peak = 0.0;
    for (float v : x)
        peak = std::max (peak, std::fabs (static_cast<double> (v)));
    // For example, a response whose absolute values sum to 10 and an input peaking at 1 give 2e-6
    // + 1e-9. The small constant keeps the tolerance above zero when either signal is silent.
    return 2e-7 * weight * peak + 1e-9;
}

// Feeds input in calls whose lengths cycle through the pattern.
std::vector<float> processInCalls (convolution::PartitionedConvolver& convolver, const std::vector<float>& input,
                                   const std::vector<std::size_t>& pattern)
{
    // Any sample that process never writes stays NaN and fails the NEAR comparison.
    std::vector<float> output (input.size(), std::numeric_limits<float>::quiet_NaN());
    std::size_t done = 0;
    // The pattern must not be empty; calls cycle through it until the input is used up.
    for (std::size_t call = 0; done < input.size(); ++call)
    {
        // The last call is cut to what remains, so the pattern need not divide the input length.
        const std::size_t len = std::min (pattern[call % pattern.size()], input.size() - done);
        convolver.process (input.data() + done, output.data() + done, len);
        done += len;
    }
    return output;
}

std::vector<float> processInPlaceInCalls (convolution::PartitionedConvolver& convolver, std::vector<float> buffer,
                                          const std::vector<std::size_t>& pattern)
{
    std::size_t done = 0;
    for (std::size_t call = 0; done < buffer.size(); ++call)
    {
        const std::size_t len = std::min (pattern[call % pattern.size()], buffer.size() - done);
        // Input and output use the same pointer, and the result must still match the
        // separate-array run.
        convolver.process (buffer.data() + done, buffer.data() + done, len);
        done += len;
    }
    return buffer;
}

void expectMatchesReference (const std::vector<float>& actual, const std::vector<double>& expected, double tolerance,
                             const std::string& what)
{
    ASSERT_EQ (actual.size(), expected.size());
    // ASSERT_NEAR returns from this helper at the first sample outside the tolerance, while the
    // caller's later checks still run.
    for (std::size_t t = 0; t < actual.size(); ++t)
        ASSERT_NEAR (actual[t], expected[t], tolerance) << what << ", sample " << t;
}

// The lengths are 1, below, at and above the 64-sample block, plus 1000, which spans many blocks.
// For block sizes of 1 or 3 they also cross many block boundaries within one call.
const std::vector<std::size_t> mixedCalls { 1, 17, 64, 100, 1000, 17, 1, 100, 64, 1000, 1 };

struct ConvolverCase
{
    std::string name;
    std::size_t blockSize;
    std::vector<float> ir;
    // The size init should round blockSize up to, and the number of partitions the kept response
    // fills.
    std::size_t expectedBlockSize;
    std::size_t expectedSegments;
};

void PrintTo (const ConvolverCase& c, std::ostream* os)
{
    *os << c.name;
}

class PartitionedConvolverAgainstDirect : public ::testing::TestWithParam<ConvolverCase>
{
};

TEST_P (PartitionedConvolverAgainstDirect, MatchesDirectConvolutionWhateverTheCallLengths)
{
    const auto& c = GetParam();
    // The input is long enough to cover the full response tail plus three blocks and more; for
    // Block64Ir8192 it is 8192 + 192 + 2500 = 10884 samples.
    const std::size_t inputLength = c.ir.size() + 3 * c.expectedBlockSize + 2500;
    const auto input = reference::randomSignal (inputLength, 2024u);
    const auto expected = reference::directConvolution (input, c.ir);
    const double tolerance = convolutionTolerance (c.ir, input);

    convolution::PartitionedConvolver oneCall;
    ASSERT_TRUE (oneCall.init (c.blockSize, c.ir.data(), c.ir.size()));
    // Block sizes are expected to be rounded up to a power of two: 3 becomes 4 and 65 becomes 128.
    EXPECT_EQ (oneCall.getBlockSize(), c.expectedBlockSize);
    // The segment count is the response length divided by the block size, rounded up: 300 / 128
    // gives 3 and 5 / 4 gives 2.
    EXPECT_EQ (oneCall.getSegmentCount(), c.expectedSegments);
    std::vector<float> whole (inputLength);
    oneCall.process (input.data(), whole.data(), inputLength);
    expectMatchesReference (whole, expected, tolerance, "one call");

    convolution::PartitionedConvolver mixed;
    ASSERT_TRUE (mixed.init (c.blockSize, c.ir.data(), c.ir.size()));
    const auto pieces = processInCalls (mixed, input, mixedCalls);
    expectMatchesReference (pieces, expected, tolerance, "mixed calls");

    convolution::PartitionedConvolver inPlace;
    ASSERT_TRUE (inPlace.init (c.blockSize, c.ir.data(), c.ir.size()));
    // This uses exact equality, not a tolerance, so working in place must not change a single bit.
    EXPECT_EQ (processInPlaceInCalls (inPlace, input, mixedCalls), pieces) << "in place differs from separate arrays";
}

// Block size 1 and a one-sample response are the smallest cases, while responses of 64 and 65
// samples sit exactly on and just past a partition boundary.
INSTANTIATE_TEST_SUITE_P (BlockAndResponseLengths, PartitionedConvolverAgainstDirect,
                          ::testing::Values (ConvolverCase { "Block1Ir1", 1, { 0.7f }, 1, 1 },
                                             ConvolverCase { "Block1Ir37", 1, decayingResponse (37, 11u), 1, 37 },
                                             ConvolverCase { "Block3Ir5", 3, decayingResponse (5, 12u), 4, 2 },
                                             ConvolverCase { "Block64UnitImpulse", 64, { 1.0f }, 64, 1 },
                                             ConvolverCase { "Block64OneSampleDelay", 64, { 0.0f, 1.0f }, 64, 1 },
                                             ConvolverCase { "Block64Ir64", 64, decayingResponse (64, 13u), 64, 1 },
                                             ConvolverCase { "Block64Ir65", 64, decayingResponse (65, 14u), 64, 2 },
                                             ConvolverCase { "Block64Ir8192", 64, decayingResponse (8192, 15u), 64,
                                                             128 },
                                             ConvolverCase { "Block65Ir300", 65, decayingResponse (300, 16u), 128, 3 }),
                          [] (const auto& nameInfo) { return nameInfo.param.name; });

TEST (PartitionedConvolverOutput, UnitImpulseAndDelayAreExactWithinRounding)
{
    const auto input = reference::randomSignal (500, 3u);
    const std::vector<float> unit { 1.0f };
    const std::vector<float> delay { 0.0f, 1.0f };

    convolution::PartitionedConvolver identity;
    identity.init (64, unit.data(), unit.size());
    std::vector<float> same (input.size());
    identity.process (input.data(), same.data(), input.size());

    convolution::PartitionedConvolver delayed;
    delayed.init (64, delay.data(), delay.size());
    std::vector<float> shifted (input.size());
    delayed.process (input.data(), shifted.data(), input.size());

    // Nothing comes before the first input sample, so the delayed output starts at zero.
    EXPECT_NEAR (shifted[0], 0.0f, 1e-7);
    for (std::size_t t = 0; t < input.size(); ++t)
    {
        // A unit impulse must pass the input through with no added latency.
        ASSERT_NEAR (same[t], input[t], 1e-6) << "no latency at sample " << t;
        if (t > 0)
        {
            ASSERT_NEAR (shifted[t], input[t - 1], 1e-6) << "one-sample delay at sample " << t;
        }
    }
}

//==============================================================================
struct EmptyCase
{
    std::string name;
    // Brings a fresh convolver into the state under test, and may also assert what init returned.
    std::function<void (convolution::PartitionedConvolver&)> setUp;
};

void PrintTo (const EmptyCase& c, std::ostream* os)
{
    *os << c.name;
}

class PartitionedConvolverEmpty : public ::testing::TestWithParam<EmptyCase>
{
};

TEST_P (PartitionedConvolverEmpty, OutputsSilenceNotTheDrySignal)
{
    convolution::PartitionedConvolver convolver;
    GetParam().setUp (convolver);
    // Every empty state reports no segments and a block size of zero.
    EXPECT_EQ (convolver.getSegmentCount(), 0u);
    EXPECT_EQ (convolver.getBlockSize(), 0u);

    const auto input = reference::randomSignal (300, 5u);
    // The output is prefilled with 7.0 so that silence has to be written, and the 137 / 163 split
    // covers both calls.
    std::vector<float> output (input.size(), 7.0f);
    convolver.process (input.data(), output.data(), 137);
    convolver.process (input.data() + 137, output.data() + 137, input.size() - 137);
    // The check is ASSERT_EQ against exact zero, so neither the dry input nor any leftover history
    // may appear.
    for (std::size_t t = 0; t < output.size(); ++t)
        ASSERT_EQ (output[t], 0.0f) << "sample " << t;
}

const std::vector<float> someResponse { 0.5f, -0.25f, 0.125f };
// Every magnitude here is below the 0.000001 threshold, the last one by a single float step, so
// trimming leaves nothing.
const std::vector<float> tinyResponse { 9.9e-7f, -9.9e-7f, 0.0f, 1e-9f, -std::nextafter (0.000001f, 0.0f) };

INSTANTIATE_TEST_SUITE_P (
    Lifecycle, PartitionedConvolverEmpty,
    ::testing::Values (EmptyCase { "BeforeInit", [] (auto&) {} },
                       EmptyCase { "BlockSizeZero", [] (auto& c)
                                   { EXPECT_FALSE (c.init (0, someResponse.data(), someResponse.size())); } },
                       EmptyCase { "ResponseLengthZero",
                                   [] (auto& c) { EXPECT_TRUE (c.init (64, someResponse.data(), 0)); } },
                       EmptyCase { "AllSamplesBelowThreshold", [] (auto& c)
                                   { EXPECT_TRUE (c.init (64, tinyResponse.data(), tinyResponse.size())); } },
                       EmptyCase { "AfterReset",
                                   [] (auto& c)
                                   {
                                       ASSERT_TRUE (c.init (64, someResponse.data(), someResponse.size()));
                                       std::vector<float> scratch (100, 1.0f);
                                       c.process (scratch.data(), scratch.data(), scratch.size());
                                       // reset after real processing must bring the convolver back
                                       // to the empty state, not only clear its history.
                                       c.reset();
                                   } },
                       EmptyCase { "BlockSizeZeroAfterValidInit",
                                   [] (auto& c)
                                   {
                                       ASSERT_TRUE (c.init (64, someResponse.data(), someResponse.size()));
                                       // A refused init must also drop the response that the
                                       // earlier init set up.
                                       EXPECT_FALSE (c.init (0, someResponse.data(), someResponse.size()));
                                   } }),
    [] (const auto& nameInfo) { return nameInfo.param.name; });

//==============================================================================
struct TrimCase
{
    std::string name;
    std::vector<float> ir;
    std::size_t expectedSegments; // with one-sample partitions: the kept length
};

void PrintTo (const TrimCase& c, std::ostream* os)
{
    *os << c.name;
}

class PartitionedConvolverTrim : public ::testing::TestWithParam<TrimCase>
{
};

TEST_P (PartitionedConvolverTrim, DropsOnlyTrailingSamplesBelowThreshold)
{
    const auto& c = GetParam();
    convolution::PartitionedConvolver convolver;
    ASSERT_TRUE (convolver.init (1, c.ir.data(), c.ir.size()));
    EXPECT_EQ (convolver.getSegmentCount(), c.expectedSegments);
}

// Trimming works from the end only. Samples exactly at the threshold, or at its negative, stay; a
// NaN stays as the last kept sample; and small samples before the last significant one, or at the
// start, stay too.
INSTANTIATE_TEST_SUITE_P (
    TrailingSilence, PartitionedConvolverTrim,
    ::testing::Values (TrimCase { "ThresholdItselfStays", { 1.0f, 0.000001f }, 2 },
                       TrimCase { "NegativeThresholdStays", { 1.0f, -0.000001f }, 2 },
                       TrimCase { "JustBelowThresholdGoes", { 1.0f, std::nextafter (0.000001f, 0.0f), 1e-9f }, 1 },
                       TrimCase { "SmallSamplesBeforeLastSignificantStay", { 1.0f, 1e-9f, 0.0f, 0.5f, 0.0f }, 4 },
                       TrimCase { "LeadingSilenceStays", { 0.0f, 0.0f, 1e-8f, 0.5f }, 4 },
                       TrimCase { "NaNStays", { 1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f }, 2 }),
    [] (const auto& nameInfo) { return nameInfo.param.name; });

TEST (PartitionedConvolverTrimOutput, ResponseOfOnlyTheThresholdScalesTheInput)
{
    // A leading zero is followed by exactly the threshold, so the response is kept and the output
    // is the input scaled by 0.000001 and delayed by one sample.
    const std::vector<float> ir { 0.0f, 0.000001f };
    // An amplitude of 1000 gives outputs near 0.001, far above the 1e-9 tolerance, so a dropped
    // response would fail.
    const auto input = reference::randomSignal (200, 8u, 1000.0f);

    convolution::PartitionedConvolver convolver;
    ASSERT_TRUE (convolver.init (64, ir.data(), ir.size()));
    std::vector<float> output (input.size());
    convolver.process (input.data(), output.data(), input.size());

    expectMatchesReference (output, reference::directConvolution (input, ir), 1e-9, "threshold response");
}

//==============================================================================
TEST (PartitionedConvolverLifecycle, ReinitialisingDropsAllHistory)
{
    const auto ir = decayingResponse (300, 21u);
    // 1037 = 16 * 64 + 13, which leaves 13 samples of a partial block and overlap history behind.
    const auto before = reference::randomSignal (1000 + 37, 22u); // ends inside a block
    const auto after = reference::randomSignal (1500, 23u);

    convolution::PartitionedConvolver reused;
    ASSERT_TRUE (reused.init (64, ir.data(), ir.size()));
    std::vector<float> scratch (before.size());
    reused.process (before.data(), scratch.data(), before.size());
    // Re-init must clear both, so the reused convolver matches a fresh one bit for bit.
    ASSERT_TRUE (reused.init (64, ir.data(), ir.size()));
    const auto fromReused = processInCalls (reused, after, mixedCalls);

    convolution::PartitionedConvolver fresh;
    ASSERT_TRUE (fresh.init (64, ir.data(), ir.size()));
    const auto fromFresh = processInCalls (fresh, after, mixedCalls);

    EXPECT_EQ (fromReused, fromFresh);
    expectMatchesReference (fromReused, reference::directConvolution (after, ir), convolutionTolerance (ir, after),
                            "after re-init");
}

TEST (PartitionedConvolverLifecycle, ReinitialisingWithAnotherBlockSizeAndResponse)
{
    const auto first = decayingResponse (1000, 31u);
    const auto second = decayingResponse (70, 32u);
    const auto input = reference::randomSignal (2000, 33u);

    convolution::PartitionedConvolver convolver;
    ASSERT_TRUE (convolver.init (256, first.data(), first.size()));
    std::vector<float> scratch (input.size());
    // The first setup processes 777 samples and stops mid-block before the switch to block size
    // 16.
    convolver.process (input.data(), scratch.data(), 777);
    ASSERT_TRUE (convolver.init (16, second.data(), second.size()));
    // 70 samples over blocks of 16 make 4 full blocks plus 6 samples, so 5 segments.
    EXPECT_EQ (convolver.getSegmentCount(), 5u);

    const auto output = processInCalls (convolver, input, mixedCalls);
    expectMatchesReference (output, reference::directConvolution (input, second), convolutionTolerance (second, input),
                            "second response");
}

TEST (PartitionedConvolverLifecycle, UnrepresentableBlockSizeThrowsAndLeavesItEmpty)
{
    convolution::PartitionedConvolver convolver;
    ASSERT_TRUE (convolver.init (64, someResponse.data(), someResponse.size()));
    // The maximum size_t block size makes init throw std::length_error. The convolver must then be
    // empty, not still holding the earlier response.
    EXPECT_THROW (convolver.init (std::numeric_limits<std::size_t>::max(), someResponse.data(), someResponse.size()),
                  std::length_error);
    EXPECT_EQ (convolver.getSegmentCount(), 0u);

    std::vector<float> output (10, 1.0f);
    // This runs in place, so the ones must be replaced by silence.
    convolver.process (output.data(), output.data(), output.size());
    EXPECT_EQ (output, std::vector<float> (10, 0.0f));
}

TEST (PartitionedConvolverLifecycle, ZeroLengthCallWritesNothingAndChangesNothing)
{
    const auto ir = decayingResponse (200, 41u);
    const auto input = reference::randomSignal (400, 42u);

    convolution::PartitionedConvolver plain;
    plain.init (64, ir.data(), ir.size());
    std::vector<float> expected (input.size());
    plain.process (input.data(), expected.data(), 150);
    plain.process (input.data() + 150, expected.data() + 150, input.size() - 150);

    convolution::PartitionedConvolver interrupted;
    interrupted.init (64, ir.data(), ir.size());
    std::vector<float> output (input.size(), 3.0f);
    interrupted.process (input.data(), output.data(), 150);
    // A zero-length call at the same pointers must leave output[150] untouched and the stream
    // state unchanged, so the result equals the uninterrupted run exactly.
    interrupted.process (input.data() + 150, output.data() + 150, 0);
    EXPECT_EQ (output[150], 3.0f);
    interrupted.process (input.data() + 150, output.data() + 150, input.size() - 150);

    EXPECT_EQ (output, expected);
}

TEST (PartitionedConvolverLifecycle, ResponseMayBeReleasedAfterInit)
{
    auto ir = std::make_unique<std::vector<float>> (decayingResponse (130, 51u));
    const auto copy = *ir;
    const auto input = reference::randomSignal (600, 52u);

    convolution::PartitionedConvolver convolver;
    ASSERT_TRUE (convolver.init (64, ir->data(), ir->size()));
    // Overwriting and then freeing the caller's response shows that process reads nothing from
    // that buffer after init.
    std::fill (ir->begin(), ir->end(), 99.0f);
    ir.reset();

    std::vector<float> output (input.size());
    convolver.process (input.data(), output.data(), input.size());
    expectMatchesReference (output, reference::directConvolution (input, copy), convolutionTolerance (copy, input),
                            "released response");
}

TEST (PartitionedConvolverRealTime, ProcessAllocatesNothingWhateverTheCallLengths)
{
    const auto ir = reference::randomSignal (8192, 2u);
    convolution::PartitionedConvolver convolver;
    ASSERT_TRUE (convolver.init (64, ir.data(), ir.size()));
    const auto input = reference::randomSignal (4096, 3u);
    std::vector<float> output (input.size());

    // The buffers and the convolver are all set up before counting starts; only process runs
    // inside the counted scope.
    alloccount::reset();
    {
        alloccount::ScopedCounting counting;
        std::size_t done = 0;
        for (std::size_t len : { 1u, 17u, 64u, 100u, 1000u, 3u, 64u })
        {
            convolver.process (input.data() + done, output.data() + done, len);
            done += len;
        }
        convolver.process (input.data() + done, output.data() + done, input.size() - done);
    }
    EXPECT_EQ (alloccount::allocations(), 0);
    EXPECT_EQ (alloccount::deallocations(), 0);
}

TEST (PartitionedConvolverHistory, ClearHistoryRestartsTheStreamWithoutAllocating)
{
    const auto ir = reference::randomSignal (300, 5u, 0.5f);
    const auto x = reference::randomSignal (1000, 6u, 0.5f);
    const auto y = reference::randomSignal (1000, 7u, 0.5f);

    convolution::PartitionedConvolver used, fresh;
    used.init (64, ir.data(), ir.size());
    fresh.init (64, ir.data(), ir.size());

    std::vector<float> scratch (1000), expected (1000), actual (1000);
    // 999 = 15 * 64 + 39 stops inside a block, leaving partial input and overlap for clearHistory
    // to drop.
    used.process (x.data(), scratch.data(), 999); // ends inside a block

    alloccount::reset();
    {
        alloccount::ScopedCounting counting;
        used.clearHistory();
        used.process (y.data(), actual.data(), y.size());
    }
    EXPECT_EQ (alloccount::allocations(), 0);
    EXPECT_EQ (alloccount::deallocations(), 0);

    fresh.process (y.data(), expected.data(), y.size());
    // Exact equality: after clearHistory the stream restarts as if the convolver were new.
    EXPECT_EQ (actual, expected);
}
} // namespace
