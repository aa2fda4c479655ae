// The meaning of each parameter's normalised value.

#include "ParameterMapping.h"

#include <gtest/gtest.h>

namespace
{
struct MappingCase
{
    int index;
    double value;
    double expected;
    double tolerance;
};

class ConvertParameterValue : public ::testing::TestWithParam<MappingCase>
{
};

TEST_P (ConvertParameterValue, MapsToItsMeaning)
{
    const auto c = GetParam();
    EXPECT_NEAR (convertParameterValue (c.value, c.index), c.expected, c.tolerance)
        << "index " << c.index << " value " << c.value;
}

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
} // namespace
