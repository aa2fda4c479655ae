#pragma once

// WAV files put together byte by byte: the damaged, unusual and hostile ones
// that the framework's writer never writes.

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace editortest
{
using Bytes = std::vector<std::uint8_t>;

inline void append (Bytes& b, const Bytes& more)
{
    b.insert (b.end(), more.begin(), more.end());
}

inline Bytes le16 (std::uint16_t v)
{
    return { (std::uint8_t) v, (std::uint8_t) (v >> 8) };
}

inline Bytes le32 (std::uint32_t v)
{
    return { (std::uint8_t) v, (std::uint8_t) (v >> 8), (std::uint8_t) (v >> 16), (std::uint8_t) (v >> 24) };
}

inline Bytes le64 (std::uint64_t v)
{
    auto b = le32 ((std::uint32_t) v);
    append (b, le32 ((std::uint32_t) (v >> 32)));
    return b;
}

inline Bytes text (const char* s)
{
    return Bytes (s, s + std::strlen (s));
}

inline Bytes repeated (const Bytes& unit, size_t times)
{
    Bytes all;
    for (size_t i = 0; i < times; ++i)
        append (all, unit);
    return all;
}

struct Chunk
{
    const char* id;
    Bytes payload;
    std::optional<std::uint32_t> declaredSize = std::nullopt; // instead of the payload's size
};

// The 16 bytes of a plain format chunk.
inline Bytes fmt (std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    const auto blockAlign = (std::uint16_t) (channels * bits / 8);
    Bytes p;
    append (p, le16 (format));
    append (p, le16 (channels));
    append (p, le32 (rate));
    append (p, le32 (rate * blockAlign));
    append (p, le16 (blockAlign));
    append (p, le16 (bits));
    return p;
}

// The sub-formats of an extensible format chunk, as they are stored.
inline Bytes pcmSubFormat()
{
    return { 0x01, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
}

inline Bytes floatSubFormat()
{
    return { 0x03, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
}

inline Bytes ambisonicSubFormat()
{
    return { 0x01, 0, 0, 0, 0x21, 0x07, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0, 0, 0 };
}

// The 40 bytes of a WAVE_FORMAT_EXTENSIBLE format chunk.
inline Bytes extensibleFmt (std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint32_t channelMask,
                            const Bytes& subFormat)
{
    auto p = fmt (0xfffe, channels, rate, bits);
    append (p, le16 (22));
    append (p, le16 (bits));
    append (p, le32 (channelMask));
    append (p, subFormat);
    return p;
}

inline Bytes pcm16 (const std::vector<std::int16_t>& samples)
{
    Bytes p;
    for (const auto s : samples)
        append (p, le16 ((std::uint16_t) s));
    return p;
}

inline Bytes float32 (const std::vector<float>& samples)
{
    Bytes p;
    for (const float s : samples)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &s, 4);
        append (p, le32 (bits));
    }
    return p;
}

inline Bytes chunks (const std::vector<Chunk>& list)
{
    Bytes body;
    for (const auto& c : list)
    {
        append (body, text (c.id));
        append (body, le32 (c.declaredSize.value_or ((std::uint32_t) c.payload.size())));
        append (body, c.payload);
        if (c.payload.size() % 2 != 0)
            body.push_back (0);
    }
    return body;
}

// A RIFF WAVE file of the chunks, its RIFF size that of what follows unless
// another is given.
inline Bytes riff (const std::vector<Chunk>& list, std::optional<std::uint32_t> riffSize = std::nullopt)
{
    Bytes body = text ("WAVE");
    append (body, chunks (list));
    Bytes file = text ("RIFF");
    append (file, le32 (riffSize.value_or ((std::uint32_t) body.size())));
    append (file, body);
    return file;
}

// An RF64 file: the sizes in its "ds64" chunk, the 32-bit ones all ones.
inline Bytes rf64 (const std::vector<Chunk>& list, std::uint64_t dataSize)
{
    const auto rest = chunks (list);
    Bytes ds64;
    append (ds64, le64 (4 + 36 + rest.size())); // the RIFF size
    append (ds64, le64 (dataSize));
    append (ds64, le64 (0)); // the sample count
    append (ds64, le32 (0)); // the table length

    Bytes file = text ("RF64");
    append (file, le32 (0xffffffffu));
    append (file, text ("WAVE"));
    append (file, chunks ({ { "ds64", ds64 } }));
    append (file, rest);
    return file;
}

inline Bytes cut (Bytes b, size_t size)
{
    b.resize (size);
    return b;
}
} // namespace editortest
