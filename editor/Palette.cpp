/*
 * Defines four palette colours from their 8-bit channels; only trackBackground is given partial
 * opacity, 0.66.
 */
#include "Palette.h"

const juce::Colour Palette::dark { (juce::uint8) 23, (juce::uint8) 29, (juce::uint8) 31 };
const juce::Colour Palette::light { (juce::uint8) 240, (juce::uint8) 240, (juce::uint8) 240 };
const juce::Colour Palette::trackBackground =
    juce::Colour ((juce::uint8) 46, (juce::uint8) 73, (juce::uint8) 92).withAlpha (0.66f);
const juce::Colour Palette::accent { (juce::uint8) 103, (juce::uint8) 163, (juce::uint8) 206 };
