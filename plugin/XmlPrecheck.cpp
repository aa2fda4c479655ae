#include "XmlPrecheck.h"

#include <cstdint>
#include <cstring>

namespace
{
bool isContinuation (unsigned char byte) noexcept
{
    return (byte & 0xc0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at text[i] (shortest form, no
// surrogates, at most U+10FFFF), or 0.
std::size_t sequenceLength (const unsigned char* text, std::size_t i, std::size_t end) noexcept
{
    const unsigned char lead = text[i];

    if (lead < 0x80)
        return 1;

    std::size_t length = 0;
    unsigned char lowest = 0x80, highest = 0xbf; // range of the second byte

    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        if (lead == 0xe0)
            lowest = 0xa0;
        if (lead == 0xed)
            highest = 0x9f;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        if (lead == 0xf0)
            lowest = 0x90;
        if (lead == 0xf4)
            highest = 0x8f;
    }
    else
        return 0;

    if (end - i < length || text[i + 1] < lowest || text[i + 1] > highest)
        return 0;

    for (std::size_t k = 2; k < length; ++k)
        if (! isContinuation (text[i + k]))
            return 0;

    return length;
}

constexpr std::uint64_t ones = 0x0101010101010101u, highBits = 0x8080808080808080u;

bool hasByte (std::uint64_t word, unsigned char byte) noexcept
{
    const auto differences = word ^ (ones * byte);
    return ((differences - ones) & ~differences & highBits) != 0;
}

// Whether the eight bytes at text are all ASCII and none is '<' or '&' (nor
// zero, which cannot occur before the end): such bytes need no further look.
bool isPlainWord (const unsigned char* text) noexcept
{
    std::uint64_t word;
    std::memcpy (&word, text, sizeof (word));
    return (word & highBits) == 0 && ! hasByte (word, '<') && ! hasByte (word, '&');
}
} // namespace

bool xmlTextIsSafeToParse (const char* text, std::size_t length, int maximumTags) noexcept
{
    if (text == nullptr)
        return true;

    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    const auto* zero = static_cast<const unsigned char*> (std::memchr (bytes, 0, length));
    const std::size_t end = zero != nullptr ? static_cast<std::size_t> (zero - bytes) : length;

    int tags = 0;
    bool elementSeen = false;

    for (std::size_t i = 0; i < end;)
    {
        // Most of a state is Base64 text: skip it a word at a time.
        if (end - i >= 8 && isPlainWord (bytes + i))
        {
            i += 8;
            continue;
        }

        const auto step = sequenceLength (bytes, i, end);

        if (step == 0)
            return false;

        // A hexadecimal character reference that the end of the text cuts
        // short makes the parser step over the terminating zero.
        if (bytes[i] == '&' && i + 2 < end && bytes[i + 1] == '#' && (bytes[i + 2] == 'x' || bytes[i + 2] == 'X'))
            return false;

        if (bytes[i] == '<')
        {
            if (++tags > maximumTags)
                return false;

            const unsigned char next = i + 1 < end ? bytes[i + 1] : 0;

            if (next == '!' && i + 2 < end)
            {
                const unsigned char c = bytes[i + 2];

                if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
                    return false;
            }
            else if (next == '?')
            {
                if (elementSeen)
                    return false;
            }
            else if (next != '!')
            {
                elementSeen = true;
            }
        }

        i += step;
    }

    return true;
}
