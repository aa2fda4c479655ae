#include "WavEssentials.h"

#include <algorithm>
#include <array>
#include <cstring>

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

juce::uint16 readLittle16 (const juce::uint8* bytes) noexcept
{
    return (juce::uint16) (bytes[0] | (bytes[1] << 8));
}

juce::uint32 readLittle32 (const juce::uint8* bytes) noexcept
{
    return (juce::uint32) readLittle16 (bytes) | ((juce::uint32) readLittle16 (bytes + 2) << 16);
}

// The format fields the reader reads; an extensible format needs 40 bytes to
// be taken as such, and nothing beyond them is read.
constexpr juce::uint32 formatFieldsBytes = 16;
constexpr juce::uint32 extensibleBytes = 40;

// The sub-formats of an extensible format that the reader decodes, as stored.
using SubFormat = std::array<juce::uint8, 16>;
constexpr SubFormat pcmSubFormat { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, //
                                   0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
constexpr SubFormat floatSubFormat { 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, //
                                     0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
constexpr SubFormat ambisonicSubFormat { 0x01, 0x00, 0x00, 0x00, 0x21, 0x07, 0xd3, 0x11, //
                                         0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 };

bool isOggVorbis (juce::uint16 tag) noexcept
{
    return (tag >= 0x674f && tag <= 0x6751) || (tag >= 0x676f && tag <= 0x6771);
}

// A format chunk as the reader takes it in, with its types and wrap-arounds:
// it reads the counts as signed 16-bit values, and for more than 64 bits a
// sample works the frame size out from the byte rate.
struct ReaderFormat
{
    std::array<juce::uint8, formatFieldsBytes> fields {};
    unsigned int channels = 0;
    int sampleRate = 0;
    unsigned int bitsPerSample = 0;
    int frameBytes = 0; // 0: the reader would decode no samples
    bool isFloat = false;
};

// Nothing when the reader gives up on the file at this chunk (a compressed
// format that it hands to a decoder this build does not have).
std::optional<ReaderFormat> takeFormat (const juce::uint8* bytes, juce::uint32 length)
{
    ReaderFormat format;
    std::copy (bytes, bytes + formatFieldsBytes, format.fields.begin());

    const auto tag = readLittle16 (bytes);
    const auto byteRate = (int) readLittle32 (bytes + 8);
    format.channels = (unsigned int) (juce::int16) readLittle16 (bytes + 2);
    format.sampleRate = (int) readLittle32 (bytes + 4);
    format.bitsPerSample = (unsigned int) (int) (juce::int16) readLittle16 (bytes + 14);

    if (format.bitsPerSample > 64 && format.sampleRate != 0)
    {
        // In 64 bits: the reader's own division overflows for INT_MIN / -1.
        format.frameBytes = (int) ((juce::int64) byteRate / format.sampleRate);

        if (format.channels != 0)
            format.bitsPerSample = 8 * (unsigned int) format.frameBytes / format.channels;
    }
    else
    {
        format.frameBytes = (int) (format.channels * format.bitsPerSample / 8);
    }

    if (tag == 3)
    {
        format.isFloat = true;
    }
    else if (tag == 0xfffe)
    {
        const auto* subFormat = bytes + 24;

        if (length < extensibleBytes)
            format.frameBytes = 0;
        else if (std::equal (floatSubFormat.begin(), floatSubFormat.end(), subFormat))
            format.isFloat = true;
        else if (! std::equal (pcmSubFormat.begin(), pcmSubFormat.end(), subFormat)
                 && ! std::equal (ambisonicSubFormat.begin(), ambisonicSubFormat.end(), subFormat))
            format.frameBytes = 0;
    }
    else if (isOggVorbis (tag))
    {
        return std::nullopt;
    }
    else if (tag != 1)
    {
        format.frameBytes = 0;
    }

    return format;
}

// The data chunk the reader would read, and the frame size in force when the
// reader met it, from which it counts the chunk's frames.
struct DataChunk
{
    juce::int64 start = 0;
    juce::int64 length = 0;
    int frameBytesThen = 0;
};

// What the reader would have taken in from the walk.
struct WalkResult
{
    std::optional<ReaderFormat> format; // the last one met
    bool anyFloat = false;              // the reader never forgets a float format
    std::optional<DataChunk> data;      // the last one met
};

// Walks the chunks in the order and over the range that the reader walks
// them; nothing when the reader would give up on the file or when there are
// more than maximumChunks chunks.
std::optional<WalkResult> walkChunks (juce::InputStream& stream, juce::int64 total, int maximumChunks)
{
    if (! stream.setPosition (0))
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

    WalkResult found;
    auto position = stream.getPosition();

    for (int chunks = 0; (juce::uint64) position < end && position < total; ++chunks)
    {
        if (chunks == maximumChunks)
            return std::nullopt;

        // A header cut short is damage like any other chunk running past the end.
        if (total - position < 8)
            break;

        const int type = stream.readInt();
        const auto length = (juce::uint32) stream.readInt();
        const auto start = position + 8;

        // In an RF64 file the data chunk's length is the one of "ds64", as
        // the reader takes it, and any other length only for moving on.
        juce::int64 size = length;

        if (isRF64 && type == fourCC ("data") && rf64DataLength > 0)
            size = rf64DataLength;

        // A missing pad byte after the last chunk is common and harmless.
        const bool runsPastTheEnd = size > total - start;

        if (type == fourCC ("data"))
        {
            // The frames present of an interrupted recording are counted later.
            found.data = DataChunk { start, isRF64 ? rf64DataLength : (juce::int64) length,
                                     found.format ? found.format->frameBytes : 0 };
        }

        // Damage ends the walk; what came before it is used.
        if (runsPastTheEnd)
            break;

        if (size == 0 && ! isKnownChunk (type))
            break;

        if (type == fourCC ("fmt "))
        {
            if (length < formatFieldsBytes)
                return std::nullopt;

            std::array<juce::uint8, extensibleBytes> bytes {};
            const auto wanted = (int) std::min (length, extensibleBytes);

            if (stream.read (bytes.data(), wanted) != wanted)
                return std::nullopt;

            found.format = takeFormat (bytes.data(), length);

            if (! found.format)
                return std::nullopt;

            found.anyFloat = found.anyFloat || found.format->isFloat;
        }

        position = start + size + (size & 1);
        stream.setPosition (position);
    }

    return found;
}

void writeChunk (juce::MemoryOutputStream& out, int type, const void* data, juce::uint32 length)
{
    out.writeInt (type);
    out.writeInt ((int) length);
    out.write (data, length);

    if ((length & 1) != 0)
        out.writeByte (0);
}
} // namespace

std::optional<juce::MemoryBlock> copyWavEssentials (juce::InputStream& stream, int maximumFrames, int maximumChannels,
                                                    int maximumChunks)
{
    const juce::int64 total = stream.getTotalLength();

    if (total < 0)
        return std::nullopt;

    const auto found = walkChunks (stream, total, maximumChunks);

    if (! found || ! found->format || ! found->data)
        return std::nullopt;

    // The reader decodes with the last format it met, and would not read a
    // frame wider than its buffer.
    const auto& format = *found->format;

    if (format.channels < 1 || format.channels > (unsigned int) maximumChannels || format.sampleRate <= 0
        || format.bitsPerSample > 32 || format.frameBytes <= 0 || format.frameBytes > maximumChannels * 4)
        return std::nullopt;

    const auto& data = *found->data;
    const juce::int64 counted = data.frameBytesThen > 0 ? data.length / data.frameBytesThen : 0;
    const juce::int64 present = (total - data.start) / format.frameBytes;
    const auto frames = std::min ({ counted, present, (juce::int64) maximumFrames });

    if (frames <= 0)
        return std::nullopt;

    const auto sampleBytes = (int) (frames * format.frameBytes);
    juce::MemoryBlock samples ((size_t) sampleBytes);

    if (! stream.setPosition (data.start) || stream.read (samples.getData(), sampleBytes) != sampleBytes)
        return std::nullopt;

    // The plain format of the same fields: the reader then decodes the same
    // samples without looking at an extensible format's channel layout.
    auto fields = format.fields;
    fields[0] = found->anyFloat ? 3 : 1;
    fields[1] = 0;

    juce::MemoryOutputStream out;
    out.writeInt (fourCC ("RIFF"));
    out.writeInt (4 + 8 + (int) fields.size() + 8 + sampleBytes + (sampleBytes & 1));
    out.writeInt (fourCC ("WAVE"));
    writeChunk (out, fourCC ("fmt "), fields.data(), (juce::uint32) fields.size());
    writeChunk (out, fourCC ("data"), samples.getData(), (juce::uint32) sampleBytes);
    out.flush();
    return out.getMemoryBlock();
}
