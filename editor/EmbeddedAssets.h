#pragma once

// The assets compiled into the module: the background artwork and the two
// Open Sans faces. Nothing is read from disk.

#include <juce_graphics/juce_graphics.h>

namespace EmbeddedAssets
{
// New typefaces made from the embedded font data.
juce::Typeface::Ptr makeRegularTypeface();
juce::Typeface::Ptr makeSemiBoldTypeface();

// The background artwork decoded afresh (2800 x 1520, twice the base size).
juce::Image decodeBackground();
} // namespace EmbeddedAssets
