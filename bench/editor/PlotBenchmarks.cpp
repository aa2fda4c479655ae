// One paint of the frequency plot with the framework's software renderer,
// into an image at the editor's base size (954 x 598) and at twice that
// (1908 x 1196, the plot scaled as the editor scales it). The spectrum view is
// the costly one: every paint copies and smooths both sides (16384 bins
// each), averages the live history and turns up to 8192 bins into four paths.
// Measured at "Smooth" 1.0 (the widest smoothing) with every curve present and
// the hover read-out shown; "live" 1 draws the live spectrum instead of the
// other three curves.

#include "FrequencyPlot.h"
#include "ParameterMapping.h"
#include "SpectrumMatchEngine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int plotWidth = 954;
constexpr int plotHeight = 598;

std::vector<float> spectrum (float slopeDbPerOctave, float rippleDb)
{
    std::vector<float> values (8192);
    for (int i = 0; i < 8192; ++i)
    {
        const float octaves = std::log2 (std::max (1.0f, (float) i) * 48000.0f / 16384.0f / 1000.0f);
        const float db = -30.0f + slopeDbPerOctave * octaves + rippleDb * std::sin ((float) i / 37.0f);
        values[(size_t) i] = std::pow (10.0f, db / 20.0f);
    }
    return values;
}

// Target and source captured, a valid curve, "Smooth" at 1.0; with "Live"
// on, a full history of 16 spectra of noise (the engine clears the history
// whenever "Live" changes, so with it off the history is empty).
std::unique_ptr<SpectrumMatchEngine> makeEngine (bool liveOn)
{
    auto engine = std::make_unique<SpectrumMatchEngine> (SpectrumMatchEngine::WorkerMode::manual);
    for (int i = 0; i < ParameterIndex::count; ++i)
        engine->setNormalisedParameter (i, parameterDefaults[(size_t) i]);
    engine->setNormalisedParameter (ParameterIndex::smooth, 1.0);
    engine->setNormalisedParameter (ParameterIndex::live, liveOn ? 1.0 : 0.0);

    engine->setTargetSpectrum (spectrum (-3.0f, 2.0f));
    engine->setSourceSpectrum (spectrum (-1.5f, 3.0f));
    engine->runWorkerPass();

    if (liveOn)
    {
        juce::Random random (7);
        juce::AudioBuffer<float> buffer (1, SpectrumMatchEngine::hopSize);
        for (int frame = 0; frame < 8 + SpectrumMatchEngine::maxLiveSpectra * 2; ++frame)
        {
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                buffer.setSample (0, n, random.nextFloat() - 0.5f);
            engine->processAudio (buffer);
            engine->runWorkerPass();
        }
    }
    return engine;
}

// Arguments: scale (1 or 2), live (0 or 1).
void BM_PlotPaintSpectrum (benchmark::State& state)
{
    const int scale = (int) state.range (0);
    const bool liveOn = state.range (1) != 0;

    auto engine = makeEngine (liveOn);
    if (liveOn && engine->getLiveSpectrumCount() != SpectrumMatchEngine::maxLiveSpectra)
        state.SkipWithError ("the live history is not full");

    FrequencyPlot plot;
    plot.setEngine (engine.get());
    plot.setBounds (0, 0, plotWidth, plotHeight);
    plot.setHoverX (509);

    juce::Image image (juce::Image::RGB, plotWidth * scale, plotHeight * scale, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        plot.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_PlotPaintSpectrum)
    ->ArgNames ({ "scale", "live" })
    ->Args ({ 1, 0 })
    ->Args ({ 2, 0 })
    ->Args ({ 1, 1 })
    ->Args ({ 2, 1 })
    ->Unit (benchmark::kMillisecond);

void BM_PlotPaintImpulseResponse (benchmark::State& state)
{
    const int scale = (int) state.range (0);
    auto engine = makeEngine (false);
    FrequencyPlot plot;
    plot.setEngine (engine.get());
    plot.setBounds (0, 0, plotWidth, plotHeight);
    plot.setShowImpulseResponse (true);

    juce::Image image (juce::Image::RGB, plotWidth * scale, plotHeight * scale, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        plot.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_PlotPaintImpulseResponse)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
} // namespace

// The calling thread becomes the message thread, as in the editor.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
