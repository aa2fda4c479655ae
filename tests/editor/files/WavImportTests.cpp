// Reading a WAV file for the analysis: what is read from good files, from
// interrupted recordings and from the unusual files the framework's reader
// accepts (each beside a complete, well-formed file of the same frames), what
// the engine's analysis makes of it, and malformed files that must change
// nothing, report failure, keep no file open and neither crash, hang nor
// allocate without bound.

#include "FileTestSupport.h"
#include "ManualEngine.h"
#include "ParameterMapping.h"
#include "SpectrumMatchEngine.h"
#include "WavBytes.h"
#include "WavImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <sys/stat.h>

using namespace editortest;

namespace
{
constexpr double twoPi = 6.283185307179586;

// WAV files written by the framework's own writer.
bool writeWav (const juce::File& file, const std::vector<std::vector<float>>& channels, double rate, int bits)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned int) channels.size(), bits, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    juce::AudioBuffer<float> buffer ((int) channels.size(), (int) channels[0].size());
    for (size_t c = 0; c < channels.size(); ++c)
        buffer.copyFrom ((int) c, 0, channels[c].data(), (int) channels[c].size());

    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

std::vector<float> sine (double hz, double rate, int n, float amplitude)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = amplitude * (float) std::sin (twoPi * hz * i / rate);
    return v;
}

Bytes mono16 (std::uint32_t rate)
{
    return riff ({ { "fmt ", fmt (1, 1, rate, 16) }, { "data", pcm16 ({ 1000, -1000, 500, 0 }) } });
}
} // namespace

//==============================================================================
TEST (WavImport, ReadsChannel0OfGoodFiles)
{
    ScratchFolder scratch;
    juce::WavAudioFormat format;

    // A unit impulse as 32-bit float.
    {
        std::vector<float> impulse (100, 0.0f);
        impulse[0] = 1.0f;
        const auto file = scratch.file ("impulse.wav");
        ASSERT_TRUE (writeWav (file, { impulse }, 48000.0, 32));

        const auto input = readWavForAnalysis (format, file);
        ASSERT_TRUE (input.has_value());
        EXPECT_EQ (input->sampleRate, 48000.0);
        ASSERT_EQ (input->samples.getNumChannels(), 1);
        ASSERT_EQ (input->samples.getNumSamples(), 100);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ (input->samples.getSample (0, i), impulse[(size_t) i]) << i;
    }

    // 20000 samples of a 3 kHz sine in 24 bits: only the first 16384 are read.
    {
        const auto tone = sine (3000.0, 48000.0, 20000, 0.5f);
        const auto file = scratch.file ("sine.wav");
        ASSERT_TRUE (writeWav (file, { tone }, 48000.0, 24));

        const auto input = readWavForAnalysis (format, file);
        ASSERT_TRUE (input.has_value());
        ASSERT_EQ (input->samples.getNumSamples(), wavimport::maximumSamples);
        for (int i = 0; i < wavimport::maximumSamples; ++i)
            ASSERT_NEAR (input->samples.getSample (0, i), tone[(size_t) i], 1.0 / 8388607.0) << i;
    }

    // Stereo at 44.1 kHz in 16 bits: the left channel, the file's rate.
    {
        const auto left = sine (440.0, 44100.0, 1000, 0.25f);
        const auto right = sine (5000.0, 44100.0, 1000, 0.75f);
        const auto file = scratch.file ("stereo.wav");
        ASSERT_TRUE (writeWav (file, { left, right }, 44100.0, 16));

        const auto input = readWavForAnalysis (format, file);
        ASSERT_TRUE (input.has_value());
        EXPECT_EQ (input->sampleRate, 44100.0);
        ASSERT_EQ (input->samples.getNumChannels(), 1);
        ASSERT_EQ (input->samples.getNumSamples(), 1000);
        for (int i = 0; i < 1000; ++i)
            ASSERT_NEAR (input->samples.getSample (0, i), left[(size_t) i], 1.0 / 32767.0) << i;
    }

    // A NaN after the first 16384 samples is never read.
    {
        auto tone = sine (1000.0, 48000.0, 17000, 0.5f);
        tone[16500] = std::numeric_limits<float>::quiet_NaN();
        const auto file = scratch.file ("late-nan.wav");
        ASSERT_TRUE (writeBytes (file, riff ({ { "fmt ", fmt (3, 1, 48000, 32) }, { "data", float32 (tone) } })));

        const auto input = readWavForAnalysis (format, file);
        ASSERT_TRUE (input.has_value());
        EXPECT_EQ (input->samples.getNumSamples(), wavimport::maximumSamples);
    }

    // A chunk the reader skips, and a missing pad byte after an odd last chunk.
    {
        auto bytes = riff ({ { "fmt ", fmt (1, 1, 22050, 16) },
                             { "junk", text ("abc") },
                             { "data", pcm16 ({ 1000, -1000, 500, 0 }) },
                             { "note", text ("x") } });
        bytes.pop_back();
        const auto file = scratch.file ("chunks.wav");
        ASSERT_TRUE (writeBytes (file, bytes));

        const auto input = readWavForAnalysis (format, file);
        ASSERT_TRUE (input.has_value());
        EXPECT_EQ (input->sampleRate, 22050.0);
        ASSERT_EQ (input->samples.getNumSamples(), 4);
        EXPECT_EQ (input->samples.getSample (0, 1), -1000.0f / 32768.0f);
    }
}

