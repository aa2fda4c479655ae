#pragma once

// The plug-in state: the parameter tree as XML with the two spectrum sums
// ("TargetFrequencyResponse", "SourceFrequencyResponse") appended, each the
// Base64 text of its 16384 floats with its frame count in "blocksProcessed",
// framed by the framework's XML-to-bytes wrapper. Reading validates every
// piece; whatever does not pass is left out, never half taken.

#include "SpectrumSize.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace PluginState
{
inline constexpr int spectrumValues = spectral::fftSize;
inline constexpr int spectrumBytes = spectrumValues * static_cast<int> (sizeof (float));
inline constexpr const char* targetTag = "TargetFrequencyResponse";
inline constexpr const char* sourceTag = "SourceFrequencyResponse";
inline constexpr const char* countAttribute = "blocksProcessed";
// Our states hold fewer than twenty tags; see xmlTextIsSafeToParse.
inline constexpr int maximumTags = 256;

struct SpectrumSum
{
    std::vector<float> values; // spectrumValues
    int count = 0;
};

// The state bytes: parameterState's XML with both spectra appended.
juce::MemoryBlock write (const juce::ValueTree& parameterState, const SpectrumSum& target, const SpectrumSum& source);

struct Contents
{
    // The root element, without any spectrum element, when it carries the
    // parameter tree's type (compared ignoring case); null otherwise.
    std::unique_ptr<juce::XmlElement> parameters;
    // A side is present only when its first element passed every check.
    std::optional<SpectrumSum> target;
    std::optional<SpectrumSum> source;
};

// Reads state bytes. Bytes that are not the framework's framing of XML, or
// whose XML the framework's parser should not be given, yield nothing.
Contents read (const void* data, int sizeInBytes, const juce::Identifier& parameterTreeType);

// A spectrum element's sum and count, when its text is valid Base64 of
// exactly 65536 bytes holding 16384 finite, non-negative floats and its
// count is valid (a missing count means 1).
std::optional<SpectrumSum> readSpectrum (const juce::XmlElement& element);

// "blocksProcessed": decimal digits only, 0 to 2147483647.
std::optional<int> parseBlockCount (const juce::String& text);

// A decimal number ([+-] digits [. digits] [e [+-] digits], blanks around
// allowed) whose value is finite and whose exponent has at most four digits
// after its leading zeros; nothing for anything else.
std::optional<double> parseFiniteNumber (const juce::String& text);

// Prepares the parameter tree built from a restored state, child by child as
// the framework's parameter tree will read it (by the "id" property). A
// property repeated within a node is first reduced to its last occurrence,
// the one a save would keep. For every child whose "id" names one
// of parameterIDs: a finite "value" is limited to 0 to 1; a missing or
// non-finite one is replaced by the parameter's present value
// (currentValueOf), so that the parameter keeps it. A parameter without any
// child gets one with its present value: the framework would otherwise save
// it without a value, and the next restore would reset it to its default.
void completeParameterValues (juce::ValueTree& parameters, const juce::StringArray& parameterIDs,
                              const std::function<float (const juce::String& id)>& currentValueOf);
} // namespace PluginState
