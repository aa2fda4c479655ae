// The plot's axes, bin range, hover search and read-out texts, checked
// against values worked out by hand for the editor's 954 x 598 plot.

#include "PlotGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace PlotGeometry;

namespace
{
constexpr int plotWidth = 954;
constexpr int plotHeight = 598;
} // namespace

// Columns follow the logarithm of frequency: at width 954 each decade spans 331 columns (100 Hz at
// 178, 1000 Hz at 509, 10 kHz at 840). Frequencies below the left edge give negative columns, and
// 22 kHz lands on the last column, width − 1.
TEST (PlotGeometry, FrequencyToColumn)
{
    const struct
    {
        float hz;
        int width, column;
    } cases[] = {
        { 100.0f, plotWidth, 178 },
        { 1000.0f, plotWidth, 509 },
        { 10000.0f, plotWidth, 840 },
        { 29.28f, plotWidth, 1 },
        { 22000.0f, plotWidth, 953 },
        { 15.0f, plotWidth, -95 },
        { 17.578125f, plotWidth, -72 },
        { 29.296875f, plotWidth, 1 }, // bins 6 and 10 at 48 kHz
        { 29.28f, 400, 1 },
        { 22000.0f, 400, 399 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (frequencyToColumn (c.hz, c.width), c.column) << c.hz << " Hz, width " << c.width;
}

// The zero row is truncated but the step is not. 598 / 6 = 99 puts 0 dB at row 99, yet −20 dB sits
// at 99 + 99.667 = 198.667, so each 20 dB adds the exact sixth.
TEST (PlotGeometry, LevelToRow)
{
    // 0 dB at H / 6 (integer division), 20 dB per sixth of the height.
    const struct
    {
        float db, row;
    } cases[] = {
        { 0.0f, 99.0f },         { -20.0f, 198.66667f },  { 20.0f, -0.666667f },
        { -100.0f, 597.33333f }, { -160.0f, 896.33333f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (levelToRow (c.db, plotHeight), c.row, 1e-3f) << c.db << " dB";
}

TEST (PlotGeometry, RowsAreLimitedToABandAroundThePlot)
{
    // The height is cast to float because the band edges −4h and 5h (−2392 and 2990) are compared
    // for exact equality.
    const float h = (float) plotHeight;
    // outOfSightDb maps beyond the top of the band, so it is held at −4h rather than left far off
    // the plot.
    EXPECT_EQ (limitRow (levelToRow (outOfSightDb, plotHeight), plotHeight), -4.0f * h);
    EXPECT_EQ (limitRow (1e30f, plotHeight), 5.0f * h);
    EXPECT_EQ (limitRow (-1e30f, plotHeight), -4.0f * h);
    for (const float y : { -2000.0f, -1.0f, 0.0f, 99.0f, 597.5f, 2900.0f })
        EXPECT_EQ (limitRow (y, plotHeight), y) << "visible or near rows are unchanged";
}

TEST (PlotGeometry, MagnitudeToLevel)
{
    // Magnitudes are read as amplitude decibels: 0.1 gives −20 dB and 10 gives +20 dB. Zero is
    // floored at −160 dB, while infinity, NaN and negative magnitudes are not caught.
    EXPECT_NEAR (magnitudeToLevel (0.0f), -160.0f, 1e-4f);
    EXPECT_NEAR (magnitudeToLevel (1.0f), 0.0f, 1e-5f);
    EXPECT_NEAR (magnitudeToLevel (0.1f), -20.0f, 1e-4f);
    EXPECT_NEAR (magnitudeToLevel (10.0f), 20.0f, 1e-4f);
    EXPECT_FALSE (std::isfinite (magnitudeToLevel (std::numeric_limits<float>::infinity())));
    EXPECT_TRUE (std::isnan (magnitudeToLevel (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE (std::isnan (magnitudeToLevel (-1.0f)));
}

TEST (PlotGeometry, DrawnBinRange)
{
    // Bins from 15 Hz to 22 kHz: f = i / 16384 * rate.
    const struct
    {
        int rate, first, last;
    } cases[] = {
        { 44100, 6, 8173 },
        { 48000, 6, 7509 },
        { 88200, 3, 4086 },
        { 96000, 3, 3754 },
    };

    for (const auto& c : cases)
    {
        const auto range = drawnBinRange (c.rate);
        EXPECT_EQ (range.first, c.first) << c.rate;
        EXPECT_EQ (range.last, c.last) << c.rate;
        EXPECT_LT (binFrequency (c.first - 1, c.rate), 15.0f);
        EXPECT_GT (binFrequency (c.last + 1, c.rate), 22000.0f);
    }
    // At 48 kHz a bin is 48000 / 16384 = 2.9296875 Hz, a value exact in float. Bin 7509 is
    // 21999.02 Hz and bin 7510 would be 22001.95 Hz, beyond the range.
    EXPECT_EQ (binFrequency (7509, 48000), 21999.0234375f);
    EXPECT_EQ (binFrequency (6, 48000), 17.578125f);
}

TEST (PlotGeometry, HoverBinAndItsTexts)
{
    // The frequency line truncates rather than rounds: bin 342 is 1001.95 Hz and reads "1001Hz".
    // The last column holds bins 7484 to 7509, and a hover past the width picks the same bin as
    // column 953.
    const struct
    {
        int hoverX, rate, bin;
        const char* frequencyLine;
        int cursorColumn;
    } cases[] = {
        { 509, 48000, 342, "1001Hz", 509 },   // 1001.953125 Hz
        { 21, 48000, 11, "32Hz", 15 },        // bins 11 (column 15) and 12 (column 27) tie: the lower wins
        { 0, 48000, 10, "29Hz", 1 },          // nearest to the left edge
        { 953, 48000, 7484, "21925Hz", 953 }, // the first of the 26 bins of the last column
        { 2000, 48000, 7484, "21925Hz", 953 }, { 509, 44100, 372, "1001Hz", 509 }, // 1001.2939 Hz
    };

    for (const auto& c : cases)
    {
        const auto choice = chooseHoverBin (c.hoverX, plotWidth, c.rate);
        EXPECT_EQ (choice.bin, c.bin) << "x " << c.hoverX << " at " << c.rate;
        EXPECT_EQ (choice.frequency, binFrequency (c.bin, c.rate));
        EXPECT_EQ (frequencyText (choice.frequency), c.frequencyLine);
        // The cursor goes to the chosen bin's column, not to the pointer's position, so a hover at
        // x 21 draws the cursor at column 15.
        EXPECT_EQ (frequencyToColumn (choice.frequency, plotWidth), c.cursorColumn);
    }
}

TEST (PlotGeometry, LevelTexts)
{
    // Levels are shown with one decimal and a "dB" suffix, so −20.04 reads "−20.0dB" and 3.26
    // reads "3.3dB".
    EXPECT_EQ (levelText (-160.0f), "-160.0dB");
    EXPECT_EQ (levelText (magnitudeToLevel (0.0f)), "-160.0dB");
    EXPECT_EQ (levelText (-20.04f), "-20.0dB");
    EXPECT_EQ (levelText (3.26f), "3.3dB");
    EXPECT_EQ (levelText (0.0f), "0.0dB");
    EXPECT_EQ (frequencyText (21999.0234375f), "21999Hz");
}
