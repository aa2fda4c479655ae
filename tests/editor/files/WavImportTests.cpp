// Reading a WAV file for the analysis: what is read from good files, what
// the engine's analysis makes of it, and malformed files that must change
// nothing, report failure, keep no file open and neither crash, hang nor
// allocate without bound.

#include "FileTestSupport.h"
#include "ManualEngine.h"
#include "ParameterMapping.h"
#include "SpectrumMatchEngine.h"
#include "WavImport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>

using namespace editortest;

namespace
{
using Bytes = std::vector<std::uint8_t>;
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

//==============================================================================
// WAV files put together byte by byte, for the malformed ones.
void append (Bytes& b, const Bytes& more)
{
    b.insert (b.end(), more.begin(), more.end());
}

Bytes le16 (std::uint16_t v)
{
    return { (std::uint8_t) v, (std::uint8_t) (v >> 8) };
}

Bytes le32 (std::uint32_t v)
{
    return { (std::uint8_t) v, (std::uint8_t) (v >> 8), (std::uint8_t) (v >> 16), (std::uint8_t) (v >> 24) };
}

Bytes text (const char* s)
{
    return Bytes (s, s + std::strlen (s));
}

struct Chunk
{
    const char* id;
    Bytes payload;
    std::optional<std::uint32_t> declaredSize = std::nullopt; // instead of the payload's size
};

Bytes fmt (std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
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

Bytes pcm16 (const std::vector<std::int16_t>& samples)
{
    Bytes p;
    for (const auto s : samples)
        append (p, le16 ((std::uint16_t) s));
    return p;
}

Bytes float32 (const std::vector<float>& samples)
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

Bytes riff (const std::vector<Chunk>& chunks)
{
    Bytes body = text ("WAVE");
    for (const auto& c : chunks)
    {
        append (body, text (c.id));
        append (body, le32 (c.declaredSize.value_or ((std::uint32_t) c.payload.size())));
        append (body, c.payload);
        if (c.payload.size() % 2 != 0)
            body.push_back (0);
    }
    Bytes file = text ("RIFF");
    append (file, le32 ((std::uint32_t) body.size()));
    append (file, body);
    return file;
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
    { "HugeDataSize",
      [] {
          return riff ({ { "fmt ", fmt (1, 1, 48000, 16) }, { "data", pcm16 ({ 1, 2, 3, 4 }), 0xfffffff0u } });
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
    // The reader would allocate the claimed 4 GiB before reading the chunk.
    { "HugeMetadataChunk",
      []
      {
          return riff ({ { "fmt ", fmt (1, 1, 48000, 16) },
                         { "data", pcm16 ({ 1, 2 }) },
                         { "smpl", Bytes (36, 0), 0xffffff00u } });
      } },
    // The reader would never leave a sub-chunk list that runs past the end.
    { "SubChunksPastTheEnd",
      []
      {
          return riff (
              { { "fmt ", fmt (1, 1, 48000, 16) }, { "data", pcm16 ({ 1, 2 }) }, { "LIST", text ("adtl"), 1000u } });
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
Bytes repeated (const Bytes& unit, size_t times)
{
    Bytes all;
    for (size_t i = 0; i < times; ++i)
        append (all, unit);
    return all;
}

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
