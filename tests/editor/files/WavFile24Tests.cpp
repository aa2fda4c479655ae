// The impulse-response WAV writer: exact header and sample bytes, the sizes
// of the four lengths, Python's wave module as an independent reader, and
// failed writes.

#include "FileTestSupport.h"
#include "WavFile24.h"

#include <gtest/gtest.h>

#include <limits>

using namespace editortest;

namespace
{
using Bytes = std::vector<std::uint8_t>;

// A little-endian 32-bit value, kept separate from the copy in WavBytes.h.
Bytes le32 (std::uint32_t v)
{
    return { (std::uint8_t) v, (std::uint8_t) (v >> 8), (std::uint8_t) (v >> 16), (std::uint8_t) (v >> 24) };
}

// The header written out by hand from the file layout.
Bytes expectedHeader (std::uint32_t n, std::uint32_t rate)
{
    Bytes h { 'R', 'I', 'F', 'F' };
    const auto append = [&h] (const Bytes& b) { h.insert (h.end(), b.begin(), b.end()); };
    // 36 counts "WAVE", the 8-byte header and 16-byte body of the fmt chunk, and the 8-byte data
    // header. The samples add 3 bytes each.
    append (le32 (36 + 3 * n));
    append ({ 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    append (le32 (16));
    // Format tag 1 and one channel.
    append ({ 0x01, 0x00, 0x01, 0x00 });
    append (le32 (rate));
    // The byte rate is 3 × rate, since each frame is one 3-byte sample.
    append (le32 (3 * rate));
    // Block align 3, then 0x18, which is 24 bits.
    append ({ 0x03, 0x00, 0x18, 0x00, 'd', 'a', 't', 'a' });
    append (le32 (3 * n));
    return h;
}

// Passes the path as UTF-8 and the sample count as int, the form that writeWavFile24 takes.
bool write (const juce::File& file, const std::vector<float>& samples, int rate)
{
    return writeWavFile24 (file.getFullPathName().toRawUTF8(), samples.data(), (int) samples.size(), rate);
}
} // namespace

TEST (WavExport, HeaderOf8192SamplesAt48kHz)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("ir.wav");
    ASSERT_TRUE (write (file, std::vector<float> (8192, 0.0f), 48000));

    const auto bytes = fileBytes (file);
    // The file is 44 + 3 × 8192 = 24620 bytes, and the RIFF size is 24620 − 8 = 24612, which is
    // 0x6024.
    ASSERT_EQ (bytes.size(), 24620u);
    EXPECT_EQ (Bytes (bytes.begin(), bytes.begin() + 44), expectedHeader (8192, 48000));

    // The worked bytes: RIFF size, rate, byte rate, data size.
    EXPECT_EQ (Bytes (bytes.begin() + 4, bytes.begin() + 8), (Bytes { 0x24, 0x60, 0x00, 0x00 }));
    // 48000 is 0xBB80.
    EXPECT_EQ (Bytes (bytes.begin() + 24, bytes.begin() + 28), (Bytes { 0x80, 0xBB, 0x00, 0x00 }));
    // 3 × 48000 = 144000, which is 0x023280.
    EXPECT_EQ (Bytes (bytes.begin() + 28, bytes.begin() + 32), (Bytes { 0x80, 0x32, 0x02, 0x00 }));
    // 3 × 8192 = 24576, which is 0x6000.
    EXPECT_EQ (Bytes (bytes.begin() + 40, bytes.begin() + 44), (Bytes { 0x00, 0x60, 0x00, 0x00 }));
}

TEST (WavExport, SampleEncodings)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float sample;
        Bytes encoded;
    } cases[] = {
        { 1.0f, { 0xFF, 0xFF, 0x7F } },
        { -1.0f, { 0x01, 0x00, 0x80 } },
        { 0.5f, { 0x00, 0x00, 0x40 } }, // 4194303.5 rounds away from zero
        { -0.5f, { 0x00, 0x00, 0xC0 } },
        { 1.5f, { 0xFF, 0xFF, 0x7F } },
        { -1.5f, { 0x01, 0x00, 0x80 } }, // never -8388608
        { 0.0f, { 0x00, 0x00, 0x00 } },
        { -0.0f, { 0x00, 0x00, 0x00 } },
        { 1.0f / 8388607.0f, { 0x01, 0x00, 0x00 } },
        { -1.0f / 8388607.0f, { 0xFF, 0xFF, 0xFF } },
        { std::numeric_limits<float>::quiet_NaN(), { 0x00, 0x00, 0x00 } },
        { -std::numeric_limits<float>::quiet_NaN(), { 0x00, 0x00, 0x00 } },
        { inf, { 0xFF, 0xFF, 0x7F } },
        { -inf, { 0x01, 0x00, 0x80 } },
        { std::numeric_limits<float>::max(), { 0xFF, 0xFF, 0x7F } },
    };

    // All cases go into one file in table order, so case i sits at bytes 44 + 3i to 46 + 3i.
    std::vector<float> samples;
    for (const auto& c : cases)
        samples.push_back (c.sample);

    ScratchFolder scratch;
    const auto file = scratch.file ("encodings.wav");
    ASSERT_TRUE (write (file, samples, 44100));

    const auto bytes = fileBytes (file);
    ASSERT_EQ (bytes.size(), 44 + 3 * samples.size());
    EXPECT_EQ (Bytes (bytes.begin(), bytes.begin() + 44), expectedHeader ((std::uint32_t) samples.size(), 44100));

    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ (Bytes (bytes.begin() + 44 + 3 * (long) i, bytes.begin() + 47 + 3 * (long) i), cases[i].encoded)
            << "sample " << i << " = " << cases[i].sample;
}

