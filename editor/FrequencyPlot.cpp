#include "FrequencyPlot.h"

#include "Palette.h"
#include "PlotGeometry.h"
#include "SpectrumMatchEngine.h"
#include "SpectrumMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int spectrumSize = PlotGeometry::spectrumSize;

juce::Colour curveColour (int curve)
{
    switch (curve)
    {
        case 0: return Palette::target.withAlpha (0.7f);
        case 1: return Palette::source.withAlpha (0.7f);
        default: return Palette::light.withAlpha (0.8f); // match, live
    }
}

// Points are added in order: the first starts the path, later ones join it.
void addPoint (juce::Path& path, bool isFirst, float x, float y)
{
    if (isFirst)
        path.startNewSubPath (x, y);
    else
        path.lineTo (x, y);
}
} // namespace

FrequencyPlot::FrequencyPlot() : workingArrays ((size_t) (6 * spectrumSize), 0.0f)
{
    setOpaque (true);
}

FrequencyPlot::~FrequencyPlot() = default;

bool FrequencyPlot::needsRepaint() const noexcept
{
    return engine != nullptr && lastSeenUpdateCounter != engine->getUpdateCounter();
}

void FrequencyPlot::setHoverX (int x)
{
    hoverX = x;
    repaint();
}

void FrequencyPlot::mouseMove (const juce::MouseEvent& e)
{
    setHoverX ((int) e.position.x);
}

void FrequencyPlot::mouseExit (const juce::MouseEvent&)
{
    setHoverX (-1);
}

void FrequencyPlot::resized()
{
    repaint();
}

float* FrequencyPlot::curveData (int curve) noexcept
{
    return workingArrays.data() + (size_t) curve * (size_t) spectrumSize;
}

float* FrequencyPlot::unsmoothedData (int side) noexcept
{
    return workingArrays.data() + (size_t) (curveCount + side) * (size_t) spectrumSize;
}

void FrequencyPlot::paint (juce::Graphics& g)
{
    lastSeenUpdateCounter = engine->getUpdateCounter();

    g.setColour (Palette::rgb (31, 31, 31));
    g.fillRect (0, 0, getWidth(), getHeight());

    if (showImpulseResponse)
        paintImpulseResponseView (g);
    else
        paintSpectrumView (g);
}

//==============================================================================
void FrequencyPlot::paintImpulseResponseView (juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const auto w = (float) width;
    const auto h = (float) height;

    // Guides at +1.0 and -1.0.
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.05f * h, w, 1.0f));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.95f * h, w, 1.0f));

    const auto response = engine->getExportImpulseResponse();
    const auto n = (float) response.size();
    const auto middle = (double) (height / 2);

    juce::Path wave;
    bool first = true;
    for (size_t i = 0; i < response.size(); ++i)
    {
        const float x = (float) i / n * (w - 10.0f) + 5.0f;
        const auto y = (float) (middle - (double) (h * response[i]) * 0.45);
        if (! std::isfinite (y))
            continue; // left out: its neighbours are joined by one line

        addPoint (wave, first, x, PlotGeometry::limitRow (y, height));
        first = false;
    }

    g.setColour (Palette::light.withAlpha (0.85f));
    g.strokePath (wave, juce::PathStrokeType (1.0f));
}

//==============================================================================
void FrequencyPlot::paintGridAndLabels (juce::Graphics& g) const
{
    using namespace PlotGeometry;
    const int w = getWidth();
    const int h = getHeight();
    const int q = h / 6;

    g.setColour (juce::Colours::white.withAlpha (0.1f));
    for (const float hz : { 100.0f, 1000.0f, 10000.0f })
        g.fillRect (frequencyToColumn (hz, w), 0, 1, h);
    for (int k = 2; k <= 5; ++k)
        g.fillRect (0, k * q, w, 1);

    // Same colour. The frequency labels sit at the bottom; each level label
    // sits just above its line.
    const int labelY = h - 25;
    g.drawText ("30Hz", 5, labelY, 100, 20, juce::Justification::bottomLeft, false);
    g.drawText ("100Hz", frequencyToColumn (100.0f, w) + 5, labelY, 100, 20, juce::Justification::bottomLeft, false);
    g.drawText ("1KHz", frequencyToColumn (1000.0f, w) + 5, labelY, 100, 20, juce::Justification::bottomLeft, false);
    g.drawText ("10KHz", frequencyToColumn (10000.0f, w) + 5, labelY, 100, 20, juce::Justification::bottomLeft, false);
    g.drawText ("22KHz", w - 105, labelY, 100, 20, juce::Justification::bottomRight, false);

    const char* levelLabels[] = { "0dB", "-20dB", "-40dB", "-60dB", "-80dB" };
    for (int k = 1; k <= 5; ++k)
        g.drawText (levelLabels[k - 1], 5, (int) ((float) (k * h) / 6.0f - 25.0f), 100, 20,
                    juce::Justification::bottomLeft, false);

    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.fillRect (0, q, w, 1); // 0 dB
}

