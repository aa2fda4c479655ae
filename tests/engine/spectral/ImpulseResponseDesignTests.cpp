/*
 * Checks designImpulseResponse, which turns a 16384-bin magnitude curve at the 48 kHz engine rate
 * into an impulse response of a requested length and export rate, returning the samples and a
 * peak. Test curves are built from dB-per-frequency functions on the engine's bin grid and
 * mirrored. The response measured by DTFT must follow the curve within per-band tolerances. The
 * last tenth must fade with a quarter cosine, the peak must be the largest signed sample or 1 when
 * normalised, and used non-finite bins or out-of-range lengths must give no samples. Each fixture
 * owns a 16384-point JUCE FFT that is passed to every call.
 */
#include "ImpulseResponseDesign.h"
#include "SpectralTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

using namespace spectral;

using namespace spectral_test;

namespace
{
constexpr int spectrumSize = 16384;
constexpr int engineRate = 48000;

using LevelDb = std::function<double (double hz)>;

// A curve on the engine's bin grid, mirrored like a magnitude spectrum.
std::vector<float> curveFromLevels (const LevelDb& level)
{
    // Bins 8193 to 16383 are filled by the mirror below, so only bins 0 to 8192 are evaluated.
    std::vector<float> curve (spectrumSize, 0.0f);
    for (int k = 0; k <= spectrumSize / 2; ++k)
    {
        // Bin spacing is 48000 / 16384, about 2.93 Hz; for example, bin 512 is 1500 Hz.
        const double hz = k * static_cast<double> (engineRate) / spectrumSize;
        // Converts dB to linear amplitude: +6 dB gives about 2.0.
        curve[(size_t) k] = static_cast<float> (std::pow (10.0, level (hz) / 20.0));
        if (k > 0)
            curve[(size_t) (spectrumSize - k)] = curve[(size_t) k];
    }
    return curve;
}

// +3 dB per octave around 1 kHz, flattening towards DC.
double tilt (double hz)
{
    // 0 dB at 1 kHz; 2100 Hz gives log2 (2200 / 1100) = 1, so +3 dB. At DC, log2 (100 / 1100) is
    // about -3.46, which gives about -10.4 dB.
    return 3.0 * std::log2 ((hz + 100.0) / 1100.0);
}

// +8 dB bell, about two octaves wide, at 1.5 kHz.
double bell (double hz)
{
    // Clamping to 1 Hz keeps the log finite at DC. One octave from 1500 Hz the level is 8 * exp
    // (-0.5), about 4.85 dB.
    const double octaves = std::log2 (std::max (hz, 1.0) / 1500.0);
    return 8.0 * std::exp (-octaves * octaves / 2.0);
}

struct DesignCase
{
    const char* name;
    LevelDb level;
    int length;
    int rate;
    // Tolerance in dB for 50 to 300 Hz.
    double lowBandDb;   // 50 to 300 Hz: the notch at DC and the truncation reach up here
    // Tolerance in dB above 300 Hz.
    double upperBandDb; // 300 Hz to 20 kHz
};

void PrintTo (const DesignCase& c, std::ostream* os)
{
    *os << c.name;
}

class DesignFollowsTheCurve : public testing::TestWithParam<DesignCase>
{
protected:
    // Order 14 is 2^14 = 16384 points, matching the curve size.
    juce::dsp::FFT inverseFft { 14 };
};
} // namespace

TEST_P (DesignFollowsTheCurve, MagnitudeResponseAbove50Hz)
{
    const auto& c = GetParam();
    const auto curve = curveFromLevels (c.level);
    // false asks for no normalisation, so the measured level is comparable with the curve's
    // absolute dB.
    const auto design = designImpulseResponse (curve.data(), engineRate, c.length, c.rate, false, inverseFft);
    ASSERT_EQ (design.samples.size(), (size_t) c.length);

    // Up to 20 kHz: within the curve's range for every export rate.
    for (const double hz : logSpaced (50.0, 20000.0, 50))
    {
        // The DTFT is taken at the export rate, so hz is a real frequency whatever the design
        // rate.
        const double measured = levelDb (std::abs (dtft (design.samples, hz, c.rate)));
        EXPECT_NEAR (measured, c.level (hz), hz < 300.0 ? c.lowBandDb : c.upperBandDb) << "at " << hz << " Hz";
    }
}