//==============================================================================
// Interrupted recordings, damaged trailing chunks and the formats the reader
// accepts load what a complete, well-formed file of the same frames holds.
namespace
{
// Frames of 16-bit stereo, each value its own so that a shift shows.
Bytes stereoFrames (int frames, int seed = 0)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i)
    {
        const auto left = (std::int16_t) ((i * 977 + seed * 5003) % 30011 - 15000);
        samples.push_back (left);
        samples.push_back ((std::int16_t) -left);
    }
    return pcm16 (samples);
}

// Frames of 24-bit samples, on as many channels.
Bytes frames24 (int frames, int channels)
{
    Bytes p;
    for (int i = 0; i < frames * channels; ++i)
    {
        const auto v = (std::uint32_t) (i * 40503 + 11) & 0xffffff;
        append (p, { (std::uint8_t) v, (std::uint8_t) (v >> 8), (std::uint8_t) (v >> 16) });
    }
    return p;
}

Bytes stereoFile (const Bytes& frames)
{
    return riff ({ { "fmt ", fmt (1, 2, 48000, 16) }, { "data", frames } });
}

// The bytes before the samples of a file of one plain format chunk and one
// data chunk.
constexpr size_t plainHeaderBytes = 44;

// An interrupted recording: the file ends after the whole frames and as many
// bytes more, its sizes claiming all 100 frames.
Bytes interrupted (int wholeFrames, size_t moreBytes)
{
    return cut (stereoFile (stereoFrames (100)), plainHeaderBytes + (size_t) wholeFrames * 4 + moreBytes);
}

// A stereo file with that many tiny chunks before its format and samples.
Bytes afterJunkChunks (int count)
{
    std::vector<Chunk> list ((size_t) count, Chunk { "junk", { 1, 2 } });
    list.push_back ({ "fmt ", fmt (1, 2, 48000, 16) });
    list.push_back ({ "data", stereoFrames (60) });
    return riff (list);
}

// Channel 0 counts up, the others hold a pattern of their own.
Bytes manyChannels16 (int frames, int channels)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back ((std::int16_t) (c == 0 ? 100 * i - 1000 : (c * 131 + i * 7) % 20000));
    return pcm16 (samples);
}

struct LoadingCase
{
    const char* name;
    std::function<Bytes()> bytes;
    std::function<Bytes()> complete; // the same frames, well formed
};

void PrintTo (const LoadingCase& c, std::ostream* os)
{
    *os << c.name;
}

