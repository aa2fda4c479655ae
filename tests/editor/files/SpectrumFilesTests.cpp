// The ".spectrum" format (formatter and parser) and the files on disk.

#include "FileTestSupport.h"
#include "SpectrumFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>

using namespace editortest;

namespace
{
// One value per line after the rate line, so a file has 8193 lines.
constexpr int valueCount = 8192;

// memcpy turns the bit pattern into a float without breaking aliasing rules.
float fromBits (std::uint32_t bits)
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

// The same values as spectrum_golden.py.
std::vector<float> goldenValues()
{
    const std::uint32_t special[] = { 0x00000000, 0x80000000, 0x3f800000, 0x41480000, 0x39000000,
                                      0x00000001, 0x3089705f, 0x7f7fffff, 0x47f12000, 0x3dcccccd };
    std::vector<float> values (valueCount);

    // Past the table of bit patterns, even indices give i * 0.37 and odd ones give i / 3; for
    // example, 10 gives 3.7 and 11 gives about 3.667.
    for (int i = 0; i < valueCount; ++i)
    {
        if (i < (int) std::size (special))
            values[(size_t) i] = fromBits (special[i]);
        else if (i % 2 == 0)
            values[(size_t) i] = (float) i * 0.37f;
        else
            values[(size_t) i] = (float) i / 3.0f;
    }
    return values;
}

// The Python script writes the file independently of the formatter. The bytes are read before the
// scratch folder is deleted on return. A failed script leaves them empty.
std::string goldenText()
{
    ScratchFolder scratch;
    const auto file = scratch.file ("golden.spectrum");
    const auto result = runScript ("spectrum_golden.py", { file.getFullPathName() });
    EXPECT_EQ (result.exitCode, 0) << result.output;
    const auto bytes = fileBytes (file);
    return { bytes.begin(), bytes.end() };
}

// Splits only on CR LF, so a lone CR or LF stays inside a line. A text ending in CR LF gives a
// final empty string, and a text without CR LF gives one element.
std::vector<std::string> splitLines (const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;)
    {
        // When no CR LF is left, end is npos; substr then clamps the oversized count to the rest
        // of the text.
        const auto end = text.find ("\r\n", start);
        lines.push_back (text.substr (start, end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

// A well-formed file: rate, then value lines 0.5, 1.5, 2.5, ...
std::vector<std::string> plainLines (const std::string& rate = "48000")
{
    std::vector<std::string> lines { rate };
    for (int i = 0; i < valueCount; ++i)
        lines.push_back (std::to_string (i) + ".5");
    return lines;
}

// Puts the separator between lines and none after the last, as the format requires.
std::string join (const std::vector<std::string>& lines, const std::string& separator = "\r\n")
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? separator : "") + lines[i];
    return text;
}

// Passing the size lets bytes containing zeros, such as UTF-16 text, reach the parser whole.
std::optional<SpectrumFileData> parse (const std::string& bytes)
{
    return parseSpectrumFile (bytes.data(), bytes.size());
}
} // namespace

//==============================================================================
TEST (SpectrumFileFormat, FormatterWritesTheGoldenFileByteForByte)
{
    const auto golden = goldenText();
    ASSERT_FALSE (golden.empty());

    const auto text = formatSpectrumFile ({ 48000, goldenValues() });
    ASSERT_TRUE (text.has_value());
    EXPECT_EQ (*text, golden);

    // 8193 lines, CR LF between them and none after the last.
    EXPECT_EQ (splitLines (*text).size(), 8193u);
    // The formatted text must not end in a line break.
    EXPECT_NE (text->substr (text->size() - 2), "\r\n");
}

TEST (SpectrumFileFormat, GoldenFileParsesBackToItsValues)
{
    const auto golden = goldenText();
    const auto parsed = parse (golden);
    ASSERT_TRUE (parsed.has_value());
    EXPECT_EQ (parsed->sampleRate, 48000);
    ASSERT_EQ (parsed->values.size(), (size_t) valueCount);

    // Each value is the float nearest the decimal text (the C library's
    // reading as the reference), within the eight-decimal rounding of the
    // value that was written.
    const auto lines = splitLines (golden);
    // The tolerance is half of 1e-8 for the eight-decimal rounding, plus 1e-7 of the value for the
    // float that is nearest the decimal text.
    const auto original = goldenValues();
    for (int i = 0; i < valueCount; ++i)
    {
        const auto& line = lines[(size_t) i + 1];
        const float reference = (float) std::strtod (line.c_str(), nullptr);
        ASSERT_EQ (parsed->values[(size_t) i], reference) << "line " << i + 2 << ": " << line;
        ASSERT_NEAR (parsed->values[(size_t) i], original[(size_t) i], 0.5e-8 + 1e-7 * std::abs (original[(size_t) i]))
            << "line " << i + 2;
    }

    EXPECT_EQ (parsed->values[7], std::numeric_limits<float>::max());
    EXPECT_EQ (parsed->values[3], 12.5f);
    EXPECT_EQ (parsed->values[5], 0.0f); // the smallest subnormal rounds to 0.00000000
}

TEST (SpectrumFileFormat, FormatterRefusesWhatTheReaderWouldRefuse)
{
    auto values = goldenValues();
    // Exactly 8192 values are accepted; one fewer or one more is refused.
    EXPECT_FALSE (formatSpectrumFile ({ 48000, std::vector<float> (8191, 1.0f) }));
    EXPECT_FALSE (formatSpectrumFile ({ 48000, std::vector<float> (8193, 1.0f) }));

    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), -0.5f })
    {
        // Index 100 lies past the bit-pattern table. Each iteration overwrites the same slot, so
        // each call holds just one bad value.
        values[100] = bad;
        EXPECT_FALSE (formatSpectrumFile ({ 48000, values })) << bad;
    }
}

