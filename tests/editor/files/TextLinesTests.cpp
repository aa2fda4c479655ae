// The line walker against the framework's own splitting
// (juce::StringArray::addLines) as the reference.

#include "TextLines.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
// Collects the lines in the order next() yields them, until it returns an empty optional. Each
// view is copied into a string before the next call, and the walker reads text's buffer, so text
// must outlive the loop.
std::vector<std::string> walkedLines (const std::string& text)
{
    std::vector<std::string> lines;
    TextLines walker (text.c_str());
    while (const auto line = walker.next())
        lines.emplace_back (*line);
    return lines;
}

// This is the reference: the same bytes, decoded as UTF-8 with their explicit length, split by
// juce::StringArray::addLines.
std::vector<std::string> referenceLines (const std::string& text)
{
    juce::StringArray lines;
    lines.addLines (juce::String::fromUTF8 (text.data(), (int) text.size()));
    std::vector<std::string> result;
    for (const auto& line : lines)
        result.push_back (line.toStdString());
    return result;
}

// The name labels both the generated test and any failure message, through PrintTo and the naming
// lambda below.
struct LinesCase
{
    const char* name;
    std::string text;
};

// Failures name the case instead of printing its control characters.
void PrintTo (const LinesCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each line end is covered alone, at the end of a text, between texts and next to another kind.
// This shows whether a CR followed by an LF joins into one end, and when the two are reversed
// whether they stay two.
const LinesCase linesCases[] = {
    { "Empty", "" },
    { "OneLine", "abc" },
    { "LfAtTheEnd", "abc\n" },
    { "CrLfAtTheEnd", "abc\r\n" },
    { "CrAtTheEnd", "abc\r" },
    { "OnlyLf", "\n" },
    { "OnlyCrLf", "\r\n" },
    { "OnlyCr", "\r" },
    { "LfThenCrIsTwoLineEnds", "a\n\rb" },
    { "CrThenCrLf", "a\r\r\nb" },
    { "EmptyLinesBetween", "a\n\n\r\n\rb" },
    { "MixedLineEnds", "1\r2\n3\r\n4" },
    { "MultiByteCharacters", "\xc3\xa9t\xc3\xa9\r\n\xe2\x82\xac 5\r\xf0\x9f\x8e\xb5" },
};

class TextLinesCases : public ::testing::TestWithParam<LinesCase>
{
};
} // namespace

// Whole vectors are compared, so the number of lines, including an empty last line, must match as
// well as their text.
TEST_P (TextLinesCases, SplitsAsTheFramework)
{
    const auto& text = GetParam().text;
    EXPECT_EQ (walkedLines (text), referenceLines (text));
}

INSTANTIATE_TEST_SUITE_P (Cases, TextLinesCases, ::testing::ValuesIn (linesCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// Texts made of the characters that matter to the splitting, in every order
// the table does not list.
TEST (TextLines, RandomTextsSplitAsTheFramework)
{
    // The last piece is a multi-byte sequence, so CR and LF also appear right next to bytes above
    // 0x7f.
    const char* const pieces[] = { "a", "\r", "\n", "\r\n", "\xc3\xa9" };
    // The fixed seed makes every run build the same 2000 texts, so a failing text shows up again
    // on the next run.
    std::mt19937 random (20240611);
    std::uniform_int_distribution<size_t> piece (0, std::size (pieces) - 1);
    // A length of 0 gives the empty text, which is compared too.
    std::uniform_int_distribution<int> length (0, 12);

    for (int i = 0; i < 2000; ++i)
    {
        std::string text;
        for (int n = length (random); n > 0; --n)
            text += pieces[piece (random)];

        // ASSERT stops at the first mismatch, and the quoted text shows its control characters
        // escaped.
        ASSERT_EQ (walkedLines (text), referenceLines (text)) << juce::String (text).quoted();
    }
}

TEST (TextLines, NoLineAfterTheLast)
{
    TextLines walker ("a\n");
    EXPECT_EQ (walker.next(), std::optional<std::string_view> ("a"));
    // The text ends in LF, so an empty last line follows "a" before the walker runs out.
    EXPECT_EQ (walker.next(), std::optional<std::string_view> (""));
    EXPECT_EQ (walker.next(), std::nullopt);
    // Once the walker is exhausted it stays exhausted.
    EXPECT_EQ (walker.next(), std::nullopt);

    // A null pointer yields no line at all, not even an empty one.
    EXPECT_EQ (TextLines (nullptr).next(), std::nullopt);
}
