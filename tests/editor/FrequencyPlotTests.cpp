// The plot painted from a prepared engine: target and source spectra with
// known levels, a valid matching curve, the live spectrum, the impulse
// response; written as PNGs for people to look at and checked at pixels.

#include "FrequencyPlot.h"
#include "ManualEngine.h"
#include "ParameterMapping.h"
#include "PlotGeometry.h"
#include "RenderTestSupport.h"
#include "SpectrumMatchEngine.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace editortest;

namespace
{
constexpr int plotWidth = 954;
constexpr int plotHeight = 598;
constexpr int sampleRate = 48000;

const juce::Colour background = rgb (31, 31, 31);
const juce::Colour targetColour = background.overlaidWith (rgb (53, 126, 194).withAlpha (0.7f));
const juce::Colour sourceColour = background.overlaidWith (rgb (229, 143, 45).withAlpha (0.7f));
const juce::Colour gridColour = background.overlaidWith (juce::Colours::white.withAlpha (0.1f));

// Levels in dB that fall by a fixed slope per octave from a level at 1 kHz.
double targetDb (double hz)
{
    return -30.0 - 3.0 * std::log2 (hz / 1000.0);
}
double sourceDb (double hz)
{
    return -35.0 - 1.5 * std::log2 (hz / 1000.0);
}

// The frequency at the middle of a column of the 954-wide plot: the axis
// runs logarithmically from 29.28 Hz at column 1 to 22 kHz at column 953.
double columnFrequency (int x)
{
    return 29.28 * std::pow (22000.0 / 29.28, (x - 1) / 952.0);
}

std::vector<float> spectrumOf (double (*levelDb) (double))
{
    std::vector<float> values (8192);
    for (int i = 0; i < 8192; ++i)
    {
        const double hz = juce::jmax (1.0, i * (double) sampleRate / 16384.0);
        values[(size_t) i] = (float) std::pow (10.0, levelDb (hz) / 20.0);
    }
    return values;
}

// Light smoothing, no fades, full amount, 0 dB gains, export 8192 samples at
// 48 kHz; then a target and a source with the levels above and one worker
// pass, which builds the curve and the impulse responses.
std::unique_ptr<SpectrumMatchEngine> makePreparedEngine()
{
    auto engine = makeManualEngine ({ { ParameterIndex::smooth, 0.1 } });
    engine->takeHostSampleRate (sampleRate);

    engine->setTargetSpectrum (spectrumOf (targetDb));
    engine->setSourceSpectrum (spectrumOf (sourceDb));
    engine->runWorkerPass();
    return engine;
}

struct PlotFixture : public testing::Test
{
    PlotFixture()
    {
        plot.setEngine (engine.get());
        plot.setBounds (0, 0, plotWidth, plotHeight);
    }

    juce::Image paint (float scale = 1.0f) { return render (plot, juce::Colours::magenta, scale); }

    int rowOf (double db) const { return (int) std::floor (PlotGeometry::levelToRow ((float) db, plotHeight)); }

    // The pixel nearest to the colour within a few rows of y in column x.
    int nearestInColumn (const juce::Image& image, int x, int y, juce::Colour colour) const
    {
        int best = 255;
        for (int dy = -3; dy <= 3; ++dy)
            best = juce::jmin (best, colourDistance (image.getPixelAt (x, y + dy), colour));
        return best;
    }

    std::unique_ptr<SpectrumMatchEngine> engine = makePreparedEngine();
    FrequencyPlot plot;
};
} // namespace

