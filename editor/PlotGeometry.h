#pragma once

// The frequency plot's axes and read-out texts as pure functions: a
// logarithmic frequency axis from 29.28 Hz (column 1) to 22 kHz (column
// W - 1), a level axis with 0 dB at a sixth of the height and 20 dB per sixth,
// and the search for the bin under the pointer. Single precision, as drawn.

#include "SpectrumSize.h"

#include <juce_core/juce_core.h>

namespace PlotGeometry
{
constexpr int spectrumSize = spectral::fftSize;
constexpr int dataBins = spectral::halfSize;
constexpr float lowestDrawnHz = 15.0f;
constexpr float highestDrawnHz = 22000.0f;
// Stands in for a non-finite level in a column's average: the column's point
// then lies far above the top edge.
constexpr float outOfSightDb = 999999.0f;

// Column of a frequency in a plot of the given width.
int frequencyToColumn (float hz, int width);

// y of a level in dB in a plot of the given height.
float levelToRow (float db, int height);

// Rows are kept within -4 H to 5 H before they go into a path. Points beyond
// that lie far out of sight either way, and much larger values overflow the
// software renderer's fixed-point edge tables at large scales.
float limitRow (float y, int height) noexcept;

// 20 log10 (magnitude + 1e-8) in double, stored as float: 0 gives -160 dB.
float magnitudeToLevel (float magnitude);

// The frequency of bin i at a sample rate: i / 16384 * rate in float.
float binFrequency (int bin, int sampleRate);

// Bins from 15 Hz to 22 kHz take part in the curves and the hover search.
bool isDrawnFrequency (float hz) noexcept;

struct BinRange
{
    int first = -1;
    int last = -1; // inclusive; both -1 when no bin is drawn
};
BinRange drawnBinRange (int sampleRate);

struct HoverChoice
{
    int bin = -1;            // -1: none
    float frequency = -1.0f; // of that bin
};

// The drawn bin whose column is nearest to hoverX; on a tie the lowest bin.
HoverChoice chooseHoverBin (int hoverX, int width, int sampleRate);

// The read-out's texts: the frequency truncated to whole Hz, e.g. "1001Hz",
// and a level with one decimal, e.g. "-160.0dB".
juce::String frequencyText (float hz);
juce::String levelText (float db);
} // namespace PlotGeometry
