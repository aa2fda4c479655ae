#include "StateBase64.h"

#include <array>
#include <cstring>

namespace StateBase64
{
namespace
{
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A character's value (0 to 63), padding for '=', invalid for anything else.
constexpr unsigned char padding = 64;
constexpr unsigned char invalid = 0xff;

constexpr std::array<unsigned char, 128> makeValues()
{
    std::array<unsigned char, 128> values {};

    for (auto& v : values)
        v = invalid;

    for (unsigned char i = 0; i < 64; ++i)
        values[static_cast<std::size_t> (alphabet[i])] = i;

    values['='] = padding;
    return values;
}

constexpr auto values = makeValues();

unsigned char valueOf (juce::uint32 character) noexcept
{
    return character < values.size() ? values[character] : invalid;
}
} // namespace

void encode (const void* data, std::size_t size, char* destination) noexcept
{
    const auto* in = static_cast<const unsigned char*> (data);

    for (; size >= 3; size -= 3, in += 3, destination += 4)
    {
        destination[0] = alphabet[in[0] >> 2];
        destination[1] = alphabet[((in[0] & 0x03) << 4) | (in[1] >> 4)];
        destination[2] = alphabet[((in[1] & 0x0f) << 2) | (in[2] >> 6)];
        destination[3] = alphabet[in[2] & 0x3f];
    }

    if (size == 0)
        return;

    destination[0] = alphabet[in[0] >> 2];

    if (size == 1)
    {
        destination[1] = alphabet[(in[0] & 0x03) << 4];
        destination[2] = '=';
    }
    else
    {
        destination[1] = alphabet[((in[0] & 0x03) << 4) | (in[1] >> 4)];
        destination[2] = alphabet[(in[1] & 0x0f) << 2];
    }

    destination[3] = '=';
}

bool decodeExactly (const juce::String& text, void* destination, std::size_t size) noexcept
{
    // The framework's decoder reads groups of four characters until the text
    // ends. A '=' makes a group give fewer bytes (it may not be one of the
    // first two); any other character outside the alphabet, or the end
    // within a group, refuses the whole text; so does, here, a text that
    // would give more than size bytes.
    auto* out = static_cast<unsigned char*> (destination);
    std::size_t written = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const auto length = std::strlen (text.toRawUTF8());

    for (std::size_t i = 0; i < length;)
    {
        unsigned char d[4];

        // Four characters of the alphabet proper, each one byte of the text:
        // the common group, taken without stepping through characters.
        if (length - i >= 4)
        {
            for (int k = 0; k < 4; ++k)
                d[k] = values[bytes[i + (std::size_t) k] & 0x7f] | (bytes[i + (std::size_t) k] & 0x80);

            if ((d[0] | d[1] | d[2] | d[3]) < padding)
            {
                if (size - written < 3)
                    return false;

                out[written++] = static_cast<unsigned char> ((d[0] << 2) | (d[1] >> 4));
                out[written++] = static_cast<unsigned char> ((d[1] << 4) | (d[2] >> 2));
                out[written++] = static_cast<unsigned char> ((d[2] << 6) | d[3]);
                i += 4;
                continue;
            }
        }

        // Any other group, character by character as the framework reads it
        // (a multi-byte sequence is one character).
        juce::CharPointer_UTF8 s (reinterpret_cast<const char*> (bytes + i));

        for (int k = 0; k < 4; ++k)
        {
            d[k] = valueOf (static_cast<juce::uint32> (s.getAndAdvance()));

            if (d[k] == invalid || (d[k] == padding && k <= 1))
                return false;
        }

        i = static_cast<std::size_t> (reinterpret_cast<const unsigned char*> (s.getAddress()) - bytes);

        const std::size_t count = d[2] == padding ? 1 : (d[3] == padding ? 2 : 3);

        if (size - written < count)
            return false;

        out[written++] = static_cast<unsigned char> ((d[0] << 2) | (d[1] >> 4));

        if (count > 1)
            out[written++] = static_cast<unsigned char> ((d[1] << 4) | (d[2] >> 2));

        if (count > 2)
            out[written++] = static_cast<unsigned char> ((d[2] << 6) | d[3]);
    }

    return written == size;
}
} // namespace StateBase64
