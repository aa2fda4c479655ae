#include "WavEssentials.h"

#include <algorithm>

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

// The format fields the reader reads; an extensible format needs 40 bytes to
// be taken as such, and nothing beyond them is read.
constexpr juce::uint32 formatFieldsBytes = 16;
constexpr juce::uint32 formatCopyBytes = 40;

class EssentialsWriter
{
public:
    EssentialsWriter()
    {
        out.writeInt (fourCC ("RIFF"));
        out.writeInt (0); // the length, once known
        out.writeInt (fourCC ("WAVE"));
    }

    // Copies the format chunk's fields and remembers its frame size.
    bool addFormat (juce::InputStream& stream, juce::uint32 length, int maximumChannels)
    {
        if (length < formatFieldsBytes)
            return false;

        const auto copied = std::min (length, formatCopyBytes);
        juce::MemoryBlock fields;

        if (stream.readIntoMemoryBlock (fields, (ssize_t) copied) != (size_t) copied)
            return false;

        const auto* bytes = static_cast<const juce::uint8*> (fields.getData());
        const int channels = bytes[2] | (bytes[3] << 8);
        const int bits = bytes[14] | (bytes[15] << 8);

        if (channels > maximumChannels || bits > 32)
            return false;

        frameBytes = channels * bits / 8; // as the reader works it out
        writeChunk (fourCC ("fmt "), fields.getData(), copied);
        return true;
    }

    // Copies the data chunk's first frames.
    bool addData (juce::InputStream& stream, juce::int64 length, int maximumFrames)
    {
        const auto copied = std::min<juce::int64> (length, (juce::int64) maximumFrames * frameBytes);
        juce::MemoryBlock samples;

        if (copied > 0 && stream.readIntoMemoryBlock (samples, (ssize_t) copied) != (size_t) copied)
            return false;

        writeChunk (fourCC ("data"), samples.getData(), (juce::uint32) copied);
        return true;
    }

    juce::MemoryBlock finish()
    {
        out.flush();
        auto file = out.getMemoryBlock();
        const auto riffLength = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (file.getSize() - 8));
        file.copyFrom (&riffLength, 4, sizeof (riffLength));
        return file;
    }

private:
    void writeChunk (int type, const void* data, juce::uint32 length)
    {
        out.writeInt (type);
        out.writeInt ((int) length);
        out.write (data, length);

        if ((length & 1) != 0)
            out.writeByte (0);
    }

    juce::MemoryOutputStream out;
    int frameBytes = 0;
};
} // namespace

std::optional<juce::MemoryBlock> copyWavEssentials (juce::InputStream& stream, int maximumFrames, int maximumChannels)
{
    const juce::int64 total = stream.getTotalLength();

    if (total < 0 || ! stream.setPosition (0))
        return std::nullopt;

    const int firstChunk = stream.readInt();
    const bool isRF64 = firstChunk == fourCC ("RF64");
    juce::uint64 end = 0; // unsigned, as the reader holds it

    if (isRF64)
        stream.skipNextBytes (4);
    else if (firstChunk == fourCC ("RIFF"))
        end = (juce::uint64) (juce::uint32) stream.readInt() + (juce::uint64) stream.getPosition();
    else
        return std::nullopt;

    const auto startOfRiffChunk = stream.getPosition();

    if (stream.readInt() != fourCC ("WAVE"))
        return std::nullopt;

    juce::int64 rf64DataLength = 0;

    if (isRF64 && stream.readInt() == fourCC ("ds64"))
    {
        const auto length = (juce::uint32) stream.readInt();

        if (length < 28)
            return std::nullopt;

        const auto chunkEnd = stream.getPosition() + length + (length & 1);
        end = (juce::uint64) stream.readInt64() + (juce::uint64) startOfRiffChunk;
        rf64DataLength = stream.readInt64();
        stream.setPosition (chunkEnd);
    }

    EssentialsWriter essentials;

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
            return std::nullopt;

        if (size == 0 && ! isKnownChunk (type))
            break;

        if (type == fourCC ("fmt ") && ! essentials.addFormat (stream, length, maximumChannels))
            return std::nullopt;

        if (type == fourCC ("data") && ! essentials.addData (stream, size, maximumFrames))
            return std::nullopt;

        stream.setPosition (start + size + (size & 1));
    }

    return essentials.finish();
}