// At twice the rate the same length covers half the time, so the low band is
// looser there.
INSTANTIATE_TEST_SUITE_P (CurvesLengthsRates, DesignFollowsTheCurve,
                          testing::Values (DesignCase { "Tilt8192Equal", tilt, 8192, 48000, 0.4, 0.03 },
                                           DesignCase { "Tilt8192Twice", tilt, 8192, 96000, 1.0, 0.03 },
                                           DesignCase { "Tilt8192Below", tilt, 8192, 44100, 0.4, 0.03 },
                                           DesignCase { "Tilt1024Equal", tilt, 1024, 48000, 0.6, 0.1 },
                                           DesignCase { "Tilt1024Twice", tilt, 1024, 96000, 1.2, 0.1 },
                                           DesignCase { "Tilt1024Below", tilt, 1024, 44100, 0.6, 0.1 },
                                           DesignCase { "Bell8192Equal", bell, 8192, 48000, 0.4, 0.03 },
                                           DesignCase { "Bell8192Twice", bell, 8192, 96000, 1.6, 0.03 },
                                           DesignCase { "Bell8192Below", bell, 8192, 44100, 0.4, 0.03 },
                                           DesignCase { "Bell1024Equal", bell, 1024, 48000, 0.6, 0.1 },
                                           DesignCase { "Bell1024Twice", bell, 1024, 96000, 2.5, 0.1 },
                                           DesignCase { "Bell1024Below", bell, 1024, 44100, 0.6, 0.1 }),
                          [] (const testing::TestParamInfo<DesignCase>& testCase)
                          { return std::string (testCase.param.name); });

namespace
{
class Design : public testing::Test
{
protected:
    juce::dsp::FFT inverseFft { 14 };

    // A narrow resonance rings long enough that no faded sample is negligible.
    static std::vector<float> ringingCurve()
    {
        // A Gaussian in octaves with a standard deviation of 0.002 octaves and a 12 dB peak at 2
        // kHz.
        return curveFromLevels (
            [] (double hz)
            {
                const double octaves = std::log2 (std::max (hz, 1.0) / 2000.0);
                return 12.0 * std::exp (-octaves * octaves / (2.0 * 0.002 * 0.002));
            });
    }
};

struct FadeCase
{
    int length;
    int fadeStart; // length * 0.9, truncated
};
} // namespace

TEST_F (Design, LastTenthFadesWithAQuarterCosine)
{
    const auto curve = ringingCurve();
    // The full 16384-sample design is the reference that every shorter design must reproduce
    // before its fade.
    const auto full = designImpulseResponse (curve.data(), engineRate, 16384, engineRate, false, inverseFft);
    ASSERT_EQ (full.samples.size(), 16384u);

    // fadeStart is floor (0.9 * length): 1024 gives 921.6, so 921. Length 1 gives 0, so its only
    // sample is in the fade. Length 10 gives 9.
    for (const auto& c : { FadeCase { 1024, 921 }, FadeCase { 2048, 1843 }, FadeCase { 4096, 3686 },
                           FadeCase { 8192, 7372 }, FadeCase { 1, 0 }, FadeCase { 10, 9 } })
    {
        const auto design = designImpulseResponse (curve.data(), engineRate, c.length, engineRate, false, inverseFft);
        ASSERT_EQ (design.samples.size(), (size_t) c.length);

        // Before the fade, and at its first sample, the response is the untruncated one.
        for (int i = 0; i <= c.fadeStart; ++i)
            ASSERT_EQ (design.samples[(size_t) i], full.samples[(size_t) i])
                << "length " << c.length << " sample " << i;

        for (int i = c.fadeStart; i < c.length; ++i)
        {
            // For length 1024, the last sample gets cos (pi / 2 * 102 / 103), about 0.015. The
            // gain never reaches 0 because i stays below length.
            const double gain = std::cos (pi / 2.0 * (i - c.fadeStart) / static_cast<double> (c.length - c.fadeStart));
            ASSERT_NEAR (design.samples[(size_t) i], full.samples[(size_t) i] * gain,
                         1e-6 * std::abs (full.samples[(size_t) i]))
                << "length " << c.length << " sample " << i;
        }

        // The last sample is attenuated but not silenced (unless it is the only faded one).
        const float last = design.samples.back();
        // When exactly one sample is faded (lengths 1 and 10), its gain is cos (0) = 1, so it is
        // not attenuated.
        if (c.length - c.fadeStart > 1)
        {
            EXPECT_NE (last, 0.0f);
            EXPECT_LT (std::abs (last), std::abs (full.samples[(size_t) c.length - 1]));
        }
    }
}

