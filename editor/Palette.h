#pragma once

// The editor's shared colours and the colour identifiers through which the
// flat buttons find their fills and text.

#include <juce_graphics/juce_graphics.h>

struct Palette
{
    static const juce::Colour dark;            // the flat buttons' default fills
    static const juce::Colour light;           // the flat buttons' default text
    static const juce::Colour trackBackground; // the look-and-feel's slider background
    static const juce::Colour accent;          // the look-and-feel's slider track
};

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