const LoadingCase loadingFiles[] = {
    { "CutAtAFrame", [] { return interrupted (60, 0); }, [] { return stereoFile (stereoFrames (60)); } },
    { "CutOneByteIntoAFrame", [] { return interrupted (60, 1); }, [] { return stereoFile (stereoFrames (60)); } },
    { "CutTwoBytesIntoAFrame", [] { return interrupted (60, 2); }, [] { return stereoFile (stereoFrames (60)); } },
    { "CutThreeBytesIntoAFrame", [] { return interrupted (60, 3); }, [] { return stereoFile (stereoFrames (60)); } },
    { "CutAfterOneFrame", [] { return interrupted (1, 1); }, [] { return stereoFile (stereoFrames (1)); } },
    // Sizes never written back: a recorder's placeholders.
    { "InterruptedWithPlaceholderSizes",
      [] {
          return riff ({ { "fmt ", fmt (1, 2, 48000, 16) }, { "data", stereoFrames (60), 0xffffffffu } }, 0xffffffffu);
      },
      [] { return stereoFile (stereoFrames (60)); } },
    // Only the first 16384 frames are read, of either.
    { "CutPastTheFramesAnalysed",
      []
      {
          return cut (riff ({ { "fmt ", fmt (1, 1, 48000, 24) }, { "data", frames24 (20000, 1) } }),
                      plainHeaderBytes + 17000 * 3 + 2);
      },
      [] {
          return riff ({ { "fmt ", fmt (1, 1, 48000, 24) }, { "data", frames24 (17000, 1) } });
      } },
    { "RiffSizeLargerThanTheFile",
      [] {
          return riff ({ { "fmt ", fmt (1, 2, 48000, 16) }, { "data", stereoFrames (60) } }, 0x7fffffffu);
      },
      [] { return stereoFile (stereoFrames (60)); } },
    { "DamagedListAfterTheData",
      []
      {
          return riff ({ { "fmt ", fmt (1, 2, 48000, 16) },
                         { "data", stereoFrames (60) },
                         { "LIST", text ("INFOIART"), 100000u } });
      },
      [] { return stereoFile (stereoFrames (60)); } },
    { "DamagedUnknownChunkAfterTheData",
      []
      {
          return riff ({ { "fmt ", fmt (1, 2, 48000, 16) },
                         { "data", stereoFrames (60) },
                         { "junk", text ("abcdef"), 0x80000000u } });
      },
      [] { return stereoFile (stereoFrames (60)); } },
    { "ChunkHeaderCutShortAfterTheData",
      []
      {
          auto bytes = riff ({ { "fmt ", fmt (1, 2, 48000, 16) }, { "data", stereoFrames (60) } }, 0xffffffffu);
          append (bytes, text ("LIST\x10"));
          return bytes;
      },
      [] { return stereoFile (stereoFrames (60)); } },
    // The reader uses the last data chunk it meets.
    { "TwoDataChunks",
      []
      {
          return riff ({ { "fmt ", fmt (1, 2, 48000, 16) },
                         { "data", stereoFrames (50, 1) },
                         { "data", stereoFrames (30, 2) } });
      },
      [] { return stereoFile (stereoFrames (30, 2)); } },
    { "SecondDataChunkCutShort",
      []
      {
          return riff ({ { "fmt ", fmt (1, 2, 48000, 16) },
                         { "data", stereoFrames (50, 1) },
                         { "data", stereoFrames (30, 2), 4000u } });
      },
      [] { return stereoFile (stereoFrames (30, 2)); } },
    // Once the reader has met a floating-point format it decodes floats.
    { "FloatFormatBeforeAPcmOne",
      []
      {
          return riff ({ { "fmt ", fmt (3, 1, 48000, 32) },
                         { "fmt ", fmt (1, 1, 48000, 32) },
                         { "data", float32 ({ 0.5f, -0.25f, 0.125f }) } });
      },
      [] {
          return riff ({ { "fmt ", fmt (3, 1, 48000, 32) }, { "data", float32 ({ 0.5f, -0.25f, 0.125f }) } });
      } },
    { "ChunksUpToTheLimit", [] { return afterJunkChunks (wavimport::maximumChunks - 2); },
      [] { return stereoFile (stereoFrames (60)); } },
    { "ExtensiblePcm",
      [] {
          return riff (
              { { "fmt ", extensibleFmt (2, 48000, 24, 0x3, pcmSubFormat()) }, { "data", frames24 (300, 2) } });
      },
      [] {
          return riff ({ { "fmt ", fmt (1, 2, 48000, 24) }, { "data", frames24 (300, 2) } });
      } },
    { "ExtensibleFloat",
      []
      {
          return riff ({ { "fmt ", extensibleFmt (1, 44100, 32, 0x4, floatSubFormat()) },
                         { "data", float32 ({ 0.5f, -0.25f, 0.125f }) } });
      },
      [] {
          return riff ({ { "fmt ", fmt (3, 1, 44100, 32) }, { "data", float32 ({ 0.5f, -0.25f, 0.125f }) } });
      } },
    { "ExtensibleAmbisonic",
      []
      {
          return riff ({ { "fmt ", extensibleFmt (4, 48000, 16, 0, ambisonicSubFormat()) },
                         { "data", manyChannels16 (50, 4) } });
      },
      [] {
          return riff ({ { "fmt ", fmt (1, 4, 48000, 16) }, { "data", manyChannels16 (50, 4) } });
      } },
    // The reader would number the channels past the last speaker it knows.
    { "ExtensibleWith200Channels",
      []
      {
          return riff ({ { "fmt ", extensibleFmt (200, 48000, 16, 0x3ffff, pcmSubFormat()) },
                         { "data", manyChannels16 (20, 200) } });
      },
      [] {
          return riff ({ { "fmt ", fmt (1, 200, 48000, 16) }, { "data", manyChannels16 (20, 200) } });
      } },
    { "Rf64",
      [] {
          return rf64 ({ { "fmt ", fmt (1, 2, 48000, 16) }, { "data", stereoFrames (60), 0xffffffffu } }, 240);
      },
      [] { return stereoFile (stereoFrames (60)); } },
    { "Rf64Interrupted",
      [] {
          return rf64 ({ { "fmt ", fmt (1, 2, 48000, 16) }, { "data", stereoFrames (60), 0xffffffffu } }, 400);
      },
      [] { return stereoFile (stereoFrames (60)); } },
    // Past 64 bits a sample the reader takes the frame size from the byte rate.
    { "FrameSizeFromTheByteRate",
      []
      {
          auto format = fmt (1, 1, 48000, 16);
          format[14] = format[15] = 0xff;
          return riff ({ { "fmt ", format }, { "data", pcm16 ({ 1000, -1000, 500, 0 }) } });
      },
      [] { return mono16 (48000); } },
};

