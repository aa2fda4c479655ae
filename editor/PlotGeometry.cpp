/*
 * Computes the plot's axes in single precision. Columns come from a log10 scale, rows from a
 * linear dB scale, and the hover search compares each drawn bin's column with the pointer's
 * column.
 */
#include "PlotGeometry.h"

#include <algorithm>
#include <cmath>

namespace PlotGeometry
{
int frequencyToColumn (float hz, int width)
{
    const float axisLog = std::log10 (22000.0f);
    // a is 29.28 Hz's fraction of the log axis, so 29.28 Hz maps to column 1 and 22000 Hz to 1 +
    // span, i.e. column W - 1.
    const float a = std::log10 (29.28f) / axisLog;
    const float b = 1.0f - a;
    const auto span = (float) (width - 2);
    return (int) std::roundf ((std::log10 (hz) / axisLog - a) / b * span + 1.0f);
}

float levelToRow (float db, int height)
{
    // The integer division keeps 0 dB on a whole row: a height of 300 puts 0 dB at row 50 and -20
    // dB at row 100.
    const auto q = (float) (height / 6);
    return q - (db / 120.0f) * (float) height;
}

float limitRow (float y, int height) noexcept
{
    const auto h = (float) height;
    return std::clamp (y, -4.0f * h, 5.0f * h);
}

float magnitudeToLevel (float magnitude)
{
    // The 1e-8 keeps the logarithm finite for a magnitude of zero.
    return (float) (20.0 * std::log10 ((double) magnitude + 1e-8));
}

float binFrequency (int bin, int sampleRate)
{
    return (float) bin / (float) spectrumSize * (float) sampleRate;
}

bool isDrawnFrequency (float hz) noexcept
{
    return ! (hz < lowestDrawnHz || hz > highestDrawnHz);
}

BinRange drawnBinRange (int sampleRate)
{
    BinRange range;
    for (int i = 0; i < dataBins; ++i)
    {
        if (! isDrawnFrequency (binFrequency (i, sampleRate)))
            continue;
        if (range.first < 0)
            range.first = i;
        range.last = i;
    }
    return range;
}

HoverChoice chooseHoverBin (int hoverX, int width, int sampleRate)
{
    HoverChoice choice;
    int best = 1000000000;
    const auto range = drawnBinRange (sampleRate);

    // The i >= 0 test ends the loop at once when no bin is drawn (first is -1).
    for (int i = range.first; i >= 0 && i <= range.last; ++i)
    {
        const float hz = binFrequency (i, sampleRate);
        const int distance = std::abs (frequencyToColumn (hz, width) - hoverX);
        // The strict comparison keeps the earlier, lower bin on a tie.
        if (distance < best)
        {
            best = distance;
            choice.bin = i;
            choice.frequency = hz;
        }
    }
    return choice;
}

juce::String frequencyText (float hz)
{
    return juce::String ((int) hz) + "Hz";
}

juce::String levelText (float db)
{
    return juce::String (db, 1) + "dB";
}
} // namespace PlotGeometry
