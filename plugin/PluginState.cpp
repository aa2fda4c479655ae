#include "PluginState.h"

#include "XmlPrecheck.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace PluginState
{
namespace
{
// The framework's framing: magic number, text length, the text, a zero byte.
constexpr int framingHeaderSize = 8;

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

    const auto* text = static_cast<const char*> (data) + framingHeaderSize;

    if (! xmlTextIsSafeToParse (text, static_cast<size_t> (sizeInBytes - framingHeaderSize), maximumTags))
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

        if (skipDigits() == 0)
            return std::nullopt;
    }

    if (! p.isEmpty())
        return std::nullopt;

    const double value = trimmed.getDoubleValue();

    if (! std::isfinite (value))
        return std::nullopt;

    return value;
}

void completeParameterValues (juce::XmlElement& parameters,
                              const juce::StringArray& parameterIDs,
                              const std::function<float (const juce::String& id)>& currentValueOf)
{
    static const juce::Identifier idAttribute ("id");
    static const juce::Identifier valueAttribute ("value");

    juce::StringArray present;

    for (auto* child : parameters.getChildIterator())
    {
        const auto id = child->getStringAttribute (idAttribute);

        if (! child->hasAttribute (idAttribute.toString()) || ! parameterIDs.contains (id))
            continue;

        present.addIfNotAlreadyThere (id);

        const auto value = child->hasAttribute (valueAttribute.toString())
                               ? parseFiniteNumber (child->getStringAttribute (valueAttribute))
                               : std::nullopt;

        child->setAttribute (valueAttribute, value ? juce::jlimit (0.0, 1.0, *value)
                                                   : static_cast<double> (currentValueOf (id)));
    }

    for (const auto& id : parameterIDs)
    {
        if (present.contains (id))
            continue;

        auto* child = parameters.createNewChildElement ("PARAM");
        child->setAttribute (idAttribute, id);
        child->setAttribute (valueAttribute, static_cast<double> (currentValueOf (id)));
    }
}
} // namespace PluginState