TEST (WavExport, FourLengthsAtFourRatesReadBackByPython)
{
    const struct
    {
        int n;
        int rate;
        // The file length is 44 + 3n. For example, 1024 samples give 3116 bytes.
        size_t fileLength;
    } cases[] = { { 1024, 44100, 3116 }, { 2048, 48000, 6188 }, { 4096, 88200, 12332 }, { 8192, 96000, 24620 } };

    ScratchFolder scratch;

    for (const auto& c : cases)
    {
        // A ramp whose first values the reader must decode to known integers.
        std::vector<float> samples ((size_t) c.n);
        // The ramp runs from −1.0 at i = 0 through 0 at i = 8 in steps of 0.125. For example,
        // 0.625 × 8388607 = 5242879.375 becomes the float 5242879.5, and lroundf takes that away
        // from zero to 5242880.
        for (int i = 0; i < c.n; ++i)
            samples[(size_t) i] = (float) (i - 8) * 0.125f;

        const auto file = scratch.file (juce::String (c.n) + ".wav");
        ASSERT_TRUE (write (file, samples, c.rate));
        const auto bytes = fileBytes (file);
        ASSERT_EQ (bytes.size(), c.fileLength);
        EXPECT_EQ (Bytes (bytes.begin(), bytes.begin() + 44),
                   expectedHeader ((std::uint32_t) c.n, (std::uint32_t) c.rate));

        // channels, width, rate, frames, then the first 16 frames.
        juce::String expected = "1 3 " + juce::String (c.rate) + " " + juce::String (c.n);
        // lroundf of the single-precision product c x 8388607.
        for (const int v : { -8388607, -7340031, -6291455, -5242880, -4194304, -3145728, -2097152, -1048576, 0, 1048576,
                             2097152, 3145728, 4194304, 5242880, 6291455, 7340031 })
            expected << " " << v;

        // The script's output is compared after trimming, so only the numbers and single spaces
        // count.
        const auto result = runScript ("wav_info.py", { file.getFullPathName() });
        EXPECT_EQ (result.exitCode, 0) << result.output;
        EXPECT_EQ (result.output.trim(), expected) << c.n;
    }
}