TEST (SpectrumFileFormat, LargestPossibleFileStaysWithinTheSizeLimit)
{
    // Every finite value of the largest magnitude, at the longest rate text.
    const SpectrumFileData content { std::numeric_limits<int>::min(),
                                     std::vector<float> (valueCount, std::numeric_limits<float>::max()) };
    // The int minimum gives the longest rate text, and every line carries the float maximum. The
    // parse below must return these exact values.
    const auto text = formatSpectrumFile (content);
    ASSERT_TRUE (text.has_value());
    EXPECT_LE (text->size(), spectrumfile::maximumBytes);

    const auto parsed = parse (*text);
    ASSERT_TRUE (parsed.has_value());
    EXPECT_EQ (parsed->sampleRate, std::numeric_limits<int>::min());
    EXPECT_EQ (parsed->values, content.values);
}

//==============================================================================
namespace
{
// A case builds its bytes only when it runs, so the megabyte inputs are not made up front. A
// checkedLine of -1 skips the value check, and refused cases use only name and bytes.
struct ParseCase
{
    const char* name;
    std::function<std::string()> bytes;
    bool loads;
    int rate = 48000;
    int checkedLine = -1; // value line (0-based) whose value is checked
    float value = 0.0f;
};

// Value lines sit one below their index because of the rate line; for example, withLine (3, "abc")
// replaces the text "3.5" on the file's fifth line.
std::string withLine (int valueLine, const std::string& text)
{
    auto lines = plainLines();
    lines[(size_t) valueLine + 1] = text;
    return join (lines);
}

std::string withRate (const std::string& rate)
{
    return join (plainLines (rate));
}

// A little-endian byte-order mark, then each byte followed by a zero byte; this is correct only
// for ASCII input.
std::string utf16LittleEndian (const std::string& ascii)
{
    std::string bytes = "\xff\xfe";
    for (const char c : ascii)
    {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// The plain file with its last line padded by blanks to exactly size bytes.
std::string paddedTo (size_t size)
{
    // size must be at least the plain text's length. The blanks follow the last number, which the
    // parser ignores as it does "2.5 dB".
    auto text = join (plainLines());
    text.append (size - text.size(), ' ');
    return text;
}

// The cases show that a line may end in CR LF, LF or CR. Text that is not a number reads as zero,
// and a rate outside the int range is clamped. Values that are not finite, not within the float
// range, or negative refuse the whole file.
const ParseCase parseCases[] = {
    { "WellFormed", [] { return join (plainLines()); }, true, 48000, 8191, 8191.5f },
    { "LfLineEnds", [] { return join (plainLines(), "\n"); }, true, 48000, 10, 10.5f },
    { "LoneCrLineEnds", [] { return join (plainLines(), "\r"); }, true, 48000, 10, 10.5f },
    { "Only8191Values",
      []
      {
          auto l = plainLines();
          l.pop_back();
          return join (l);
      },
      false },
    { "8193Values",
      []
      {
          auto l = plainLines();
          l.push_back ("1.0");
          return join (l);
      },
      false },
    { "LineEndAfterTheLastValue", [] { return join (plainLines()) + "\r\n"; }, false },
    { "WordReadsAsZero", [] { return withLine (3, "abc"); }, true, 48000, 3, 0.0f },
    { "EmptyLineReadsAsZero", [] { return withLine (3, ""); }, true, 48000, 3, 0.0f },
    { "BlanksAndPlusSign", [] { return withLine (3, " \t+1.25"); }, true, 48000, 3, 1.25f },
    { "TextAfterTheNumber", [] { return withLine (3, "2.5 dB"); }, true, 48000, 3, 2.5f },
    { "Exponent", [] { return withLine (3, "1.5e2"); }, true, 48000, 3, 150.0f },
    { "TwoSignsReadAsZero", [] { return withLine (3, "+-5"); }, true, 48000, 3, 0.0f },
    { "NegativeZero", [] { return withLine (3, "-0.0"); }, true, 48000, 3, 0.0f },
    { "BelowTheDoubleRangeReadsAsZero", [] { return withLine (3, "1e-400"); }, true, 48000, 3, 0.0f },
    { "NotANumber", [] { return withLine (3, "nan"); }, false },
    { "NegativeNotANumber", [] { return withLine (3, "-NaN"); }, false },
    { "Infinity", [] { return withLine (3, "inf"); }, false },
    { "NegativeInfinity", [] { return withLine (3, "-infinity"); }, false },
    { "BeyondTheFloatRange", [] { return withLine (3, "3.5e38"); }, false },
    { "BeyondTheDoubleRange", [] { return withLine (3, "1e400"); }, false },
    { "ExponentWithTwentyDigits", [] { return withLine (3, "1e99999999999999999999"); }, false },
    { "Negative", [] { return withLine (8191, "-0.5"); }, false },
    { "RateBlanksSignAndText", [] { return withRate (" \t+44100 Hz"); }, true, 44100 },
    { "RateWithoutDigitsIsZero", [] { return withRate ("rate"); }, true, 0 },
    { "RateEmptyIsZero", [] { return withRate (""); }, true, 0 },
    { "RateBeyondTheIntRange", [] { return withRate ("99999999999999999999999"); }, true,
      std::numeric_limits<int>::max() },
    { "RateBelowTheIntRange", [] { return withRate ("-99999999999999999999999"); }, true,
      std::numeric_limits<int>::min() },
    { "RateAtTheIntLimit", [] { return withRate ("2147483647"); }, true, std::numeric_limits<int>::max() },
    { "Utf8ByteOrderMark", [] { return "\xef\xbb\xbf" + join (plainLines()); }, true, 48000, 0, 0.5f },
    { "Utf16ByteOrderMark", [] { return utf16LittleEndian (join (plainLines())); }, true, 48000, 0, 0.5f },
    { "Empty", [] { return std::string(); }, false },
    { "OnlyTheRateLine", [] { return std::string ("48000"); }, false },
    { "ExactlyTheSizeLimit", [] { return paddedTo (spectrumfile::maximumBytes); }, true, 48000, 8191, 8191.5f },
    { "OneByteOverTheSizeLimit", [] { return paddedTo (spectrumfile::maximumBytes + 1); }, false },
    // Far more lines than a spectrum has, within the size limit.
    { "AMebibyteOfLineEnds", [] { return std::string (spectrumfile::maximumBytes, '\n'); }, false },
    { "LineEndsUpToTheSizeLimitAfterTheValues",
      []
      {
          auto text = join (plainLines());
          // CRs fill the file to exactly the size limit, so only the surplus of empty lines can
          // refuse it.
          return text + std::string (spectrumfile::maximumBytes - text.size(), '\r');
      },
      false },
    // An LF followed by a CR ends two lines: the empty line between them is
    // value line 3.
    { "LfThenCrEndsTwoLines",
      []
      {
          auto lines = plainLines();
          lines.erase (lines.begin() + 4);
          return join ({ lines.begin(), lines.begin() + 4 }) + "\n\r" + join ({ lines.begin() + 4, lines.end() });
      },
      true, 48000, 3, 0.0f },
};

// Failures name the case instead of dumping its bytes.
void PrintTo (const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

// TEST_P needs a fixture type, even an empty one.
class SpectrumFileParse : public ::testing::TestWithParam<ParseCase>
{
};
} // namespace

TEST_P (SpectrumFileParse, LoadsOrRefuses)
{
    const auto& c = GetParam();
    const auto parsed = parse (c.bytes());

    // A refused case ends here, since the fields after loads are only meaningful for files that
    // load.
    ASSERT_EQ (parsed.has_value(), c.loads);
    if (! parsed)
        return;

    EXPECT_EQ (parsed->sampleRate, c.rate);
    ASSERT_EQ (parsed->values.size(), (size_t) valueCount);
    if (c.checkedLine >= 0)
    {
        EXPECT_EQ (parsed->values[(size_t) c.checkedLine], c.value);
    }

    // The lines not changed by the case keep their values.
    EXPECT_EQ (parsed->values[1], 1.5f);
}

// gtest requires unique test names made only of letters, digits and underscores, so each case's
// name must keep to that.
INSTANTIATE_TEST_SUITE_P (Cases, SpectrumFileParse, ::testing::ValuesIn (parseCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
TEST (SpectrumFiles, SaveWritesTheFormattedBytesAndLoadReadsThemBack)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("side.spectrum");
    const SpectrumFileData content { 44100, goldenValues() };

    ASSERT_TRUE (saveSpectrumFile (file, content));
    const auto bytes = fileBytes (file);
    // Saving must write exactly the formatter's bytes, and the folder check shows no temporary
    // file remains.
    EXPECT_EQ (std::string (bytes.begin(), bytes.end()), *formatSpectrumFile (content));
    EXPECT_EQ (scratch.entries(), juce::StringArray { "side.spectrum" });

    const auto loaded = loadSpectrumFile (file);
    ASSERT_TRUE (loaded.has_value());
    EXPECT_EQ (loaded->sampleRate, 44100);
    // The comparison uses the parse of the saved bytes rather than goldenValues, because the
    // eight-decimal text does not reproduce every float exactly.
    EXPECT_EQ (loaded->values, parse (std::string (bytes.begin(), bytes.end()))->values);
}

TEST (SpectrumFiles, RefusedSaveLeavesTheExistingFile)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("side.spectrum");
    ASSERT_TRUE (writeBytes (file, std::string ("previous")));

    auto values = goldenValues();
    values[10] = std::numeric_limits<float>::quiet_NaN();
    // Both contents are refused by the formatter, so the existing file is never touched.
    EXPECT_FALSE (saveSpectrumFile (file, { 48000, values }));
    EXPECT_FALSE (saveSpectrumFile (file, { 48000, std::vector<float> (8191, 1.0f) }));

    const auto bytes = fileBytes (file);
    EXPECT_EQ (std::string (bytes.begin(), bytes.end()), "previous");
    EXPECT_EQ (scratch.entries(), juce::StringArray { "side.spectrum" });
}

TEST (SpectrumFiles, LoadRefusesWhatIsNotASmallRegularFile)
{
    ScratchFolder scratch;
    const auto valid = join (plainLines());

    // 50 MB: a valid spectrum followed by zero bytes, which end the text
    // for the framework's reading; only the size check refuses it.
    const auto large = scratch.file ("large.spectrum");
    ASSERT_TRUE (writeBytes (large, valid));
    // Extending the file to 50 MiB (52428800 bytes) fills the added part with zero bytes.
    std::filesystem::resize_file (large.getFullPathName().toStdString(), 50u << 20);
    EXPECT_FALSE (loadSpectrumFile (large));

    const auto atLimit = scratch.file ("limit.spectrum");
    ASSERT_TRUE (writeBytes (atLimit, paddedTo (spectrumfile::maximumBytes)));
    EXPECT_TRUE (loadSpectrumFile (atLimit));
    ASSERT_TRUE (writeBytes (atLimit, paddedTo (spectrumfile::maximumBytes + 1)));
    EXPECT_FALSE (loadSpectrumFile (atLimit));

    EXPECT_FALSE (loadSpectrumFile (scratch.file ("missing.spectrum")));
    // A folder, and then a file with an empty path.
    EXPECT_FALSE (loadSpectrumFile (scratch.get()));
    EXPECT_FALSE (loadSpectrumFile (juce::File()));

    // A pipe with no writer would block a plain open.
    const auto pipe = scratch.file ("pipe.spectrum");
    // A FIFO is not a regular file, so loading it must be refused without opening it for reading.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (loadSpectrumFile (pipe));
}

// The framework's decoding of text reads one byte past bytes that are only a
// UTF-8 byte-order mark (found by the ".spectrum" fuzzer). Here the bytes end
// where an unreadable page begins, so that such a read crashes the child
// that parses them instead of passing unseen.
TEST (SpectrumFileFormat, ByteOrderMarkAloneIsReadWithinItsBytes)
{
    const auto page = (size_t) sysconf (_SC_PAGESIZE);
    void* pages = mmap (nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE (pages, MAP_FAILED);
    // The second page is made unreadable, so any read past the first page faults.
    ASSERT_EQ (mprotect (static_cast<char*> (pages) + page, page, PROT_NONE), 0);

    // The three mark bytes end exactly at the page boundary.
    char* const mark = static_cast<char*> (pages) + page - 3;
    std::memcpy (mark, "\xef\xbb\xbf", 3);
    // The child passes only when parsing returns nothing; a read into the protected page kills it
    // with a signal and reports crashed.
    const auto outcome = runInChild ([mark] { return ! parseSpectrumFile (mark, 3); });

    // The child works on its own forked copy of the mapping, so unmapping here once it has
    // finished does not affect the result.
    munmap (pages, 2 * page);
    EXPECT_EQ (outcome, ChildOutcome::passed) << toString (outcome);
}
