/*
 * Paints only while the toggle is off: a 60% opaque light veil over the button's whole bounds.
 */
#include "StereoButton.h"

StereoButton::StereoButton() = default;

StereoButton::~StereoButton() = default;

void StereoButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (getToggleState())
        return;

    g.setColour (juce::Colour ((juce::uint8) 240, (juce::uint8) 240, (juce::uint8) 240).withAlpha (0.6f));
    g.fillRect (0, 0, getWidth(), getHeight());
}
