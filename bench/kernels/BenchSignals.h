#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace benchsignals
{
// Uniform noise in [-1, 1] from a fixed seed.
std::vector<float> noise (std::size_t length, std::uint32_t seed);

// Noise decaying by 60 dB over its length, like the plug-in's 8192-sample responses.
std::vector<float> decayingResponse (std::size_t length, std::uint32_t seed);
} // namespace benchsignals
