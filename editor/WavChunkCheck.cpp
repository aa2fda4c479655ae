#include "WavChunkCheck.h"

namespace
{
constexpr int fourCC (const char (&code)[5]) noexcept
{
    return (int) ((juce::uint32) (juce::uint8) code[0] | ((juce::uint32) (juce::uint8) code[1] << 8)
                  | ((juce::uint32) (juce::uint8) code[2] << 16) | ((juce::uint32) (juce::uint8) code[3] << 24));
}

// The chunks that the reader reads or skips by their length; at any other
// chunk of length 0 it stops looking.
bool isKnownChunk (int type) noexcept
{
    for (const int known :
         { fourCC ("fmt "), fourCC ("data"), fourCC ("bext"), fourCC ("smpl"), fourCC ("inst"), fourCC ("INST"),
           fourCC ("cue "), fourCC ("axml"), fourCC ("iXML"), fourCC ("LIST"), fourCC ("acid"), fourCC ("Trkn") })
        if (type == known)
            return true;

    return false;
}

// Walks the chunks in the order and over the range that the reader does.
bool chunksFit (juce::InputStream& stream)
{
    const juce::int64 total = stream.getTotalLength();

    if (total < 0)
        return false;

    const int firstChunk = stream.readInt();
    const bool isRF64 = firstChunk == fourCC ("RF64");
    juce::uint64 end = 0; // unsigned, as the reader holds it

    if (isRF64)
        stream.skipNextBytes (4);
    else if (firstChunk == fourCC ("RIFF"))
        end = (juce::uint64) (juce::uint32) stream.readInt() + (juce::uint64) stream.getPosition();
    else
        return true;

    const auto startOfRiffChunk = stream.getPosition();

    if (stream.readInt() != fourCC ("WAVE"))
        return true;

    juce::int64 rf64DataLength = 0;

    if (isRF64 && stream.readInt() == fourCC ("ds64"))
    {
        const auto length = (juce::uint32) stream.readInt();

        if (length < 28)
            return true;

        const auto chunkEnd = stream.getPosition() + length + (length & 1);
        end = (juce::uint64) stream.readInt64() + (juce::uint64) startOfRiffChunk;
        rf64DataLength = stream.readInt64();
        stream.setPosition (chunkEnd);
    }

    while ((juce::uint64) stream.getPosition() < end && ! stream.isExhausted())
    {
        const int type = stream.readInt();
        const auto length = (juce::uint32) stream.readInt();
        const auto start = stream.getPosition();

        juce::int64 size = length;

        if (isRF64 && type == fourCC ("data") && rf64DataLength > 0)
            size = rf64DataLength;

        // A missing pad byte after the last chunk is common and harmless.
        if (size > total - start)
            return false;

        if (size == 0 && ! isKnownChunk (type))
            break;

        stream.setPosition (start + size + (size & 1));
    }

    return true;
}
} // namespace

bool wavChunksFitInStream (juce::InputStream& stream)
{
    if (! stream.setPosition (0))
        return false;

    const bool fits = chunksFit (stream);
    return stream.setPosition (0) && fits;
}