TEST_F (Design, PeakAndNormalisation)
{
    const auto curve = curveFromLevels (bell);
    const auto plain = designImpulseResponse (curve.data(), engineRate, 2048, 48000, false, inverseFft);
    const auto normalised = designImpulseResponse (curve.data(), engineRate, 2048, 48000, true, inverseFft);
    ASSERT_EQ (plain.samples.size(), 2048u);
    ASSERT_EQ (normalised.samples.size(), 2048u);

    // Without normalising the peak is the largest signed sample.
    const float largest = *std::max_element (plain.samples.begin(), plain.samples.end());
    // The peak is the largest signed value, not the largest magnitude.
    EXPECT_EQ (plain.peak, largest);

    // Normalising reports 1.0 and scales every sample by the reciprocal of that largest sample.
    EXPECT_EQ (normalised.peak, 1.0f);
    // Exact equality on the reported peak, but only closeness on the scaled samples, because
    // division rounds.
    EXPECT_NEAR (*std::max_element (normalised.samples.begin(), normalised.samples.end()), 1.0f, 1e-6f);
    for (size_t i = 0; i < plain.samples.size(); ++i)
        ASSERT_NEAR (normalised.samples[i], plain.samples[i] / largest,
                     1e-6 * (1.0 + std::abs (plain.samples[i] / largest)));
}

TEST_F (Design, PeakIgnoresALargerNegativeSample)
{
    // |1 - 0.9 e^-iw|^2 has the minimum-phase factor (1 - 0.9 z^-1)^2 = 1 - 1.8 z^-1 + 0.81 z^-2:
    // its second sample is the largest in magnitude, but negative.
    std::vector<float> curve (spectrumSize);
    for (int k = 0; k < spectrumSize; ++k)
        curve[(size_t) k] = static_cast<float> (1.81 - 1.8 * std::cos (2.0 * pi * k / spectrumSize));

    for (const bool normalise : { false, true })
    {
        const auto design = designImpulseResponse (curve.data(), engineRate, 1024, engineRate, normalise, inverseFft);
        ASSERT_EQ (design.samples.size(), 1024u);
        EXPECT_NEAR (design.samples[0], 1.0f, 0.01f);
        EXPECT_NEAR (design.samples[1], -1.8f, 0.02f);
        EXPECT_NEAR (design.samples[2], 0.81f, 0.01f);
        // Sample 1 (about -1.8) is ignored: the unnormalised peak is the largest signed sample,
        // about 1.0 at sample 0.
        EXPECT_EQ (design.peak, normalise ? 1.0f : *std::max_element (design.samples.begin(), design.samples.end()));
    }
}

TEST_F (Design, FlatCurveIsNotAnExactUnitImpulse)
{
    // Bin 0 of the zero-phase spectrum is held at 0: the response has no DC.
    const std::vector<float> curve (spectrumSize, 1.0f);
    const auto design = designImpulseResponse (curve.data(), engineRate, 8192, engineRate, false, inverseFft);
    ASSERT_EQ (design.samples.size(), 8192u);
    EXPECT_LT (design.samples[0], 1.0f);
    // With bin 0 held at zero, the DC gain stays under 0.2 while 1 kHz stays within 0.01 dB of 0
    // dB.
    EXPECT_LT (std::abs (dtft (design.samples, 0.0, engineRate)), 0.2);
    EXPECT_NEAR (levelDb (std::abs (dtft (design.samples, 1000.0, engineRate))), 0.0, 0.01);
}

TEST_F (Design, NonFiniteCurveValuesThatAreUsedGiveNoResponse)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        int bin;
        float value;
        int rate;
        bool built;
    };
    // A case builds only when its bad bin is never read. Bin 0 is not used, bins above about 7527
    // are not read at 44100 Hz, and the upper mirror is not read. Bin 8193 is read at Nyquist.
    const Case cases[] = {
        { "InfiniteInTheMiddle", 100, inf, 48000, false },
        { "NaNNearTheTop", 5000, nan, 48000, false },
        { "NegativeInfiniteAtNyquist", 8192, -inf, 48000, false },
        { "MirroredBin8193ReadAtNyquist", 8193, inf, 48000, false },
        { "BinZeroIsNotUsed", 0, inf, 48000, true },
        { "AboveWhatALowerRateReads", 8000, nan, 44100, true },
        { "UpperMirrorIsNotUsed", 12000, nan, 48000, true },
    };

    for (const auto& c : cases)
    {
        std::vector<float> curve (spectrumSize, 1.0f);
        // Only one bin is bad and the rest stay flat at 1.0, so any failure comes from that bin.
        curve[(size_t) c.bin] = c.value;
        const auto design = designImpulseResponse (curve.data(), engineRate, 1024, c.rate, false, inverseFft);
        EXPECT_EQ (design.samples.size(), c.built ? 1024u : 0u) << c.name;
        for (const float x : design.samples)
            ASSERT_TRUE (std::isfinite (x)) << c.name;
    }
}

TEST_F (Design, LengthsOutsideTheTransformGiveNoResponse)
{
    const std::vector<float> curve (spectrumSize, 1.0f);
    // 0 and negative lengths, and one more than the 16384-point transform, all give no samples
    // even with normalisation requested.
    for (const int length : { 0, -5, 16385 })
        EXPECT_TRUE (
            designImpulseResponse (curve.data(), engineRate, length, engineRate, true, inverseFft).samples.empty())
            << length;
}