TEST_F (PlotFixture, SpectrumViewShowsTargetSourceAndCurve)
{
    std::vector<float> curve (16384);
    ASSERT_TRUE (engine->copyMatchCurve (curve.data()));

    const auto image = paint();
    saveForViewing (image, "plot-spectrum");

    // Background, a vertical grid line (100 Hz) and a horizontal one (-60 dB)
    // where no curve passes.
    EXPECT_TRUE (pixelIs (image, 700, 450, background, 0));
    EXPECT_TRUE (pixelIs (image, 178, 420, gridColour, 1));
    EXPECT_TRUE (pixelIs (image, 700, 396, gridColour, 1));
    EXPECT_TRUE (pixelIs (image, 177, 420, background, 0));

    // Each side's curve where its level must be, in columns off the grid.
    for (const int x : { 60, 300, 620, 900 })
    {
        EXPECT_LE (nearestInColumn (image, x, rowOf (targetDb (columnFrequency (x))), targetColour), 6) << x;
        EXPECT_LE (nearestInColumn (image, x, rowOf (sourceDb (columnFrequency (x))), sourceColour), 6) << x;
    }

    // The matching curve (target over source, +5 dB at 1 kHz falling 1.5 dB
    // per octave) in its light colour.
    const auto matchDb = targetDb (columnFrequency (620)) - sourceDb (columnFrequency (620));
    EXPECT_GT (image.getPixelAt (620, rowOf (matchDb)).getRed(), 120);

    // The plot is opaque: nothing of the magenta beneath shows anywhere.
    EXPECT_TRUE (pixelIs (image, 0, 0, background, 40));
    EXPECT_TRUE (pixelIs (image, plotWidth - 1, plotHeight - 1, background, 40));
}

TEST_F (PlotFixture, SidesWithoutFramesStayOutOfSight)
{
    engine->clearSpectrum (SpectrumSide::source);
    engine->clearSpectrum (SpectrumSide::target);
    const auto image = paint();
    saveForViewing (image, "plot-empty");

    // Only the grid, labels and the 0 dB line: every other pixel of the
    // middle rows is background.
    for (int x = 200; x < 800; x += 7)
    {
        if (x == 509 || x == 178 || x == 840)
            continue;
        for (const int y : { 20, 150, 250, 350, 450 })
            EXPECT_TRUE (pixelIs (image, x, y, background, 0)) << x << ", " << y;
    }
}

TEST_F (PlotFixture, HoverReadOut)
{
    plot.setHoverX (509);
    const auto image = paint();
    saveForViewing (image, "plot-hover");

    // The box (W - 70, 0, 70, 25 + 15 x 3) darkens the background; the cursor
    // line stands at x = 509.
    const auto box = background.overlaidWith (juce::Colours::black.withAlpha (0.2f));
    EXPECT_TRUE (pixelIs (image, plotWidth - 3, 68, box, 1));
    EXPECT_TRUE (pixelIs (image, plotWidth - 3, 71, background, 0)); // below the three level lines' box
    EXPECT_GT (image.getPixelAt (509, 450).getRed(), background.getRed() + 20);

    // Pointer away: no box.
    plot.setHoverX (-1);
    EXPECT_TRUE (pixelIs (paint(), plotWidth - 3, 68, background, 0));
}

TEST_F (PlotFixture, LiveViewHidesTheOtherCurves)
{
    engine->setNormalisedParameter (ParameterIndex::live, 1.0);

    // A 1 kHz tone fills the live history with one spectrum.
    std::vector<float> tone (16384);
    for (size_t n = 0; n < tone.size(); ++n)
        tone[n] = 0.5f * (float) std::sin (2.0 * 3.141592653589793 * 1000.0 * (double) n / sampleRate);
    juce::AudioBuffer<float> buffer (1, 4096);
    for (int start = 0; start < (int) tone.size(); start += 4096)
    {
        buffer.copyFrom (0, 0, tone.data() + start, 4096);
        engine->processAudio (buffer);
    }
    engine->runWorkerPass();
    ASSERT_EQ (engine->getLiveSpectrumCount(), 1);

    const auto image = paint();
    saveForViewing (image, "plot-live");

    // No target or source where they were drawn before.
    EXPECT_GT (nearestInColumn (image, 300, rowOf (targetDb (columnFrequency (300))), targetColour), 20);
    EXPECT_GT (nearestInColumn (image, 300, rowOf (sourceDb (columnFrequency (300))), sourceColour), 20);

    // The live curve peaks at the tone: its highest point lies in the columns
    // around 1 kHz.
    int topRow = plotHeight, topColumn = -1;
    for (int x = 2; x < plotWidth - 80; ++x)
        for (int y = 0; y < plotHeight - 30; ++y)
            if (image.getPixelAt (x, y).getRed() > 150 && y < topRow)
            {
                topRow = y;
                topColumn = x;
            }
    EXPECT_NEAR (topColumn, 509, 6);
}

