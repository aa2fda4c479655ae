// The values that "Save Spectrum" takes from a side, with the rate.

#include "ManualEngine.h"
#include "ParameterMapping.h"
#include "SpectrumToSave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace editortest;

namespace
{
constexpr int valueCount = 8192;
} // namespace

TEST (SpectrumToSave, AnEmptySideHasNothingToSave)
{
    auto engine = makeManualEngine();
    EXPECT_FALSE (takeSpectrumToSave (*engine, SpectrumSide::target));
    EXPECT_FALSE (takeSpectrumToSave (*engine, SpectrumSide::source));
}

TEST (SpectrumToSave, TakesTheGainedAverageOfBins0To8191WithTheRate)
{
    auto engine = makeManualEngine();
    engine->takeHostSampleRate (44100);

    // +6 dB on the source; its sum holds distinct values in both halves.
    const double plusSixDb = (6.0 + 60.0) / 120.0;
    engine->setNormalisedParameter (ParameterIndex::gainSource, plusSixDb);
    std::vector<float> sum (16384);
    for (size_t i = 0; i < sum.size(); ++i)
        sum[i] = 0.25f + (float) i;
    engine->restoreSpectrumSum (SpectrumSide::source, sum.data(), 3);

    const auto saved = takeSpectrumToSave (*engine, SpectrumSide::source);
    ASSERT_TRUE (saved.has_value());
    EXPECT_EQ (saved->sampleRate, 44100);
    ASSERT_EQ (saved->values.size(), (size_t) valueCount);

    const float gain = std::pow (10.0f, 6.0f * 0.05f);
    ASSERT_FLOAT_EQ (engine->getGain (SpectrumSide::source), gain);
    const float scale = engine->getGain (SpectrumSide::source) / 3.0f;
    for (size_t i = 0; i < (size_t) valueCount; ++i)
        ASSERT_EQ (saved->values[i], sum[i] * scale) << i;

    // The target side is still empty.
    EXPECT_FALSE (takeSpectrumToSave (*engine, SpectrumSide::target));
}
