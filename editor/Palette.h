#pragma once

// The colours that the editor and its artwork program share, and the colour
// identifiers through which the flat buttons find their fills and text.
// Header-only, so that resources/MakeBackground.cpp uses it without the
// editor's library.

#include <juce_graphics/juce_graphics.h>

namespace Palette
{
// An opaque colour from its 8-bit channels.
inline juce::Colour rgb (int r, int g, int b)
{
    return juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b);
}

// The flat buttons' default fills.
inline const juce::Colour dark = rgb (23, 29, 31);
// The flat buttons' default text, the match and live curves and the
// artwork's header strip.
inline const juce::Colour light = rgb (240, 240, 240);
// The look-and-feel's slider background and track.
inline const juce::Colour trackBackground = rgb (46, 73, 92).withAlpha (0.66f);
inline const juce::Colour accent = rgb (103, 163, 206);
// Each side's capture button and curve.
inline const juce::Colour target = rgb (53, 126, 194);
inline const juce::Colour source = rgb (229, 143, 45);
} // namespace Palette

// Looked up on the button itself, then on its look-and-feel (never inherited
// from parent components).
namespace FlatColourIds
{
enum : int
{
    onColourId = 0x200001,  // fill of a FlatButton, and of a FlatToggleButton while on
    offColourId = 0x200002, // fill of a FlatToggleButton while off
    textColourId = 0x200003 // text of both
};
}
