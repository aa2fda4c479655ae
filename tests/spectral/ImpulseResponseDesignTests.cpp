#include "ImpulseResponseDesign.h"
#include "SpectralTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace spectral_test;

namespace
{
constexpr int spectrumSize = 16384;
constexpr int engineRate = 48000;

using LevelDb = std::function<double (double hz)>;

// A curve on the engine's bin grid, mirrored like a magnitude spectrum.
std::vector<float> curveFromLevels (const LevelDb& level)
{
    std::vector<float> curve (spectrumSize, 0.0f);
    for (int k = 0; k <= spectrumSize / 2; ++k)
    {
        const double hz = k * static_cast<double> (engineRate) / spectrumSize;
        curve[(size_t) k] = static_cast<float> (std::pow (10.0, level (hz) / 20.0));
        if (k > 0)
            curve[(size_t) (spectrumSize - k)] = curve[(size_t) k];
    }
    return curve;
}

// +3 dB per octave around 1 kHz, flattening towards DC.
double tilt (double hz) { return 3.0 * std::log2 ((hz + 100.0) / 1100.0); }

// +8 dB bell, about two octaves wide, at 1.5 kHz.
double bell (double hz)
{
    const double octaves = std::log2 (std::max (hz, 1.0) / 1500.0);
    return 8.0 * std::exp (-octaves * octaves / 2.0);
}

struct DesignCase
{
    const char* name;
    LevelDb level;
    int length;
    int rate;
    double lowBandDb;  // 50 to 300 Hz: the notch at DC and the truncation reach up here
    double upperBandDb; // 300 Hz to 20 kHz
};

class DesignFollowsTheCurve : public testing::TestWithParam<DesignCase>
{
protected:
    juce::dsp::FFT inverseFft { 14 };
};
} // namespace

TEST_P (DesignFollowsTheCurve, MagnitudeResponseAbove50Hz)
{
    const auto& c = GetParam();
    const auto curve = curveFromLevels (c.level);
    const auto design = designImpulseResponse (curve.data(), engineRate, c.length, c.rate, false, inverseFft);
    ASSERT_EQ (design.samples.size(), (size_t) c.length);

    // Up to 20 kHz: within the curve's range for every export rate.
    for (const double hz : logSpaced (50.0, 20000.0, 50))
    {
        const double measured = levelDb (std::abs (dtft (design.samples, hz, c.rate)));
        EXPECT_NEAR (measured, c.level (hz), hz < 300.0 ? c.lowBandDb : c.upperBandDb) << "at " << hz << " Hz";
    }
}

// At twice the rate the same length covers half the time, so the low band is
// looser there.
INSTANTIATE_TEST_SUITE_P (
    CurvesLengthsRates, DesignFollowsTheCurve,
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
    [] (const testing::TestParamInfo<DesignCase>& testCase) { return std::string (testCase.param.name); });
