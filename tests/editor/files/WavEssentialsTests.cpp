// The copy that the framework's reader gets instead of the file: one plain
// format chunk and the first frames of the samples, nothing else, whatever
// the file holds around them.

#include "WavBytes.h"
#include "WavEssentials.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace editortest;

namespace
{
struct ParsedChunk
{
    std::string id;
    Bytes payload;
};

// The chunks of a RIFF WAVE file whose sizes hold, or nothing.
std::optional<std::vector<ParsedChunk>> parseRiff (const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const std::uint8_t*> (block.getData());
    const size_t size = block.getSize();
    // Reads a little-endian unsigned 32-bit value at the given byte offset.
    const auto read32 = [bytes] (size_t at)
    { return (std::uint32_t) (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24)); };

    // The RIFF size must equal exactly the block size minus the 8 bytes of "RIFF" and the size
    // field. A copy with trailing bytes or with a wrong size is therefore rejected.
    if (size < 12 || std::string ((const char*) bytes, 4) != "RIFF" || read32 (4) != size - 8
        || std::string ((const char*) bytes + 8, 4) != "WAVE")
        return std::nullopt;

    std::vector<ParsedChunk> parsed;
    for (size_t at = 12; at < size;)
    {
        // Fewer than 8 bytes cannot hold a chunk id and size, so stray tail bytes fail the whole
        // parse.
        if (size - at < 8)
            return std::nullopt;
        const auto length = read32 (at + 4);
        // An odd length carries one pad byte that is not part of the payload. For example, length
        // 5 is padded to 6, so the chunk takes 14 bytes.
        const auto padded = (size_t) length + (length & 1);
        // Compared by subtraction so that a huge declared length cannot overflow. size - at - 8
        // cannot wrap because the check above left at least 8 bytes.
        if (padded > size - at - 8)
            return std::nullopt;
        parsed.push_back (
            { std::string ((const char*) bytes + at, 4), Bytes (bytes + at + 8, bytes + at + 8 + length) });
        at += 8 + padded;
    }
    return parsed;
}

// The input bytes and the expected samples are built by lambdas, only when a test runs.
struct CopyCase
{
    const char* name;
    std::function<Bytes()> bytes;
    std::uint16_t tag;              // of the copied format
    Bytes fields;                   // the format's fields after the tag
    std::function<Bytes()> samples; // the bytes of the first frames
};

