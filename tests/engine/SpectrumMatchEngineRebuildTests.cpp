// The curve, the impulse responses and the export response that the rebuild
// and buildExportImpulseResponse make from the engine's settings.

#include "EngineTestSupport.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>

using namespace enginetest;

namespace
{
// The curve wrapper hands the engine's settings to the curve: a target twice
// the source, flat, through the settings that matter.
struct CurveCase
{
    // A case holds the parameters to set, then the curve bin to read and the value expected there.
    const char* name;
    std::vector<std::pair<int, double>> parameters;
    int bin;
    float expected;
};

void PrintTo (const CurveCase& c, std::ostream* os)
{
    *os << c.name;
}

class CurveSettings : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P (CurveSettings, ReachTheCurve)
{
    const auto c = GetParam();
    auto engine = makeQuietEngine();
    // With a flat target of 2 and a flat source of 1, the default curve is the plain ratio 2
    // everywhere. The table then shows how each setting changes that ratio.
    engine->setTargetSpectrum (std::vector<float> (8192, 2.0f));
    engine->setSourceSpectrum (std::vector<float> (8192, 1.0f));
    for (const auto& [index, value] : c.parameters)
        engine->setNormalisedParameter (index, value);
    engine->computeMatchCurve();

    std::vector<float> curve ((size_t) bins);
    ASSERT_TRUE (engine->copyMatchCurve (curve.data()));
    // The curve has `bins` entries. Entry 8192 repeats entry 8191, and the upper entries mirror
    // the lower ones.
    EXPECT_NEAR (curve[(size_t) c.bin], c.expected, 1e-5f * c.expected);
    EXPECT_EQ (curve[8192], curve[8191]);
    if (c.bin > 0)
        EXPECT_EQ (curve[(size_t) (bins - c.bin)], curve[(size_t) c.bin]);
}

// The amount blends linearly between 1 and the ratio: 0.5 gives 1 + 0.5 * (2 - 1) = 1.5. A +20 dB
// target gain gives 2 * 10 = 20, and a +20 dB source gain gives 2 / 10 = 0.2. Lows at 0 and highs
// at 1 leave the edge bins alone; otherwise those bins are flattened to 1.
INSTANTIATE_TEST_SUITE_P (
    Table, CurveSettings,
    ::testing::Values (
        CurveCase { "Defaults", {}, 1000, 2.0f },
        CurveCase { "AmountZero", { { ParameterIndex::amount, 0.0 } }, 1000, 1.0f },
        CurveCase { "AmountHalf", { { ParameterIndex::amount, 0.5 } }, 1000, 1.5f },
        CurveCase { "TargetGainUp20dB", { { ParameterIndex::gainTarget, 0.5 + 20.0 / 120.0 } }, 1000, 20.0f },
        CurveCase { "SourceGainUp20dB", { { ParameterIndex::gainSource, 0.5 + 20.0 / 120.0 } }, 1000, 0.2f },
        CurveCase { "LowsDisabledAtZero", { { ParameterIndex::lows, 0.0 } }, 0, 2.0f },
        CurveCase { "LowsOnJustAboveZero", { { ParameterIndex::lows, 0.0001 } }, 0, 1.0f },
        CurveCase { "HighsDisabledAtOne", { { ParameterIndex::highs, 1.0 } }, 8191, 2.0f },
        CurveCase { "HighsOnJustBelowOne", { { ParameterIndex::highs, 0.5 } }, 8191, 1.0f }),
    [] (const auto& info) { return std::string (info.param.name); });

// The engine publishes its last curve again when nothing the curve reads has
// changed; after any change the curve must be the one an engine that never
// computed one before builds from the same inputs. (Parameter values are
// exact in float, so that the fresh engine receives the very same values.)
struct CurveInputChange
{
    const char* name;
    // The change is applied after a first curve exists, so that a reused curve would be caught.
    std::function<void (SpectrumMatchEngine&)> change;
};

void PrintTo (const CurveInputChange& c, std::ostream* os)
{
    *os << c.name;
}

class CurveAfterAChange : public ::testing::TestWithParam<CurveInputChange>
{
};

void expectTheCurveOfAFreshEngine (SpectrumMatchEngine& engine)
{
    // The fresh engine gets every cached setting, the host rate, and both sums with their counts.
    // Those are all the inputs its curve can read.
    auto fresh = makeManualEngine();
    for (int i = 0; i < ParameterIndex::count; ++i)
        fresh->setNormalisedParameter (i, engine.getNormalisedParameter (i));
    fresh->takeHostSampleRate (engine.getSampleRate());
    for (auto side : { SpectrumSide::target, SpectrumSide::source })
    {
        int count = 0;
        const auto sum = sumOf (engine, side, count);
        fresh->restoreSpectrumSum (side, sum.data(), count);
    }
    fresh->computeMatchCurve();

    std::vector<float> curve ((size_t) bins), expected ((size_t) bins);
    const bool valid = engine.copyMatchCurve (curve.data());
    EXPECT_EQ (valid, fresh->copyMatchCurve (expected.data()));
    // The curves are compared byte for byte. The validity flags must agree as well.
    EXPECT_EQ (std::memcmp (curve.data(), expected.data(), curve.size() * sizeof (float)), 0);
}

TEST_P (CurveAfterAChange, IsTheCurveOfAFreshEngineWithTheSameInputs)
{
    std::vector<float> target ((size_t) bins), source ((size_t) bins);
    for (size_t i = 0; i < target.size(); ++i)
    {
        // Moduli 89 and 61 give the two spectra differing, non-flat shapes, so smoothing and the
        // edge settings act on real variation.
        target[i] = 1.0f + (float) (i % 89) * 0.05f;
        source[i] = 0.5f + (float) (i % 61) * 0.03f;
    }

    auto engine = makeQuietEngine();
    // The counts 4 and 2 differ, so a curve that ignored the counts would not match.
    engine->restoreSpectrumSum (SpectrumSide::target, target.data(), 4);
    engine->restoreSpectrumSum (SpectrumSide::source, source.data(), 2);
    engine->setNormalisedParameter (ParameterIndex::smooth, 0.375);
    engine->setNormalisedParameter (ParameterIndex::lows, 0.25);
    engine->setNormalisedParameter (ParameterIndex::highs, 0.75);
    engine->computeMatchCurve();

    GetParam().change (*engine);
    engine->computeMatchCurve();

    expectTheCurveOfAFreshEngine (*engine);
}

// The list includes a no-op, an IR-length change and a count-only change. A wrongly reused or
// wrongly recomputed curve would fail in one of them.
INSTANTIATE_TEST_SUITE_P (
    Table, CurveAfterAChange,
    ::testing::Values (CurveInputChange { "Nothing", [] (SpectrumMatchEngine&) {} },
                       CurveInputChange { "Smooth", [] (SpectrumMatchEngine& e)
                                          { e.setNormalisedParameter (ParameterIndex::smooth, 0.625); } },
                       CurveInputChange { "Lows", [] (SpectrumMatchEngine& e)
                                          { e.setNormalisedParameter (ParameterIndex::lows, 0.375); } },
                       CurveInputChange { "Highs", [] (SpectrumMatchEngine& e)
                                          { e.setNormalisedParameter (ParameterIndex::highs, 1.0); } },
                       CurveInputChange { "Amount", [] (SpectrumMatchEngine& e)
                                          { e.setNormalisedParameter (ParameterIndex::amount, 0.5); } },
                       CurveInputChange { "TargetGain", [] (SpectrumMatchEngine& e)
                                          { e.setNormalisedParameter (ParameterIndex::gainTarget, 0.75); } },
                       CurveInputChange { "SourceGain", [] (SpectrumMatchEngine& e)
                                          { e.setNormalisedParameter (ParameterIndex::gainSource, 0.25); } },
                       CurveInputChange { "IrLengthOnly", [] (SpectrumMatchEngine& e)
                                          { e.setNormalisedParameter (ParameterIndex::irLength, 0.125); } },
                       CurveInputChange { "SampleRate", [] (SpectrumMatchEngine& e) { e.takeHostSampleRate (96000); } },
                       CurveInputChange { "TargetSum",
                                          [] (SpectrumMatchEngine& e)
                                          {
                                              std::vector<float> sum ((size_t) bins, 3.0f);
                                              e.restoreSpectrumSum (SpectrumSide::target, sum.data(), 4);
                                          } },
                       CurveInputChange { "SourceCountOnly",
                                          [] (SpectrumMatchEngine& e)
                                          {
                                              int count = 0;
                                              const auto sum = sumOf (e, SpectrumSide::source, count);
                                              e.restoreSpectrumSum (SpectrumSide::source, sum.data(), count + 5);
                                          } },
                       CurveInputChange { "Swap", [] (SpectrumMatchEngine& e) { e.swapSpectra(); } },
                       CurveInputChange { "ClearTarget",
                                          [] (SpectrumMatchEngine& e) { e.clearSpectrum (SpectrumSide::target); } }),
    [] (const auto& info) { return std::string (info.param.name); });

// A restore computes its curve on the host's thread while the audio thread
// automates a setting and the worker publishes the curve for it: the older
// curve, finished last, must not replace the newer one (nothing would ask
// for another).
TEST (Curve, ACurveFromSettingsChangedMeanwhileDoesNotReplaceTheNewerOne)
{
    auto engine = makeQuietEngine();
    std::vector<float> target ((size_t) bins, 2.0f), source ((size_t) bins, 1.0f);
    engine->restoreSpectrumSum (SpectrumSide::target, target.data(), 1);
    engine->restoreSpectrumSum (SpectrumSide::source, source.data(), 1);

    {
        // The curve's own array is the third spectrum-sized allocation of the
        // computation, after the copies of both sums: its settings are read.
        alloccount::ScopedLargeAllocationAction between (bins * sizeof (float), 2,
                                                         [&]
                                                         {
                                                             // Setting amount requests a rebuild. The worker pass
                                                             // takes it and publishes a curve for amount 0.5,
                                                             // while the outer computation is still using the old
                                                             // amount.
                                                             engine->setNormalisedParameter (ParameterIndex::amount,
                                                                                             0.5);
                                                             engine->runWorkerPass();
                                                         });
        engine->computeMatchCurve();
        // If the allocation hook never fired, the race would not have happened and the comparison
        // below would prove nothing.
        ASSERT_TRUE (between.hasRun());
    }

    // The worker took the only rebuild request, so nothing remains that would recompute the curve.
    EXPECT_FALSE (engine->isRebuildPending());
    expectTheCurveOfAFreshEngine (*engine);
}

TEST (Rebuild, ExportWithoutATargetIsEmptyAndKeepsThePeak)
{
    auto engine = makeQuietEngine();
    // A target alone is enough for the worker pass to build an impulse response with a positive
    // peak.
    engine->setTargetSpectrum (std::vector<float> (8192, 0.5f));
    engine->runWorkerPass();
    const float peak = engine->getImpulsePeak();
    ASSERT_GT (peak, 0.0f);

    engine->clearSpectrum (SpectrumSide::target);
    // Clearing the target empties both the returned response and the stored one, and the earlier
    // peak survives unchanged.
    EXPECT_TRUE (engine->buildExportImpulseResponse().empty());
    EXPECT_TRUE (engine->getExportImpulseResponse().empty());
    EXPECT_EQ (engine->getImpulsePeak(), peak);
}

TEST (Rebuild, ExportFollowsLengthRateAndOutputLevel)
{
    auto engine = makeQuietEngine();
    std::vector<float> target (8192), source (8192, 1.0f);
    // The target varies slowly around 4 over a flat source, so the response is not a plain scaled
    // impulse and its peak is above 1.
    for (int k = 0; k < 8192; ++k)
        target[(size_t) k] = 4.0f + std::sin ((float) k / 700.0f);
    engine->setTargetSpectrum (target);
    engine->setSourceSpectrum (source);
    engine->runWorkerPass();

    engine->setNormalisedParameter (ParameterIndex::irLength, 0.0);   // 1024
    engine->setNormalisedParameter (ParameterIndex::sampleRate, 0.6); // 88200
    auto ir = engine->buildExportImpulseResponse();
    ASSERT_EQ (ir.size(), 1024u);
    // The build also stores what it returns, and the peak tracks that response's largest sample.
    EXPECT_EQ (engine->getExportImpulseResponse(), ir);
    const float largest = *std::max_element (ir.begin(), ir.end());
    EXPECT_EQ (engine->getImpulsePeak(), largest);
    EXPECT_GT (largest, 1.0f);

    // Output level at 1.0 normalises the response so that its largest sample is 1.
    engine->setNormalisedParameter (ParameterIndex::outputLevel, 1.0);
    ir = engine->buildExportImpulseResponse();
    EXPECT_NEAR (*std::max_element (ir.begin(), ir.end()), 1.0f, 1e-6f);
    EXPECT_EQ (engine->getImpulsePeak(), 1.0f);
}

TEST (Rebuild, RebuildLeavesTheExportPeakAfterTheLivePeak)
{
    auto engine = makeQuietEngine();
    std::vector<float> target (8192), source (8192, 1.0f);
    for (int k = 0; k < 8192; ++k)
        target[(size_t) k] = 4.0f + std::sin ((float) k / 700.0f);
    engine->setTargetSpectrum (target);
    engine->setSourceSpectrum (source);
    // The export rate differs from the host's 48000, so the live response and the export response
    // are separate builds.
    engine->setNormalisedParameter (ParameterIndex::sampleRate, 1.0); // export at 96000
    engine->runWorkerPass();

    const auto exported = engine->getExportImpulseResponse();
    ASSERT_FALSE (exported.empty());
    // After the worker pass, the reported peak is the export response's largest sample, because
    // that build comes last.
    EXPECT_EQ (engine->getImpulsePeak(), *std::max_element (exported.begin(), exported.end()));
}
} // namespace
