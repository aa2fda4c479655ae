/*
 * Tests the analysis of a sample buffer into 8192 magnitudes and the averaging of stored spectra,
 * each against a closed form or the smoother itself. analyseWavSpectrum takes a buffer, the file's
 * rate and the engine's rate, and returns either 8192 values or an empty vector when it refuses.
 * averageAndSmoothSpectra writes a full 16384-bin array. Its Nyquist bin 8192 is pre-filled with
 * -3 and must keep that value.
 */
#include "MatchCurve.h"
#include "SpectralTestSupport.h"
#include "SpectrumAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace spectral;

using namespace spectral_test;

namespace
{
// The frame length, 16384. Analysis yields half of it, 8192 bins.
constexpr int size = 16384;

// Clears every channel, then sets a single unit sample at the start of channel 0, so the other
// channels stay silent. Its DFT magnitude is 1 in every bin.
juce::AudioBuffer<float> impulseBuffer (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    return buffer;
}
} // namespace

TEST (AnalyseWavSpectrum, UnitImpulseIsFlat)
{
    // At the engine's rate (the file's rate truncated) every value is exactly
    // 1.0; re-mapping a flat spectrum from a higher rate keeps it flat.
    struct Case
    {
        double fileRate;
        int engineRate;
        double tolerance;
    };
    // A tolerance of 0 is used where the file rate truncates to the engine rate (44100.9 gives
    // 44100). The 96000 and 88200 cases are re-mapped onto a lower engine rate, so 1e-6 is
    // allowed.
    for (const auto& c : { Case { 48000.0, 48000, 0.0 }, Case { 44100.9, 44100, 0.0 }, Case { 96000.0, 44100, 1e-6 },
                           Case { 88200.0, 48000, 1e-6 } })
    {
        const auto values = analyseWavSpectrum (impulseBuffer (1, 4000), c.fileRate, c.engineRate);
        ASSERT_EQ (values.size(), 8192u);
        for (size_t i = 0; i < values.size(); ++i)
            ASSERT_NEAR (values[i], 1.0f, c.tolerance) << "file " << c.fileRate << " bin " << i;
    }
}

TEST (AnalyseWavSpectrum, OnlyTheFirst16384SamplesOfChannel0Count)
{
    // Stereo with noise on the right, and a long file with a click after the frame.
    auto buffer = impulseBuffer (2, 20000);
    const auto noise = pseudoRandom (20000, -1.0f, 1.0f);
    buffer.copyFrom (1, 0, noise.data(), 20000);
    // Sample 16384 is the first one past the frame. Every bin staying at exactly 1.0 shows that
    // neither it nor the noise on channel 1 was read.
    buffer.setSample (0, 16384, 50.0f);

    const auto values = analyseWavSpectrum (buffer, 48000.0, 48000);
    ASSERT_EQ (values.size(), 8192u);
    for (const float v : values)
        ASSERT_EQ (v, 1.0f);
}

TEST (AnalyseWavSpectrum, ShortFileIsZeroPadded)
{
    // 1000 ones: |sum of e^(-i 2 pi k n / N), n < 1000| = |sin (pi k 1000 / N) / sin (pi k / N)|.
    juce::AudioBuffer<float> buffer (1, 1000);
    for (int i = 0; i < 1000; ++i)
        buffer.setSample (0, i, 1.0f);

    const auto values = analyseWavSpectrum (buffer, 48000.0, 48000);
    ASSERT_EQ (values.size(), 8192u);
    EXPECT_NEAR (values[0], 1000.0f, 1e-3f);
    for (const int k : { 1, 7, 100, 1000, 5000, 8191 })
    {
        // For k = 1 this is sin (0.19175) / sin (1.9175e-4), about 993.9. The tolerance there is
        // about 0.1, and at bin 0 the sum of the 1000 ones is exactly 1000.
        const double expected = std::abs (std::sin (pi * k * 1000.0 / size) / std::sin (pi * k / size));
        EXPECT_NEAR (values[(size_t) k], expected, 1e-3 + 1e-4 * expected) << "bin " << k;
    }
}

