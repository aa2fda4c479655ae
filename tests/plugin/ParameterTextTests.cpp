/*
 * Checks the text shown for each parameter value by comparing a hand-worked table against both the
 * free function parameterValueToText and each parameter's own getText on a processor. The table
 * drives a parameterised suite that shares one processor, built once before the first row and
 * reset after the last. Further tests cover indices outside the table, values outside 0..1
 * including NaN, and the callable from makeStringFromValueFunction, which cuts text to a maximum
 * length.
 */
#include "DunmarrowAudioProcessor.h"
#include "ParameterMapping.h"
#include "ParameterTable.h"
#include "ParameterText.h"

#include <gtest/gtest.h>

namespace
{
// One row of the table: a parameter index, a normalised value, and the exact text expected for
// that pair.
struct TextCase
{
    int index;
    float value;
    const char* text;
};

// Lets gtest name a failing row by its parameter ID rather than printing raw bytes; parameterIDs
// is indexed by the same index, so every row's index must be in range.
void PrintTo (const TextCase& c, std::ostream* os)
{
    *os << parameterIDs[(size_t) c.index] << " at " << c.value << " -> " << c.text;
}

// Expected texts worked out by hand from the mapping's closed forms, e.g.
// "Lows" at 0.75: (10^1.5 - 1) / 99 * 980 + 20 = 323.1 Hz.
const TextCase textCases[] = {
    { ParameterIndex::smooth, 0.0f, "0%" },
    { ParameterIndex::smooth, 0.0001f, "0%" },
    { ParameterIndex::smooth, 0.005f, "1%" }, // 0.005 * 100 narrows to exactly 0.5f and rounds up
    { ParameterIndex::smooth, 0.125f, "13%" },
    { ParameterIndex::smooth, 0.5f, "50%" },
    { ParameterIndex::smooth, 0.9999f, "100%" },
    { ParameterIndex::smooth, 1.0f, "100%" },
    { ParameterIndex::amount, 0.0f, "0%" },
    { ParameterIndex::amount, 0.005f, "1%" },
    { ParameterIndex::amount, 0.125f, "13%" },
    { ParameterIndex::amount, 1.0f, "100%" },

    { ParameterIndex::lows, 0.0f, "Disabled" },
    { ParameterIndex::lows, 0.0001f, "20Hz" },
    { ParameterIndex::lows, 0.25f, "41Hz" },
    { ParameterIndex::lows, 0.5f, "109Hz" },
    { ParameterIndex::lows, 0.75f, "323Hz" },
    { ParameterIndex::lows, 0.9999f, "999Hz" },
    { ParameterIndex::lows, 1.0f, "1000Hz" },

    { ParameterIndex::highs, 0.0f, "2.0kHz" },
    { ParameterIndex::highs, 0.0001f, "2.0kHz" },
    { ParameterIndex::highs, 0.5f, "9.3kHz" },
    { ParameterIndex::highs, 0.75f, "15.4kHz" },
    { ParameterIndex::highs, 0.9999f, "24.0kHz" },
    { ParameterIndex::highs, 1.0f, "Disabled" },

    { ParameterIndex::irLength, 0.0f, "1024" },
    { ParameterIndex::irLength, 0.2499f, "1024" },
    { ParameterIndex::irLength, 0.25f, "2048" },
    { ParameterIndex::irLength, 0.5f, "4096" },
    { ParameterIndex::irLength, 0.75f, "8192" },
    { ParameterIndex::irLength, 1.0f, "8192" },

    { ParameterIndex::sampleRate, 0.0f, "44100" },
    { ParameterIndex::sampleRate, 0.2499f, "44100" },
    { ParameterIndex::sampleRate, 0.25f, "48000" },
    { ParameterIndex::sampleRate, 0.35f, "48000" },
    { ParameterIndex::sampleRate, 0.5f, "88200" },
    { ParameterIndex::sampleRate, 0.75f, "96000" },
    { ParameterIndex::sampleRate, 1.0f, "96000" },

    { ParameterIndex::outputLevel, 0.0f, "Unity" },
    { ParameterIndex::outputLevel, 0.4999f, "Unity" },
    { ParameterIndex::outputLevel, 0.5f, "Normalized" },
    { ParameterIndex::stereoIn, 0.4999f, "Mono" },
    { ParameterIndex::stereoIn, 0.5f, "Stereo" },

    { ParameterIndex::gainTarget, 0.0f, "-60.0dB" },
    { ParameterIndex::gainTarget, 0.4999f, "-0.0dB" }, // -0.012 dB keeps its sign
    { ParameterIndex::gainTarget, 0.5f, "0.0dB" },
    { ParameterIndex::gainTarget, 0.5001f, "0.0dB" },
    { ParameterIndex::gainTarget, 0.75f, "30.0dB" },
    { ParameterIndex::gainTarget, 1.0f, "60.0dB" },
    { ParameterIndex::gainSource, 0.0f, "-60.0dB" },
    { ParameterIndex::gainSource, 0.4999f, "-0.0dB" },
    { ParameterIndex::gainSource, 1.0f, "60.0dB" },

    { ParameterIndex::audition, 0.4999f, "Disabled" },
    { ParameterIndex::audition, 0.5f, "Active" },
    { ParameterIndex::live, 0.4999f, "Disabled" },
    { ParameterIndex::live, 0.5f, "Active" }, // although the engine turns it on only above 0.5
};

// The processor is static, so a single instance serves every row instead of one being built per
// row.
class ParameterTextTable : public ::testing::TestWithParam<TextCase>
{
protected:
    // Built before the first row runs and released after the last, so it never outlives the suite.
    static void SetUpTestSuite() { processor = std::make_unique<DunmarrowAudioProcessor>(); }
    static void TearDownTestSuite() { processor.reset(); }