TEST_F (PlotFixture, ImpulseResponseView)
{
    const auto response = engine->getExportImpulseResponse();
    ASSERT_EQ (response.size(), 8192u);

    plot.setShowImpulseResponse (true);
    plot.setHoverX (509); // no read-out in this view
    const auto image = paint();
    saveForViewing (image, "plot-impulse-response");

    // The guides at +1 (y 29.9) and -1 (y 568.1) are lighter than the background.
    EXPECT_GT (image.getPixelAt (400, 30).getRed(), background.getRed() + 5);
    EXPECT_GT (image.getPixelAt (400, 568).getRed(), background.getRed() + 5);
    EXPECT_TRUE (pixelIs (image, plotWidth - 3, 10, background, 0));

    // The waveform: a minimum-phase response starts with its largest
    // sample (x = 5, and here above the +1 guide) and decays towards the
    // middle line, y = 299.
    ASSERT_GT (response[0], 0.5f);
    const auto brightestNear = [&image] (int x0, int x1, int y0, int y1)
    {
        int best = 0;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                best = juce::jmax (best, (int) image.getPixelAt (x, y).getRed());
        return best;
    };
    const int firstY = (int) (plotHeight / 2 - plotHeight * response[0] * 0.45);
    EXPECT_GT (brightestNear (3, 7, (firstY + 299) / 2 - 1, (firstY + 299) / 2 + 1), 100) << "the first fall";
    EXPECT_GT (brightestNear (600, 600, 296, 302), 100) << "the tail";
    EXPECT_TRUE (pixelIs (image, 600, 200, background, 0));
}

TEST_F (PlotFixture, RepaintRuleFollowsTheUpdateCounter)
{
    EXPECT_EQ (plot.getLastSeenUpdateCounter(), -1);
    EXPECT_TRUE (plot.needsRepaint());

    paint();
    EXPECT_EQ (plot.getLastSeenUpdateCounter(), engine->getUpdateCounter());
    EXPECT_FALSE (plot.needsRepaint());

    // A change of the engine's data moves its counter.
    engine->swapSpectra();
    EXPECT_TRUE (plot.needsRepaint());
    paint();
    EXPECT_FALSE (plot.needsRepaint());

    // A change of view lowers the recorded counter so that the next tick repaints.
    plot.setShowImpulseResponse (true);
    plot.lowerLastSeenUpdateCounter();
    EXPECT_EQ (plot.getLastSeenUpdateCounter(), engine->getUpdateCounter() - 100);
    EXPECT_TRUE (plot.needsRepaint());
    paint();
    EXPECT_FALSE (plot.needsRepaint());
}

TEST_F (PlotFixture, OutOfSightCurvesAtLargeScales)
{
    // Levels that lie far outside the plot: a side without frames stands some
    // 5 million pixels above it; zero source bins give the source -160 dB and
    // an infinite ratio, which the smoothing spreads over the matching curve
    // (about 880 to 1000 Hz). At four times the size none of it may spill
    // into the visible area: the light matching curve must not reach below
    // -50 dB, where only the source's dip, the grid and labels are drawn.
    auto sourceWithZeros = spectrumOf (sourceDb);
    for (int i = 300; i < 340; ++i)
        sourceWithZeros[(size_t) i] = 0.0f;

    const struct
    {
        const char* name;
        bool withTarget;
        std::vector<float> source;
    } cases[] = {
        { "no-target", false, spectrumOf (sourceDb) },
        { "zero-source-bins", true, sourceWithZeros },
    };

    const float scale = 4.0f;
    for (const auto& c : cases)
    {
        engine->clearSpectrum (SpectrumSide::target);
        if (c.withTarget)
            engine->setTargetSpectrum (spectrumOf (targetDb));
        engine->setSourceSpectrum (c.source);
        engine->runWorkerPass();

        const auto image = paint (scale);
        saveForViewing (image, juce::String ("plot-x4-") + c.name);

        int lightPixels = 0;
        for (int y = (int) (scale * 350.0f); y < (int) (scale * 565.0f); y += 3)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                lightPixels += juce::jmin (p.getRed(), p.getGreen(), p.getBlue()) > 100 ? 1 : 0;
            }
        EXPECT_EQ (lightPixels, 0) << c.name;
    }
}
