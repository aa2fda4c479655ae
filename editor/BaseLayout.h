#pragma once

// The window's layout in its base coordinates (editorsize::baseWidth x
// editorsize::baseHeight), written once for the editor, which places its
// controls by it, and for the artwork program (resources/MakeBackground.cpp),
// which draws the captions, the stereo indicator, the title and the plot's
// well around the same places. Header-only, so that the artwork program
// needs no library.

#include "EditorSizeRules.h"

#include <juce_graphics/juce_graphics.h>

namespace BaseLayout
{
// A rectangle in base coordinates.
struct Box
{
    int x, y, width, height;

    constexpr int right() const noexcept { return x + width; }
    constexpr int bottom() const noexcept { return y + height; }
    juce::Rectangle<int> toRectangle() const { return { x, y, width, height }; }
    juce::Rectangle<float> toFloat() const { return toRectangle().toFloat(); }
};

// The header strip: the stereo switch and the sample-rate read-out at its
// left, the title in its middle (a click on it opens the product page), the
// version at its right.
constexpr Box header { 0, 0, editorsize::baseWidth, 42 };
constexpr Box stereoSwitch { 0, 0, 60, 40 };
constexpr Box sampleRateReadout { 60, 0, 200, 40 };
constexpr Box titleLink { 550, 0, 300, 38 };

// The row above the plot: each side's capture button, clear button and gain
// knob, the swap button between them, the view switch and the export.
constexpr Box targetButton { 32, 74, 140, 38 };
constexpr Box clearTargetButton { 180, 74, 38, 38 };
constexpr Box gainTargetKnob { 226, 74, 38, 38 };
constexpr Box swapButton { 439, 74, 140, 38 };
constexpr Box gainSourceKnob { 754, 74, 38, 38 };
constexpr Box clearSourceButton { 800, 74, 38, 38 };
constexpr Box sourceButton { 846, 74, 140, 38 };
constexpr Box viewModeButton { 1072, 74, 140, 38 };
constexpr Box exportButton { 1228, 74, 140, 38 };

constexpr Box plot { 32, 130, 954, 598 };

// The large knobs of the first six parameters, four in the first row and
// two in the second. A knob draws in the top square of its box; the artwork
// puts its caption just below that square, and the value read-out comes
// below the caption.
constexpr Box knob (int index)
{
    return { 1020 + 90 * (index % 4), 139 + 110 * (index / 4), 60, 70 };
}

constexpr Box valueReadout (int index)
{
    return { 1004 + 90 * (index % 4), 214 + 110 * (index / 4), 90, 26 };
}

constexpr Box outputLevelButton { 1204, 259, 140, 38 };
constexpr Box clippingNotice { 1204, 325, 140, 38 };
constexpr Box mismatchNotice { 1085, 345, 200, 98 };
constexpr Box liveButton { 1085, 460, 200, 54 };
constexpr Box auditionButton { 1085, 550, 200, 54 };
} // namespace BaseLayout