void PrintTo (const CopyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Returns bytes 2 to 15 of a 16-byte format: channels, rate, byte rate, block align and bits. For
// the extensible cases these match the plain fmt with the same arguments, because extensibleFmt
// starts with that chunk; only the tag has to change.
Bytes fieldsAfterTag (const Bytes& format)
{
    return Bytes (format.begin() + 2, format.begin() + 16);
}

// Fills a pattern in which a shifted or truncated copy would mismatch. The i / 251 term keeps the
// bytes from repeating every 256.
Bytes counting (size_t n)
{
    Bytes b (n);
    for (size_t i = 0; i < n; ++i)
        b[i] = (std::uint8_t) (i * 7 + i / 251);
    return b;
}

const CopyCase copyCases[] = {
    { "MetadataAroundTheSamples",
      []
      {
          // There are 2 channels of 16 bits, so each frame is 4 bytes. The data holds 20000
          // frames, but the expected copy is only the first 16384, which is the frame count passed
          // to copyWavEssentials.
          return riff ({ { "fmt ", fmt (1, 2, 48000, 16) },
                         { "bext", Bytes (602, 0) },
                         { "LIST", text ("INFOIART\x04\0\0\0abc") },
                         { "iXML", text ("<BWFXML></BWFXML>") },
                         { "data", counting (20000 * 4) },
                         { "cue ", Bytes (28, 0) },
                         { "smpl", Bytes (36, 0) } });
      },
      1, fieldsAfterTag (fmt (1, 2, 48000, 16)), [] { return counting (16384 * 4); } },
    { "ExtensibleWith200Channels",
      []
      {
          // Each frame is 200 × 2 = 400 bytes, and all 10 frames are expected back unchanged. The
          // tag becomes 1, taken from the PCM sub-format.
          return riff (
              { { "fmt ", extensibleFmt (200, 48000, 16, 0x3ffff, pcmSubFormat()) }, { "data", counting (400 * 10) } });
      },
      1, fieldsAfterTag (fmt (1, 200, 48000, 16)), [] { return counting (400 * 10); } },
    { "ExtensibleFloat",
      [] {
          // The float sub-format gives the copy tag 3.
          return riff ({ { "fmt ", extensibleFmt (1, 44100, 32, 0x4, floatSubFormat()) }, { "data", counting (40) } });
      },
      3, fieldsAfterTag (fmt (3, 1, 44100, 32)), [] { return counting (40); } },
    { "Rf64",
      [] {
          // The data chunk declares 0xffffffff. Its real size, 30 bytes or ten 3-byte mono frames,
          // is given only by ds64.
          return rf64 ({ { "fmt ", fmt (1, 1, 96000, 24) }, { "data", counting (30), 0xffffffffu } }, 30);
      },
      1, fieldsAfterTag (fmt (1, 1, 96000, 24)), [] { return counting (30); } },
    // An odd length is padded, as a chunk must be.
    { "OddNumberOfBytes",
      [] {
          // Eight-bit mono gives 5 one-byte frames. The copy must add the pad byte itself,
          // otherwise parseRiff rejects it.
          return riff ({ { "fmt ", fmt (1, 1, 8000, 8) }, { "data", counting (5) } });
      },
      1, fieldsAfterTag (fmt (1, 1, 8000, 8)), [] { return counting (5); } },
};

class WavEssentialsCopy : public ::testing::TestWithParam<CopyCase>
{
};
} // namespace

TEST_P (WavEssentialsCopy, HoldsAPlainFormatAndTheFirstFramesOnly)
{
    const auto bytes = GetParam().bytes();
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);

    const auto copy = copyWavEssentials (stream, 16384, 256, 4096);
    ASSERT_TRUE (copy.has_value());
    const auto chunks = parseRiff (*copy);
    ASSERT_TRUE (chunks.has_value());
    // Exactly two chunks, so metadata, cue, smpl and ds64 are all dropped.
    ASSERT_EQ (chunks->size(), 2u);

    const auto& format = (*chunks)[0];
    EXPECT_EQ (format.id, "fmt ");
    ASSERT_EQ (format.payload.size(), 16u);
    // The tag is read little-endian from the first two payload bytes.
    EXPECT_EQ (format.payload[0] | (format.payload[1] << 8), GetParam().tag);
    EXPECT_EQ (fieldsAfterTag (format.payload), GetParam().fields);

    EXPECT_EQ ((*chunks)[1].id, "data");
    EXPECT_EQ ((*chunks)[1].payload, GetParam().samples());
}

INSTANTIATE_TEST_SUITE_P (Cases, WavEssentialsCopy, ::testing::ValuesIn (copyCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// Past 64 bits a sample the reader takes the frame size from the byte rate
// and would read such a frame forever, its buffer holding none.
TEST (WavEssentials, RefusesAFrameWiderThanTheReaderReads)
{
    // The format starts as one channel at rate 2 with a block align of 2.
    auto format = fmt (1, 1, 2, 16);
    // Bytes 14 and 15 hold the bits per sample, which becomes 65535.
    format[14] = format[15] = 0xff;
    // Bytes 8 to 11 hold the byte rate. 0x40000002 over a rate of 2 gives frames of 0x20000001
    // bytes, while the block align stays at 2.
    const auto rate = le32 (2 * 0x20000001u);
    std::copy (rate.begin(), rate.end(), format.begin() + 8);
    const auto bytes = riff ({ { "fmt ", format }, { "data", Bytes (64, 0) } });
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);

    EXPECT_FALSE (copyWavEssentials (stream, 16384, 256, 4096).has_value());
}
