#include "PluginState.h"

#include "XmlPrecheck.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>

namespace PluginState
{
namespace
{
// The framework's framing: magic number, text length, the text, a zero byte.
constexpr int framingHeaderSize = 8;

// Significant digits of a number's exponent: any more and the value is 0 or
// not finite anyway.
constexpr int maximumExponentDigits = 4;

void appendSpectrum (juce::XmlElement& root, const char* tag, const SpectrumSum& sum)
{
    jassert (sum.values.size() == static_cast<size_t> (spectrumValues));

    auto* element = root.createNewChildElement (tag);
    element->addTextElement (juce::Base64::toBase64 (sum.values.data(), static_cast<size_t> (spectrumBytes)));
    element->setAttribute (countAttribute, sum.count);
}

// Reads the first element with the tag, then removes every element with it,
// so that no copy can reach the parameter tree.
std::optional<SpectrumSum> takeSpectrum (juce::XmlElement& root, const char* tag)
{
    std::optional<SpectrumSum> result;

    if (const auto* first = root.getChildByName (tag))
        result = readSpectrum (*first);

    for (auto* child = root.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();

        if (child->hasTagName (tag))
            root.removeChildElement (child, true);

        child = next;
    }

    return result;
}

// The framework keeps an attribute written twice as two properties of the
// same name; reads take the first, a save keeps the last. Only the last is
// kept here (removing a property removes its first occurrence), so that what
// is restored is what the next save writes.
void removeRepeatedProperties (juce::ValueTree tree)
{
    std::map<juce::String, int> occurrences;

    for (int i = 0; i < tree.getNumProperties(); ++i)
        ++occurrences[tree.getPropertyName (i).toString()];

    for (const auto& [name, count] : occurrences)
        for (int k = 1; k < count; ++k)
            tree.removeProperty (juce::Identifier (name), nullptr);

    for (auto child : tree)
        removeRepeatedProperties (child);
}

bool isDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}
} // namespace

juce::MemoryBlock write (const juce::ValueTree& parameterState, const SpectrumSum& target, const SpectrumSum& source)
{
    auto xml = parameterState.createXml();
    jassert (xml != nullptr);

    appendSpectrum (*xml, targetTag, target);
    appendSpectrum (*xml, sourceTag, source);

    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (*xml, bytes);
    return bytes;
}

Contents read (const void* data, int sizeInBytes, const juce::Identifier& parameterTreeType)
{
    Contents contents;

    if (data == nullptr || sizeInBytes <= framingHeaderSize)
        return contents;

    // The framework parses as many bytes as the header names, at most those
    // there are: that text, not the whole block, must pass the check, or a
    // length that cuts a character in two would hand the parser a sequence
    // it steps past the end of.
    const auto namedLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (namedLength <= 0)
        return contents;

    const auto* text = static_cast<const char*> (data) + framingHeaderSize;
    const auto textLength = std::min (sizeInBytes - framingHeaderSize, namedLength);

    if (! xmlTextIsSafeToParse (text, static_cast<size_t> (textLength), maximumTags))
        return contents;

    auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        return contents;

    contents.target = takeSpectrum (*xml, targetTag);
    contents.source = takeSpectrum (*xml, sourceTag);

    if (xml->hasTagName (parameterTreeType.toString()))
        contents.parameters = std::move (xml);

    return contents;
}

std::optional<SpectrumSum> readSpectrum (const juce::XmlElement& element)
{
    int count = 1;

    if (element.hasAttribute (countAttribute))
    {
        const auto parsed = parseBlockCount (element.getStringAttribute (countAttribute));

        if (! parsed)
            return std::nullopt;

        count = *parsed;
    }

    // Decoded into a buffer of its own: a text that is too short or too long
    // must not leave a sum made of old and new bytes.
    juce::MemoryBlock decoded;
    bool valid = false;
    {
        juce::MemoryOutputStream out (decoded, false);
        valid = juce::Base64::convertFromBase64 (out, element.getAllSubText());
    }

    if (! valid || decoded.getSize() != static_cast<size_t> (spectrumBytes))
        return std::nullopt;

    SpectrumSum sum;
    sum.values.resize (static_cast<size_t> (spectrumValues));
    std::memcpy (sum.values.data(), decoded.getData(), static_cast<size_t> (spectrumBytes));
    sum.count = count;

    for (const float v : sum.values)
        if (! std::isfinite (v) || v < 0.0f)
            return std::nullopt;

    return sum;
}

std::optional<int> parseBlockCount (const juce::String& text)
{
    if (text.isEmpty())
        return std::nullopt;

    long long value = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (! isDigit (c))
            return std::nullopt;

        value = value * 10 + (c - '0');

        if (value > INT_MAX)
            return std::nullopt;
    }

    return static_cast<int> (value);
}

std::optional<double> parseFiniteNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    auto skipDigits = [&p]
    {
        int digits = 0;

        while (isDigit (*p))
        {
            ++p;
            ++digits;
        }

        return digits;
    };

    if (*p == '+' || *p == '-')
        ++p;

    int mantissaDigits = skipDigits();

    if (*p == '.')
    {
        ++p;
        mantissaDigits += skipDigits();
    }

    if (mantissaDigits == 0)
        return std::nullopt;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        int leadingZeros = 0;

        while (*p == '0')
        {
            ++p;
            ++leadingZeros;
        }

        const int exponentDigits = skipDigits();

        // The framework reads the exponent into an int without a bound; a
        // longer one would overflow it.
        if (leadingZeros + exponentDigits == 0 || exponentDigits > maximumExponentDigits)
            return std::nullopt;
    }

    if (! p.isEmpty())
        return std::nullopt;

    const double value = trimmed.getDoubleValue();

    if (! std::isfinite (value))
        return std::nullopt;

    return value;
}

void completeParameterValues (juce::ValueTree& parameters,
                              const juce::StringArray& parameterIDs,
                              const std::function<float (const juce::String& id)>& currentValueOf)
{
    static const juce::Identifier idProperty ("id");
    static const juce::Identifier valueProperty ("value");
    static const juce::Identifier parameterType ("PARAM");

    removeRepeatedProperties (parameters);

    juce::StringArray present;

    for (auto child : parameters)
    {
        const auto id = child.getProperty (idProperty).toString();

        if (! child.hasProperty (idProperty) || ! parameterIDs.contains (id))
            continue;

        present.addIfNotAlreadyThere (id);

        const auto value = child.hasProperty (valueProperty)
                               ? parseFiniteNumber (child.getProperty (valueProperty).toString())
                               : std::nullopt;

        child.setProperty (valueProperty, value ? juce::jlimit (0.0, 1.0, *value)
                                                : static_cast<double> (currentValueOf (id)),
                           nullptr);
    }

    for (const auto& id : parameterIDs)
    {
        if (present.contains (id))
            continue;

        juce::ValueTree child (parameterType);
        child.setProperty (idProperty, id, nullptr);
        child.setProperty (valueProperty, static_cast<double> (currentValueOf (id)), nullptr);
        parameters.appendChild (child, nullptr);
    }
}
} // namespace PluginState
