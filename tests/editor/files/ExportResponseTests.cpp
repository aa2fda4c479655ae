// The impulse response that EXPORT writes, paired with the rate it was
// designed for.

#include "ExportResponse.h"
#include "ManualEngine.h"
#include "ParameterMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace editortest;

namespace
{
// Builds an engine in manual mode with only the normalised IR length and sample-rate parameters
// changed; every other parameter keeps its processor default.
std::unique_ptr<SpectrumMatchEngine> makeEngine (double irLength, double sampleRate)
{
    return makeManualEngine ({ { ParameterIndex::irLength, irLength }, { ParameterIndex::sampleRate, sampleRate } });
}

// 8192 positive, finite values between 0.5 and 1.5, which make a valid target for a design pass.
std::vector<float> gentleSpectrum()
{
    std::vector<float> values (8192);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 1.0f + 0.5f * std::sin ((float) i * 0.001f);
    return values;
}
} // namespace

TEST (ExportResponse, CarriesTheRateItsSamplesWereDesignedFor)
{
    // Each row sets both normalised parameters to the same value, so length and rate step up
    // together; for example, 0.3 gives 2048 samples at 48000 Hz.
    const struct
    {
        double irLength;
        double sampleRate;
        size_t length;
        int rate;
    } cases[] = {
        { 0.0, 0.0, 1024, 44100 }, { 0.3, 0.3, 2048, 48000 }, { 0.6, 0.6, 4096, 88200 }, { 1.0, 1.0, 8192, 96000 }
    };

    for (const auto& c : cases)
    {
        auto engine = makeEngine (c.irLength, c.sampleRate);
        engine->setTargetSpectrum (gentleSpectrum());
        // With no worker thread nothing is designed until a pass is run here.
        engine->runWorkerPass();

        const auto response = buildExportResponse (*engine);
        EXPECT_EQ (response.sampleRate, c.rate);
        ASSERT_EQ (response.samples.size(), c.length);
        // The engine keeps it for the plot's IR view.
        EXPECT_EQ (engine->getExportImpulseResponse(), response.samples);
    }
}

TEST (ExportResponse, NothingWithoutATarget)
{
    // A length of 1.0 would give 8192 samples. Even with nothing to design, the rate still follows
    // its parameter: 0.3 gives 48000.
    auto engine = makeEngine (1.0, 0.3);
    engine->runWorkerPass();

    const auto response = buildExportResponse (*engine);
    EXPECT_TRUE (response.samples.empty());
    EXPECT_EQ (response.sampleRate, 48000);
}
