#pragma once

// Display text of a parameter value, for the host and the editor's read-outs.

#include <juce_core/juce_core.h>

#include <functional>

// Text of a normalised value (0 to 1) of the parameter with the given index:
// percent, Hz, kHz, samples, a sample rate, dB or a word for a switch.
// Stateless; callable on any thread. An unknown index gives an empty text.
juce::String parameterValueToText (float normalisedValue, int index);

// The string-from-value function of a parameter: its text cut to at most
// maximumLength characters (empty for a length of 0 or less).
std::function<juce::String (float, int)> makeStringFromValueFunction (int index);
