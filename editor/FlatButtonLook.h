#pragma once

// The drawing that FlatButton and FlatToggleButton share.

#include <juce_gui_basics/juce_gui_basics.h>

namespace FlatButtonLook
{
// A rounded fill inset by one pixel and the text in upper case, centred, in
// Open Sans Regular; hovering brightens the fill by 0.15 and the text by 0.3.
void paint (juce::Graphics& g, juce::Component& button, juce::Colour fill, juce::Colour textColour,
            const juce::String& text, int cornerSize, int fontHeight, bool hovered);
} // namespace FlatButtonLook
