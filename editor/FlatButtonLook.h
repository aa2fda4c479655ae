#pragma once

// What FlatButton and FlatToggleButton share: their drawing and the rule that
// a right-button release is not a click.

#include <juce_gui_basics/juce_gui_basics.h>

namespace FlatButtonLook
{
// A rounded fill inset by one pixel and the text in upper case, centred, in
// Open Sans Regular; hovering brightens the fill by 0.15 and the text by 0.3.
void paint (juce::Graphics& g, juce::Component& button, juce::Colour fill, juce::Colour textColour,
            const juce::String& text, int cornerSize, int fontHeight, bool hovered);

// A release with the right button held: the context menus use that button,
// so it must neither click nor toggle.
bool isRightButtonRelease (const juce::MouseEvent& e) noexcept;
} // namespace FlatButtonLook