// The cosine makes exactly 1000 whole periods in the frame, so all of its energy lands in bin 1000
// with magnitude N / 2 = 8192. Bins 999 and 3000 stay near zero.
TEST (AnalyseWavSpectrum, CosineOnABinGivesHalfTheFrameLength)
{
    juce::AudioBuffer<float> buffer (1, size);
    for (int n = 0; n < size; ++n)
        buffer.setSample (0, n, static_cast<float> (std::cos (2.0 * pi * 1000.0 * n / size)));

    const auto values = analyseWavSpectrum (buffer, 48000.0, 48000);
    ASSERT_EQ (values.size(), 8192u);
    EXPECT_NEAR (values[1000], 8192.0f, 0.05f);
    EXPECT_LT (values[999], 0.05f);
    EXPECT_LT (values[3000], 0.05f);
}

// Above bin 4096 the test expects a decay of 0.9998 per bin. For example, bin 6000 expects
// 0.9998^1904, about 0.683.
TEST (AnalyseWavSpectrum, LowerFileRateDecaysAboveItsNyquist)
{
    // A 24 kHz file covers bins 0 .. 4096 of a 48 kHz grid.
    const auto values = analyseWavSpectrum (impulseBuffer (1, 10), 24000.0, 48000);
    ASSERT_EQ (values.size(), 8192u);
    EXPECT_EQ (values[4096], 1.0f);
    for (const int k : { 4097, 6000, 8191 })
        EXPECT_NEAR (values[(size_t) k], std::pow (0.9998, k - 4096), 1e-5) << "bin " << k;
}

TEST (AnalyseWavSpectrum, RejectsBuffersAndRatesItCannotMap)
{
    const auto inf = std::numeric_limits<double>::infinity();
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        int channels;
        double fileRate;
        int engineRate;
        bool accepted;
    };
    // File rates of 1000 and 768000 are accepted, while 999.9 and 768000.5, just outside them, are
    // refused. Zero channels, non-finite or zero file rates, and an engine rate of 0 are also
    // refused.
    const Case cases[] = {
        { 0, 48000.0, 48000, false },  { 1, nan, 48000, false },    { 1, inf, 48000, false },
        { 1, -inf, 48000, false },     { 1, 0.0, 48000, false },    { 1, 999.9, 48000, false },
        { 1, 768000.5, 48000, false }, { 1, 48000.0, 0, false },    { 1, 1000.0, 48000, true },
        { 1, 768000.0, 48000, true },  { 1, 1000.0, 768000, true },
    };

    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> buffer (c.channels, 16);
        buffer.clear();
        const auto values = analyseWavSpectrum (buffer, c.fileRate, c.engineRate);
        EXPECT_EQ (values.size(), c.accepted ? 8192u : 0u)
            << "channels " << c.channels << " file " << c.fileRate << " engine " << c.engineRate;
    }
}

// With a single spectrum the result must equal smoothSpectrum bit for bit.
TEST (AverageAndSmoothSpectra, OneSpectrumIsThatSpectrumSmoothed)
{
    const auto spectrum = pseudoRandom (size, 0.0f, 4.0f);
    std::vector<float> expected (size, -3.0f), out (size, -3.0f);
    smoothSpectrum (spectrum.data(), expected.data(), 0.6f);
    averageAndSmoothSpectra ({ spectrum }, 0.6f, out.data());
    EXPECT_EQ (out, expected);
    EXPECT_EQ (out[8192], -3.0f);
}

TEST (AverageAndSmoothSpectra, AveragesInOrder)
{
    const std::vector<std::vector<float>> spectra { std::vector<float> (size, 1.0f), std::vector<float> (size, 2.0f),
                                                    std::vector<float> (size, 6.0f) };
    std::vector<float> out (size, -3.0f);
    // The average of 1, 2 and 6 is exactly 3, and a smoothing of 0 copies it, so every bin except
    // 8192 holds 3.0.
    averageAndSmoothSpectra (spectra, 0.0f, out.data());
    for (int i = 0; i < size; ++i)
        ASSERT_EQ (out[(size_t) i], i == 8192 ? -3.0f : 3.0f) << "bin " << i;
}

// With no spectra, every bin except the Nyquist bin must come out NaN.
TEST (AverageAndSmoothSpectra, EmptyHistoryGivesNaN)
{
    std::vector<float> out (size, -3.0f);
    averageAndSmoothSpectra ({}, 0.5f, out.data());
    for (int i = 0; i < size; ++i)
        if (i == 8192)
        {
            EXPECT_EQ (out[(size_t) i], -3.0f);
        }
        else
        {
            ASSERT_TRUE (std::isnan (out[(size_t) i])) << "bin " << i;
        }
}