TEST (WavExport, InvalidArgumentsWriteNothing)
{
    ScratchFolder scratch;
    const auto path = scratch.file ("ir.wav").getFullPathName();
    const std::vector<float> samples (16, 0.25f);

    EXPECT_FALSE (writeWavFile24 (nullptr, samples.data(), 16, 48000));
    EXPECT_FALSE (writeWavFile24 (path.toRawUTF8(), nullptr, 16, 48000));
    // A sample count of zero or less is refused, as are the rates on the following lines.
    EXPECT_FALSE (writeWavFile24 (path.toRawUTF8(), samples.data(), 0, 48000));
    EXPECT_FALSE (writeWavFile24 (path.toRawUTF8(), samples.data(), -1, 48000));
    EXPECT_FALSE (writeWavFile24 (path.toRawUTF8(), samples.data(), 16, 0));
    EXPECT_FALSE (writeWavFile24 (path.toRawUTF8(), samples.data(), 16, -48000));
    // The byte rate 3r would not fit its 32-bit field.
    EXPECT_FALSE (writeWavFile24 (path.toRawUTF8(), samples.data(), 16, std::numeric_limits<int>::max()));
    // Paths that are not from the root.
    EXPECT_FALSE (writeWavFile24 ("", samples.data(), 16, 48000));
    // Relative and home-prefixed paths are refused rather than resolved.
    EXPECT_FALSE (writeWavFile24 ("relative-ir.wav", samples.data(), 16, 48000));
    EXPECT_FALSE (writeWavFile24 ("~/ir.wav", samples.data(), 16, 48000));

    // No refused call may leave a file behind, whether in the scratch folder or in the working
    // directory below.
    EXPECT_TRUE (scratch.entries().isEmpty());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("relative-ir.wav").exists());
}

TEST (WavExport, FailedWriteLeavesTheExistingFile)
{
    ScratchFolder scratch;
    const auto existing = scratch.file ("ir.wav");
    // The existing contents are not WAV data, so any overwrite would show.
    ASSERT_TRUE (writeBytes (existing, std::string ("an earlier export")));
    const std::vector<float> samples (8192, 0.5f);

    // A path whose parent is a regular file, and a folder nobody may write to.
    EXPECT_FALSE (write (existing.getChildFile ("ir.wav"), samples, 48000));
    EXPECT_FALSE (write (juce::File ("/proc/corvalume-ir.wav"), samples, 48000));

    // The disk fills up during the write.
    {
        // SIGXFSZ is ignored so that a write past RLIMIT_FSIZE fails with an error instead of
        // ending the test process.
        const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit previous {};
        getrlimit (RLIMIT_FSIZE, &previous);
        // The 4096-byte limit is below the 24620 bytes needed, so the write fails partway through.
        const rlimit limit { 4096, previous.rlim_max };
        ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limit), 0);
        const bool written = write (existing, samples, 48000);
        // The limit and the handler are restored before the check, so a failure cannot leave them
        // set for later tests.
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
        EXPECT_FALSE (written);
    }

    const auto bytes = fileBytes (existing);
    // Every failed write left the earlier bytes untouched.
    EXPECT_EQ (std::string (bytes.begin(), bytes.end()), "an earlier export");
    // Only ir.wav remains, so no partial file was left beside it.
    EXPECT_EQ (scratch.entries(), juce::StringArray { "ir.wav" });

    // A UTF-8 name outside ASCII is a name like any other.
    const auto accented = scratch.file (juce::CharPointer_UTF8 ("r\xc3\xa9ponse.wav"));
    EXPECT_TRUE (write (accented, samples, 48000));
    // 44 + 3 × 8192 = 24620, so the whole file was written under the non-ASCII name.
    EXPECT_EQ (accented.getSize(), 24620);
}
