// The meaning of each parameter's normalised value.

#include "ParameterMapping.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace
{
// Table tests that map normalised parameter values to their meaning. Each MappingCase gives a
// parameter index, a normalised value, the expected result and a tolerance, and one parameterised
// test checks convertParameterValue for each row. HostRateCase checks the reverse direction for
// the export rate: sampleRateChoiceForHostRate must yield a stored float that maps back to the
// host rate, or to 44100 when no choice matches. The PrintTo overloads let gtest name a failing
// row by its fields instead of printing raw bytes.
struct MappingCase
{
    int index;
    double value;
    double expected;
    double tolerance;
};

void PrintTo (const MappingCase& c, std::ostream* os)
{
    *os << "index " << c.index << " value " << c.value << " -> " << c.expected;
}

class ConvertParameterValue : public ::testing::TestWithParam<MappingCase>
{
};

TEST_P (ConvertParameterValue, MapsToItsMeaning)
{
    const auto c = GetParam();
    EXPECT_NEAR (convertParameterValue (c.value, c.index), c.expected, c.tolerance)
        << "index " << c.index << " value " << c.value;
}

// Continuous ranges are checked at 0, 0.5 and 1. Choice parameters step at quarters: 0.2499 still
// gives the first value and 0.25 already gives the second, and 0.75 and 1.0 share the last.
// Switches flip at exactly 0.5. The gains span −60 to +60 dB with 0 dB at 0.5. Smooth, amount and
// live return the value unchanged, and so do indices 12 and −1.
INSTANTIATE_TEST_SUITE_P (Table, ConvertParameterValue,
                          ::testing::Values (MappingCase { ParameterIndex::smooth, 0.3, 0.3, 0.0 },
                                             MappingCase { ParameterIndex::lows, 0.0, 20.0, 1e-4 },
                                             MappingCase { ParameterIndex::lows, 0.5, 109.09, 0.01 },
                                             MappingCase { ParameterIndex::lows, 1.0, 1000.0, 1e-3 },
                                             MappingCase { ParameterIndex::highs, 0.0, 2000.0, 1e-3 },
                                             MappingCase { ParameterIndex::highs, 0.5, 9333.33, 0.01 },
                                             MappingCase { ParameterIndex::highs, 1.0, 24000.0, 1e-2 },
                                             MappingCase { ParameterIndex::amount, 0.7, 0.7, 0.0 },
                                             MappingCase { ParameterIndex::irLength, 0.0, 1024.0, 0.0 },
                                             MappingCase { ParameterIndex::irLength, 0.2499, 1024.0, 0.0 },
                                             MappingCase { ParameterIndex::irLength, 0.25, 2048.0, 0.0 },
                                             MappingCase { ParameterIndex::irLength, 0.5, 4096.0, 0.0 },
                                             MappingCase { ParameterIndex::irLength, 0.75, 8192.0, 0.0 },
                                             MappingCase { ParameterIndex::irLength, 1.0, 8192.0, 0.0 },
                                             MappingCase { ParameterIndex::sampleRate, 0.0, 44100.0, 0.0 },
                                             MappingCase { ParameterIndex::sampleRate, 0.2499, 44100.0, 0.0 },
                                             MappingCase { ParameterIndex::sampleRate, 0.25, 48000.0, 0.0 },
                                             MappingCase { ParameterIndex::sampleRate, 0.35, 48000.0, 0.0 },
                                             MappingCase { ParameterIndex::sampleRate, 0.5, 88200.0, 0.0 },
                                             MappingCase { ParameterIndex::sampleRate, 0.75, 96000.0, 0.0 },
                                             MappingCase { ParameterIndex::sampleRate, 1.0, 96000.0, 0.0 },
                                             MappingCase { ParameterIndex::outputLevel, 0.4999, 0.0, 0.0 },
                                             MappingCase { ParameterIndex::outputLevel, 0.5, 1.0, 0.0 },
                                             MappingCase { ParameterIndex::stereoIn, 0.4999, 0.0, 0.0 },
                                             MappingCase { ParameterIndex::stereoIn, 0.5, 1.0, 0.0 },
                                             MappingCase { ParameterIndex::audition, 0.4999, 0.0, 0.0 },
                                             MappingCase { ParameterIndex::audition, 0.5, 1.0, 0.0 },
                                             MappingCase { ParameterIndex::gainTarget, 0.0, -60.0, 1e-12 },
                                             MappingCase { ParameterIndex::gainTarget, 0.5, 0.0, 1e-12 },
                                             MappingCase { ParameterIndex::gainSource, 1.0, 60.0, 1e-12 },
                                             MappingCase { ParameterIndex::live, 0.5, 0.5, 0.0 },
                                             MappingCase { 12, 0.3, 0.3, 0.0 }, MappingCase { -1, 0.3, 0.3, 0.0 }));

//==============================================================================
struct HostRateCase
{
    double hostRate;
    float choice;      // the normalised value that hosts and projects see
    double exportRate; // what the mapping makes of it
};

void PrintTo (const HostRateCase& c, std::ostream* os)
{
    *os << "host " << c.hostRate << " Hz -> " << c.choice << " -> " << c.exportRate << " Hz";
}

class SampleRateChoiceForHostRate : public ::testing::TestWithParam<HostRateCase>
{
};

TEST_P (SampleRateChoiceForHostRate, MapsBackToTheHostRateOr44100)
{
    const auto c = GetParam();
    // The choice is compared with exact float equality, so it must be the same float that a host
    // stores and projects recall.
    const float choice = sampleRateChoiceForHostRate (c.hostRate);
    EXPECT_EQ (choice, c.choice);
    // Mapping the choice forward must give the export rate exactly, which closes the round trip.
    EXPECT_EQ (convertParameterValue (choice, ParameterIndex::sampleRate), c.exportRate);
}

INSTANTIATE_TEST_SUITE_P (
    Table, SampleRateChoiceForHostRate,
    ::testing::Values (HostRateCase { 44100.0, 0.0f, 44100.0 }, HostRateCase { 48000.0, 0.48f, 48000.0 },
                       HostRateCase { 88200.0, 0.73f, 88200.0 }, HostRateCase { 96000.0, 1.0f, 96000.0 },
                       // Every other rate: the 44100 choice.
                       HostRateCase { 22050.0, 0.0f, 44100.0 }, HostRateCase { 192000.0, 0.0f, 44100.0 },
                       HostRateCase { 47999.9, 0.0f, 44100.0 }, HostRateCase { 48000.1, 0.0f, 44100.0 },
                       HostRateCase { 88199.5, 0.0f, 44100.0 }, HostRateCase { 96000.5, 0.0f, 44100.0 },
                       HostRateCase { 44100.5, 0.0f, 44100.0 }, HostRateCase { 0.0, 0.0f, 44100.0 },
                       HostRateCase { std::numeric_limits<double>::quiet_NaN(), 0.0f, 44100.0 }));
} // namespace
