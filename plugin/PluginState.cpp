#include "PluginState.h"

#include "StateBase64.h"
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

// A spectrum element's start tag as the framework writes an element with
// the count attribute; its Base64 text follows unescaped (it needs none).
juce::String spectrumStartTag (const char* tag, const SpectrumSum& sum)
{
    jassert (sum.values.size() == static_cast<size_t> (spectrumValues));
    return "<" + juce::String (tag) + " " + countAttribute + "=\"" + juce::String (sum.count) + "\">";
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
    // The bytes copyXmlToBinary gives for the parameter tree's XML with both
    // spectrum elements appended. The framework frames and writes the tree
    // alone; the spectrum elements (nearly all of the bytes) go in before the
    // root element's end, as the framework would have written them there.
    auto xml = parameterState.createXml();
    jassert (xml != nullptr);

    juce::MemoryBlock framedTree;
    juce::AudioProcessor::copyXmlToBinary (*xml, framedTree);

    // Without children the root ends in "/>"; with them, in its end tag.
    const bool hasChildren = xml->getFirstChildElement() != nullptr;
    const auto endTag = "</" + xml->getTagName() + ">";
    const auto rootEnd = hasChildren ? endTag : juce::String ("/>");
    const auto rootEndBytes = rootEnd.getNumBytesAsUTF8();
    const auto endTagBytes = endTag.getNumBytesAsUTF8();

    // Everything before the root's end (the zero byte follows it).
    jassert (framedTree.getSize() > framingHeaderSize + rootEndBytes);
    const auto head = framedTree.getSize() - 1 - rootEndBytes;
    jassert (std::memcmp (static_cast<const char*> (framedTree.getData()) + head, rootEnd.toRawUTF8(), rootEndBytes)
             == 0);

    const juce::String starts[] = { spectrumStartTag (targetTag, target), spectrumStartTag (sourceTag, source) };
    const juce::String ends[] = { "</" + juce::String (targetTag) + ">", "</" + juce::String (sourceTag) + ">" };
    const SpectrumSum* sums[] = { &target, &source };
    constexpr auto textLength = StateBase64::encodedLength (static_cast<size_t> (spectrumBytes));

    auto size = head + (hasChildren ? 0 : 1) + endTagBytes + 1;

    for (int side = 0; side < 2; ++side)
        size += starts[side].getNumBytesAsUTF8() + textLength + ends[side].getNumBytesAsUTF8();

    juce::MemoryBlock bytes (size);
    auto* p = static_cast<char*> (bytes.getData());
    auto put = [&p] (const void* data, size_t count)
    {
        std::memcpy (p, data, count);
        p += count;
    };

    put (framedTree.getData(), head);

    if (! hasChildren)
        put (">", 1);

    for (int side = 0; side < 2; ++side)
    {
        put (starts[side].toRawUTF8(), starts[side].getNumBytesAsUTF8());
        StateBase64::encode (sums[side]->values.data(), static_cast<size_t> (spectrumBytes), p);
        p += textLength;
        put (ends[side].toRawUTF8(), ends[side].getNumBytesAsUTF8());
    }

    put (endTag.toRawUTF8(), endTagBytes);
    put ("", 1);
    jassert (p == static_cast<char*> (bytes.getData()) + bytes.getSize());

    // The framing's length field: the text without its zero byte.
    static_cast<juce::uint32*> (bytes.getData())[1] =
        juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (bytes.getSize() - framingHeaderSize - 1));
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

    // Decoded straight into a sum of its own: a text that is too short or too
    // long leaves nothing behind.
    SpectrumSum sum;
    sum.values.resize (static_cast<size_t> (spectrumValues));

    if (! StateBase64::decodeExactly (element.getAllSubText(), sum.values.data(), static_cast<size_t> (spectrumBytes)))
        return std::nullopt;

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

void completeParameterValues (juce::ValueTree& parameters, const juce::StringArray& parameterIDs,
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

        child.setProperty (valueProperty,
                           value ? juce::jlimit (0.0, 1.0, *value) : static_cast<double> (currentValueOf (id)),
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