class WavImportLoads : public ::testing::TestWithParam<LoadingCase>
{
};
} // namespace

TEST_P (WavImportLoads, WhatTheCompleteFileHolds)
{
    ScratchFolder scratch;
    juce::WavAudioFormat format;
    const auto file = scratch.file ("input.wav");
    const auto completeFile = scratch.file ("complete.wav");
    ASSERT_TRUE (writeBytes (file, GetParam().bytes()));
    ASSERT_TRUE (writeBytes (completeFile, GetParam().complete()));

    const auto complete = readWavForAnalysis (format, completeFile);
    ASSERT_TRUE (complete.has_value()) << "the complete file is a good one";
    const auto input = readWavForAnalysis (format, file);
    ASSERT_TRUE (input.has_value());

    EXPECT_EQ (input->sampleRate, complete->sampleRate);
    ASSERT_EQ (input->samples.getNumSamples(), complete->samples.getNumSamples());
    for (int i = 0; i < input->samples.getNumSamples(); ++i)
        ASSERT_EQ (input->samples.getSample (0, i), complete->samples.getSample (0, i)) << i;
}

INSTANTIATE_TEST_SUITE_P (Cases, WavImportLoads, ::testing::ValuesIn (loadingFiles),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// The spectrum of an interrupted recording is the one of the frames present.
TEST (WavImport, InterruptedRecordingAnalysesLikeTheCompleteFile)
{
    ScratchFolder scratch;
    juce::WavAudioFormat format;
    const auto tone = sine (1234.5, 48000.0, 12000, 0.5f);
    const auto whole = scratch.file ("whole.wav");
    const auto complete = scratch.file ("complete.wav");
    ASSERT_TRUE (writeWav (whole, { tone }, 48000.0, 24));
    ASSERT_TRUE (writeWav (complete, { std::vector<float> (tone.begin(), tone.begin() + 9000) }, 48000.0, 24));

    // Cut after 9000 frames and one byte, the sizes claiming all 12000.
    const auto dataStart = (size_t) complete.getSize() - 9000 * 3;
    ASSERT_TRUE (writeBytes (whole, cut (fileBytes (whole), dataStart + 9000 * 3 + 1)));

    std::vector<std::vector<float>> sums;
    for (const auto& file : { whole, complete })
    {
        const auto input = readWavForAnalysis (format, file);
        ASSERT_TRUE (input.has_value());
        ASSERT_EQ (input->samples.getNumSamples(), 9000);

        auto engine = makeManualEngine();
        ASSERT_TRUE (engine->analyseWavToSpectrum (input->samples, input->sampleRate, false));
        sums.emplace_back (16384);
        ASSERT_EQ (engine->copySpectrumSum (SpectrumSide::target, sums.back().data()), 1);
    }

    EXPECT_EQ (sums[0], sums[1]);
}

//==============================================================================
namespace
{
struct BadFile
{
    const char* name;
    std::function<Bytes()> bytes;
};

Bytes withSamples (std::vector<float> samples)
{
    return riff ({ { "fmt ", fmt (3, 1, 48000, 32) }, { "data", float32 (samples) } });
}

const BadFile badFiles[] = {
    { "Empty", [] { return Bytes(); } },
    { "Text", [] { return text ("This is a text file, not a recording.\n"); } },
    { "RiffHeaderOnly", [] { return riff ({}); } },
    { "HeaderWithoutData",
      [] {
          return riff ({ { "fmt ", fmt (1, 1, 48000, 16) } });
      } },
    { "NoSamples",
      [] {
          return riff ({ { "fmt ", fmt (1, 1, 48000, 16) }, { "data", {} } });
      } },
    { "ZeroChannels",
      [] {
          return riff ({ { "fmt ", fmt (1, 0, 48000, 16) }, { "data", pcm16 ({ 1, 2 }) } });
      } },
    { "UnsupportedFormat",
      [] {
          return riff ({ { "fmt ", fmt (2, 1, 48000, 16) }, { "data", pcm16 ({ 1, 2 }) } });
      } },
    { "TwelveBitPcm",
      [] {
          return riff ({ { "fmt ", fmt (1, 1, 48000, 12) }, { "data", pcm16 ({ 1, 2 }) } });
      } },
    { "SixtyFourBitFloat",
      [] {
          return riff ({ { "fmt ", fmt (3, 1, 48000, 64) }, { "data", Bytes (16, 0) } });
      } },
    { "RateBelow1000Hz", [] { return mono16 (999); } },
    { "RateAbove768000Hz", [] { return mono16 (768001); } },
    { "NotANumberFirst",
      [] {
          return withSamples ({ std::numeric_limits<float>::quiet_NaN(), 0.5f });
      } },
    { "InfinityAmongTheFirst",
      [] {
          return withSamples ({ 0.5f, 0.25f, -std::numeric_limits<float>::infinity() });
      } },
    // The reader's read loop never ends for a frame larger than its buffer.
    { "TooManyChannels",
      [] {
          return riff ({ { "fmt ", fmt (1, 2000, 48000, 32) }, { "data", Bytes (8000, 0) } });
      } },
    { "ChannelCountOfAllOnes",
      [] {
          return riff ({ { "fmt ", fmt (1, 0xffff, 48000, 16) }, { "data", Bytes (8000, 0) } });
      } },
    { "FormatShorterThanItsFields",
      [] {
          return riff ({ { "fmt ", Bytes (8, 1) }, { "data", pcm16 ({ 1, 2 }) } });
      } },
    // Damage before the format or the samples leaves nothing to read.
    { "DamagedChunkBeforeTheData",
      []
      {
          return riff ({ { "fmt ", fmt (1, 1, 48000, 16) },
                         { "LIST", text ("INFOIART"), 100000u },
                         { "data", pcm16 ({ 1, 2 }) } });
      } },
    { "DamagedFormatChunk",
      [] {
          return riff ({ { "fmt ", fmt (1, 1, 48000, 16), 1000u }, { "data", pcm16 ({ 1, 2 }) } });
      } },
    { "CutInsideTheDataHeader", [] { return cut (stereoFile (stereoFrames (100)), plainHeaderBytes - 4); } },
    { "CutAfterTheDataHeader", [] { return interrupted (0, 0); } },
    { "CutBeforeTheFirstWholeFrame", [] { return interrupted (0, 3); } },
    { "FormatOnlyAfterTheData",
      [] {
          return riff ({ { "data", pcm16 ({ 1, 2 }) }, { "fmt ", fmt (1, 1, 48000, 16) } });
      } },
    // The reader uses the last data chunk, here one without samples.
    { "LastDataChunkEmpty",
      [] {
          return riff ({ { "fmt ", fmt (1, 1, 48000, 16) }, { "data", pcm16 ({ 1, 2 }) }, { "data", {} } });
      } },
    { "ManyTinyChunks", [] { return afterJunkChunks (100000); } },
    { "OneChunkPastTheLimit", [] { return afterJunkChunks (wavimport::maximumChunks - 1); } },
    { "ExtensibleShorterThanItsFields",
      []
      {
          auto format = fmt (0xfffe, 1, 48000, 16);
          append (format, le16 (0));
          return riff ({ { "fmt ", format }, { "data", pcm16 ({ 1, 2 }) } });
      } },
    { "ExtensibleOfAnotherSubFormat",
      []
      {
          auto adpcm = pcmSubFormat();
          adpcm[0] = 2;
          return riff ({ { "fmt ", extensibleFmt (1, 48000, 16, 0x4, adpcm) }, { "data", pcm16 ({ 1, 2 }) } });
      } },
    { "ExtensibleWith300Channels",
      []
      {
          return riff (
              { { "fmt ", extensibleFmt (300, 48000, 16, 0xffffffffu, pcmSubFormat()) }, { "data", Bytes (6000, 0) } });
      } },
    { "OggVorbisInside",
      [] {
          return riff ({ { "fmt ", fmt (0x674f, 1, 48000, 16) }, { "data", pcm16 ({ 1, 2 }) } });
      } },
    { "Rf64WithoutItsSizes",
      []
      {
          auto bytes = riff ({ { "fmt ", fmt (1, 1, 48000, 16) }, { "data", pcm16 ({ 1, 2 }) } });
          std::copy_n ("RF64", 4, bytes.begin());
          return bytes;
      } },
    { "Rf64WithAnEmptyDataSize",
      [] {
          return rf64 ({ { "fmt ", fmt (1, 1, 48000, 16) }, { "data", pcm16 ({ 1, 2 }), 0xffffffffu } }, 0);
      } },
};

// Failures name the case instead of dumping its bytes.
void PrintTo (const BadFile& c, std::ostream* os)
{
    *os << c.name;
}

class WavImportRefuses : public ::testing::TestWithParam<BadFile>
{
};

// Reads the file made of these bytes in a child whose memory may grow by
// 256 MiB at most; passed when the check holds for what was read and no file
// is left open.
ChildOutcome readInChild (const Bytes& bytes, const std::function<bool (const std::optional<WavAnalysisInput>&)>& check)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("input.wav");

    if (! writeBytes (file, bytes))
        return ChildOutcome::failed;

    return runInChild (
        [&file, &check]
        {
            juce::WavAudioFormat format;
            const int before = openFileCount();
            const bool checked = check (readWavForAnalysis (format, file));
            return checked && openFileCount() == before;
        });
}
} // namespace

