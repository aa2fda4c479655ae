/*
 * Checks the plug-in's own Base64 code against the framework's Base64, which serves as the
 * reference. Encoding must produce the framework's text for every byte value, for random data and
 * for each length from 0 to 7 bytes. Decoding must succeed exactly where the framework's decoder
 * does, and give the same bytes, but only when the caller's size equals the decoded size. A round
 * trip at the spectrum's size closes the checks.
 */
#include "StateBase64.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace
{
std::vector<unsigned char> randomBytes (std::size_t size, unsigned seed)
{
    std::mt19937 random (seed);
    std::vector<unsigned char> bytes (size);

    for (auto& b : bytes)
        b = static_cast<unsigned char> (random() & 0xff);

    return bytes;
}

juce::String encoded (const std::vector<unsigned char>& bytes)
{
    // encodedLength sizes the buffer up front and encode fills it in place, so the text is built
    // from the buffer's full size and not from a terminator.
    std::string text (StateBase64::encodedLength (bytes.size()), '\0');
    StateBase64::encode (bytes.data(), bytes.size(), text.data());
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

// The framework's decoder: the reference.
std::optional<juce::MemoryBlock> frameworkDecoded (const juce::String& text)
{
    juce::MemoryOutputStream out;

    if (! juce::Base64::convertFromBase64 (out, text))
        return std::nullopt;

    return out.getMemoryBlock();
}

// A String holding exactly these bytes, even where they are not UTF-8 as the
// framework would write it.
juce::String rawText (const std::string& bytes)
{
    // Building from a pointer range keeps invalid or overlong UTF-8 sequences as they are, so the
    // decoder sees what a damaged state file would hold.
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}

TEST (StateBase64, EncodesAsTheFramework)
{
    std::vector<unsigned char> everyByte (256);

    for (int i = 0; i < 256; ++i)
        everyByte[(size_t) i] = static_cast<unsigned char> (i);

    std::vector<std::vector<unsigned char>> inputs { everyByte, randomBytes (65536, 1) };

    for (std::size_t size = 0; size < 8; ++size)
        inputs.push_back (randomBytes (size, (unsigned) size + 10));

    for (const auto& bytes : inputs)
        EXPECT_EQ (encoded (bytes), juce::Base64::toBase64 (bytes.data(), bytes.size())) << bytes.size() << " bytes";
}

TEST (StateBase64, DecodesExactlyWhatTheFrameworkDecodes)
{
    const auto group = encoded (randomBytes (300, 2)); // 400 characters, no padding

    std::vector<std::string> texts { "", "AAAA", "AA==", "AAA=", "AB==", "ABC=", "/+9z" };

    for (std::size_t size = 1; size < 8; ++size)
        texts.push_back (encoded (randomBytes (size, (unsigned) size)).toStdString());

    // A group the whole-group path does not take, at the start, inside and
    // at the end of a long text; and texts cut or extended.
    for (const std::string odd :
         { "AA==", "AAA=", "A===", "AA=A", "=AAA", "A=AA", "====", "AAA", "AA", "A", "AA*A", "AA A", "AA\nA",
           "A\xc3\xa9"
           "A",
           "\xf0\x9f\x98\x80"
           "AAA",
           "\xc1\x81"
           "AAA",
           "A\x80"
           "AA",
           "AAAAA" })
    {
        const auto text = group.toStdString();
        texts.push_back (odd + text);
        // 200 characters is 50 whole groups, so the odd group lands on a group boundary in the
        // middle of the text.
        texts.push_back (text.substr (0, 200) + odd + text.substr (200));
        texts.push_back (text + odd);
    }

    for (const auto& bytes : texts)
    {
        const auto text = rawText (bytes);
        const auto reference = frameworkDecoded (text);
        // A text the framework rejects counts as size 0, so sizes 0, 1 and 3 are tried, and each
        // must fail.
        const std::size_t referenceSize = reference ? reference->getSize() : 0;

        // The exact size must succeed, while one byte more or one byte less must fail, even when
        // the text itself is valid.
        for (const auto size : { referenceSize, referenceSize + 1, referenceSize > 0 ? referenceSize - 1 : 3 })
        {
            // One extra guard byte set to 0xee shows whether the decoder writes past the size it
            // was given.
            std::vector<unsigned char> out (size + 1, 0xee);
            const bool expected = reference.has_value() && referenceSize == size;

            ASSERT_EQ (StateBase64::decodeExactly (text, out.data(), size), expected) << bytes << " into " << size;

            if (expected)
            {
                EXPECT_EQ (juce::MemoryBlock (out.data(), size), *reference) << bytes;
                EXPECT_EQ (out[size], 0xee) << bytes;
            }
        }
    }
}

TEST (StateBase64, SpectrumSizedTextRoundTrips)
{
    const auto bytes = randomBytes (65536, 3);
    const auto text = encoded (bytes);
    // 65536 bytes make 21845 whole groups plus one leftover byte, which takes a padded group:
    // 21846 × 4 = 87384 characters.
    ASSERT_EQ (text.length(), 87384);

    std::vector<unsigned char> out (bytes.size());
    ASSERT_TRUE (StateBase64::decodeExactly (text, out.data(), out.size()));
    EXPECT_EQ (out, bytes);
}
} // namespace