    static std::unique_ptr<DunmarrowAudioProcessor> processor;
};

// Out-of-class definition of the static member; it stays null until SetUpTestSuite runs.
std::unique_ptr<DunmarrowAudioProcessor> ParameterTextTable::processor;

TEST_P (ParameterTextTable, FreeFunction)
{
    const auto& c = GetParam();
    EXPECT_EQ (parameterValueToText (c.value, c.index), juce::String (c.text));
}

// The host reads the same text through each parameter's own getText.
TEST_P (ParameterTextTable, ThroughTheParameter)
{
    const auto& c = GetParam();
    // The row relies on getParameters() being ordered by ParameterIndex; an index outside the
    // array gives null, which the ASSERT catches before getText is called.
    auto* parameter = processor->getParameters()[c.index];
    ASSERT_NE (parameter, nullptr);
    // A maximum length of 1024 is far longer than any expected text, so nothing is cut here.
    EXPECT_EQ (parameter->getText (c.value, 1024), juce::String (c.text));
}

// Runs both TEST_P bodies once for each row of textCases.
INSTANTIATE_TEST_SUITE_P (Table, ParameterTextTable, ::testing::ValuesIn (textCases));

TEST (ParameterText, UnknownIndexGivesEmptyText)
{
    // -1 and count sit just outside the valid range on each side; both give empty text.
    EXPECT_TRUE (parameterValueToText (0.5f, -1).isEmpty());
    EXPECT_TRUE (parameterValueToText (0.5f, ParameterIndex::count).isEmpty());
}

TEST (ParameterText, ValuesOutsideTheRangeAreHeldInIt)
{
    // NaN gives -60.0dB, the same text as the 0.0 row.
    EXPECT_EQ (parameterValueToText (std::numeric_limits<float>::quiet_NaN(), ParameterIndex::gainTarget), "-60.0dB");
    // 2.0 is held to 1.0 and gives 1000Hz, not Disabled; -1.0 is held to 0.0 and gives 2.0kHz, as
    // in the table.
    EXPECT_EQ (parameterValueToText (2.0f, ParameterIndex::lows), "1000Hz");
    EXPECT_EQ (parameterValueToText (-1.0f, ParameterIndex::highs), "2.0kHz");
}

TEST (ParameterText, WrapperCutsToTheMaximumLength)
{
    // The callable takes a value and a maximum length.
    const auto lows = makeStringFromValueFunction (ParameterIndex::lows);
    // 3 keeps "Dis" and 8 is exactly "Disabled"; a larger limit leaves the text whole, and zero or
    // negative limits give empty text.
    EXPECT_EQ (lows (0.0f, 3), "Dis");
    EXPECT_EQ (lows (0.0f, 8), "Disabled");
    EXPECT_EQ (lows (0.0f, 100), "Disabled");
    EXPECT_EQ (lows (0.0f, 0), "");
    EXPECT_EQ (lows (0.0f, -4), "");
    // Cutting also applies to a number: "323Hz" cut to 3 is "323".
    EXPECT_EQ (lows (0.75f, 3), "323");
}
} // namespace