void FrequencyPlot::readCurves (bool live)
{
    if (live)
    {
        engine->averageLiveSpectra (curveData (liveCurve));
        return;
    }

    // Each side's average: its sum times gain / count (one factor for all
    // bins; not finite for a side without frames, and so is every level).
    // The raw sum waits in the side's curve array until the smoother
    // overwrites it.
    for (const int side : { targetCurve, sourceCurve })
    {
        const auto which = side == targetCurve ? SpectrumSide::target : SpectrumSide::source;
        float* raw = curveData (side);
        float* scaled = unsmoothedData (side);
        const int count = engine->copySpectrumSum (which, raw);
        std::fill (scaled, scaled + spectrumSize, 0.0f);
        spectral::addScaled (scaled, raw, engine->getGain (which) / (float) count, spectrumSize);
    }

    engine->smoothSpectrum (unsmoothedData (targetCurve), curveData (targetCurve));
    engine->smoothSpectrum (unsmoothedData (sourceCurve), curveData (sourceCurve));
    engine->copyMatchCurve (curveData (matchCurve)); // all zero without a valid curve: -160 dB
}

void FrequencyPlot::paintSpectrumView (juce::Graphics& g)
{
    using namespace PlotGeometry;
    const int w = getWidth();
    const int h = getHeight();

    paintGridAndLabels (g);

    // Only the curves that are drawn are read and built: the live spectrum
    // while "Live" is on, otherwise the source, the target and the matching
    // curve, in the order they are drawn (each over the one before).
    const int sampleRate = engine->getSampleRate();
    const bool live = engine->isLiveSpectrumOn();
    readCurves (live);

    const int liveOnly[] = { liveCurve };
    const int sidesAndMatch[] = { sourceCurve, targetCurve, matchCurve };
    const int* drawn = live ? liveOnly : sidesAndMatch;
    const int drawnCount = live ? 1 : 3;

    // Bins that fall on the same column are averaged (in dB) into one point
    // per curve. A non-finite level counts as far above the top, so a curve
    // without data stays out of sight.
    juce::Path paths[curveCount];
    float sums[curveCount] = {};
    int columnX = 0;
    int columnBins = 0;
    bool firstColumn = true;

    const auto addColumn = [&]
    {
        for (int k = 0; k < drawnCount; ++k)
            addPoint (paths[drawn[k]], firstColumn, (float) columnX,
                      limitRow (levelToRow (sums[drawn[k]] / (float) columnBins, h), h));
        firstColumn = false;
    };

    const auto range = drawnBinRange (sampleRate);
    for (int i = range.first; i >= 0 && i <= range.last; ++i)
    {
        const int x = frequencyToColumn (binFrequency (i, sampleRate), w);
        if (columnBins > 0 && x != columnX)
        {
            addColumn();
            std::fill (std::begin (sums), std::end (sums), 0.0f);
            columnBins = 0;
        }

        columnX = x;
        ++columnBins;
        for (int k = 0; k < drawnCount; ++k)
        {
            const float level = magnitudeToLevel (curveData (drawn[k])[i]);
            sums[drawn[k]] += std::isfinite (level) ? level : outOfSightDb;
        }
    }
    if (columnBins > 0)
        addColumn();

    for (int k = 0; k < drawnCount; ++k)
    {
        g.setColour (curveColour (drawn[k]));
        g.strokePath (paths[drawn[k]], juce::PathStrokeType (drawn[k] == matchCurve ? 1.1f : 2.0f));
    }

    if (hoverX == -1)
        return;

    const auto choice = chooseHoverBin (hoverX, w, sampleRate);
    if (choice.bin < 0)
        return;

    // The chosen bin's own levels, not its column's average, in the order
    // target, source, match, live; only finite ones get a line.
    int shown[curveCount] = {};
    int lineCount = 0;
    for (const int c : { targetCurve, sourceCurve, matchCurve, liveCurve })
        if ((c == liveCurve) == live && std::isfinite (magnitudeToLevel (curveData (c)[choice.bin])))
            shown[lineCount++] = c;

    g.setColour (juce::Colours::black.withAlpha (0.2f));
    g.fillRect (w - 70, 0, 70, 25 + 15 * lineCount);

    const auto hx = (float) frequencyToColumn (choice.frequency, w);
    g.setColour (Palette::light.withAlpha (0.5f));
    g.drawLine (hx, 0.0f, hx, (float) h, 1.0f);

    g.setColour (Palette::light.withAlpha (0.8f));
    g.drawText (frequencyText (choice.frequency), w - 155, 5, 150, 20, juce::Justification::topRight, false);

    for (int line = 0; line < lineCount; ++line)
    {
        const int c = shown[line];
        g.setColour (curveColour (c));
        g.drawText (levelText (magnitudeToLevel (curveData (c)[choice.bin])), w - 155, 20 + 15 * line, 150, 20,
                    juce::Justification::topRight, false);
    }
}