TEST_P (WavImportRefuses, WithoutCrashHangLeakOrLargeAllocation)
{
    const auto outcome = readInChild (GetParam().bytes(), [] (const auto& input) { return ! input.has_value(); });
    EXPECT_EQ (outcome, ChildOutcome::passed) << toString (outcome);
}

INSTANTIATE_TEST_SUITE_P (Cases, WavImportRefuses, ::testing::ValuesIn (badFiles),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
// Metadata that the framework's reader would choke on never reaches it: the
// file's samples load.
namespace
{
Bytes withMetadata (const char* id, const Bytes& payload)
{
    return riff ({ { "fmt ", fmt (1, 1, 48000, 16) }, { id, payload }, { "data", pcm16 ({ 1000, -1000, 500, 0 }) } });
}

const BadFile hostileMetadata[] = {
    // Each label claims the rest of the file; the reader stores the rest of
    // the file for every one of them.
    { "LabelsClaimingTooMuch",
      []
      {
          Bytes label = text ("labl");
          append (label, le32 (0xffffffffu));
          Bytes list = text ("adtl");
          append (list, repeated (label, 32768));
          return withMetadata ("LIST", list);
      } },
    // The reader's XML parser recurses once per level.
    { "DeeplyNestedIxml", [] { return withMetadata ("iXML", repeated (text ("<a>"), 100000)); } },
    { "DeeplyNestedAxml", [] { return withMetadata ("axml", repeated (text ("<a>"), 100000)); } },
    // Damaged chunks after the samples end the file there. The reader would
    // allocate the claimed 4 GiB before reading the first.
    { "HugeMetadataChunkAfterTheData",
      []
      {
          return riff ({ { "fmt ", fmt (1, 1, 48000, 16) },
                         { "data", pcm16 ({ 1000, -1000, 500, 0 }) },
                         { "smpl", Bytes (36, 0), 0xffffff00u } });
      } },
    // The reader would never leave a sub-chunk list that runs past the end.
    { "SubChunksPastTheEndAfterTheData",
      []
      {
          return riff ({ { "fmt ", fmt (1, 1, 48000, 16) },
                         { "data", pcm16 ({ 1000, -1000, 500, 0 }) },
                         { "LIST", text ("adtl"), 1000u } });
      } },
};

class WavImportSkipsMetadata : public ::testing::TestWithParam<BadFile>
{
};
} // namespace

TEST_P (WavImportSkipsMetadata, AndReadsTheSamples)
{
    const auto outcome = readInChild (GetParam().bytes(),
                                      [] (const auto& input)
                                      {
                                          return input.has_value() && input->samples.getNumSamples() == 4
                                                 && input->samples.getSample (0, 1) == -1000.0f / 32768.0f;
                                      });
    EXPECT_EQ (outcome, ChildOutcome::passed) << toString (outcome);
}

INSTANTIATE_TEST_SUITE_P (Cases, WavImportSkipsMetadata, ::testing::ValuesIn (hostileMetadata),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (WavImport, RefusesWhatIsNotARegularFile)
{
    ScratchFolder scratch;
    juce::WavAudioFormat format;
    const int before = openFileCount();

    EXPECT_FALSE (readWavForAnalysis (format, scratch.file ("missing.wav")));
    EXPECT_FALSE (readWavForAnalysis (format, scratch.get()));
    EXPECT_FALSE (readWavForAnalysis (format, juce::File()));

    const auto pipe = scratch.file ("pipe.wav");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (readWavForAnalysis (format, pipe));

    EXPECT_EQ (openFileCount(), before);
}

//==============================================================================
TEST (WavImport, UnitImpulseAnalysesToAFlatSpectrum)
{
    ScratchFolder scratch;
    juce::WavAudioFormat format;
    std::vector<float> impulse (300, 0.0f);
    impulse[0] = 1.0f;
    const auto file = scratch.file ("impulse.wav");
    ASSERT_TRUE (writeWav (file, { impulse }, 48000.0, 32));

    const auto input = readWavForAnalysis (format, file);
    ASSERT_TRUE (input.has_value());

    auto engine = makeManualEngine();
    ASSERT_EQ (engine->getSampleRate(), 48000);
    engine->analyseWavToSpectrum (input->samples, input->sampleRate, false);

    // The transform of a unit impulse is 1 in every bin; at the engine's own
    // rate the re-mapping leaves it so.
    std::vector<float> sum (16384);
    ASSERT_EQ (engine->copySpectrumSum (SpectrumSide::target, sum.data()), 1);
    for (int i = 0; i < 8192; ++i)
        ASSERT_NEAR (sum[(size_t) i], 1.0f, 1e-6f) << i;
    for (int i = 1; i < 8192; ++i)
        ASSERT_EQ (sum[(size_t) (16384 - i)], sum[(size_t) i]) << i;
}

TEST (WavImport, ThreeKilohertzSinePeaksAtBin1024)
{
    ScratchFolder scratch;
    juce::WavAudioFormat format;
    const auto file = scratch.file ("sine.wav");
    ASSERT_TRUE (writeWav (file, { sine (3000.0, 48000.0, 20000, 0.5f) }, 48000.0, 24));

    const auto input = readWavForAnalysis (format, file);
    ASSERT_TRUE (input.has_value());

    auto engine = makeManualEngine();
    engine->analyseWavToSpectrum (input->samples, input->sampleRate, true);

    std::vector<float> sum (16384);
    ASSERT_EQ (engine->copySpectrumSum (SpectrumSide::source, sum.data()), 1);

    // 3000 Hz is bin 3000 / 48000 x 16384 = 1024 exactly, so the frame holds
    // whole periods: an unwindowed transform puts amplitude x N / 2 there and
    // next to nothing elsewhere.
    const auto peak = std::max_element (sum.begin(), sum.begin() + 8192);
    EXPECT_EQ (peak - sum.begin(), 1024);
    EXPECT_NEAR (*peak, 0.5f * 16384.0f / 2.0f, 4096.0f * 1e-3f);
    EXPECT_LT (sum[1023], 0.05f);
    EXPECT_LT (sum[1025], 0.05f);
    EXPECT_LT (sum[0], 0.05f);
}
