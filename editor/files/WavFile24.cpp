#include "WavFile24.h"

#include "SafeFileWrite.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
constexpr std::uint32_t headerSize = 44;
constexpr std::uint32_t bytesPerSample = 3;

void appendText (std::vector<std::uint8_t>& bytes, const char (&code)[5])
{
    bytes.insert (bytes.end(), code, code + 4);
}

void appendUInt16LE (std::vector<std::uint8_t>& bytes, std::uint16_t value)
{
    bytes.push_back (static_cast<std::uint8_t> (value & 0xff));
    bytes.push_back (static_cast<std::uint8_t> (value >> 8));
}

void appendUInt32LE (std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back (static_cast<std::uint8_t> ((value >> shift) & 0xff));
}

// A sample as a signed 24-bit value between -8388607 and 8388607.
std::int32_t toPcm24 (float x)
{
    // NaN has no level; it would otherwise reach lroundf, whose result for it
    // is unspecified.
    if (std::isnan (x))
        return 0;

    const float c = std::max (std::min (x, 1.0f), -1.0f);
    return static_cast<std::int32_t> (std::lroundf (c * 8388607.0f));
}

void appendPcm24 (std::vector<std::uint8_t>& bytes, std::int32_t s)
{
    const auto bits = static_cast<std::uint32_t> (s);
    bytes.push_back (static_cast<std::uint8_t> (bits & 0xff));
    bytes.push_back (static_cast<std::uint8_t> ((bits >> 8) & 0xff));
    bytes.push_back (static_cast<std::uint8_t> ((bits >> 16) & 0xff));
}
} // namespace

bool writeWavFile24 (const char* path, const float* samples, int n, int sampleRate)
{
    if (path == nullptr || samples == nullptr || n < 1 || sampleRate < 1)
        return false;

    // The RIFF size (36 + 3n) and the byte rate (3r) must fit their fields.
    constexpr auto maxField = std::numeric_limits<std::uint32_t>::max();

    if ((std::uint64_t) n * bytesPerSample + 36 > maxField || (std::uint64_t) sampleRate * bytesPerSample > maxField)
        return false;

    // "~" would be resolved against HOME, a relative path against the
    // working folder; neither is what a file dialog gives.
    const auto pathText = juce::String::fromUTF8 (path);

    if (! juce::File::isAbsolutePath (pathText) || pathText.startsWithChar ('~'))
        return false;

    const auto dataSize = static_cast<std::uint32_t> (n) * bytesPerSample;

    std::vector<std::uint8_t> bytes;
    bytes.reserve (headerSize + dataSize);

    appendText (bytes, "RIFF");
    appendUInt32LE (bytes, dataSize + 36);
    appendText (bytes, "WAVE");
    appendText (bytes, "fmt ");
    appendUInt32LE (bytes, 16);
    appendUInt16LE (bytes, 1); // PCM
    appendUInt16LE (bytes, 1); // one channel
    appendUInt32LE (bytes, static_cast<std::uint32_t> (sampleRate));
    appendUInt32LE (bytes, static_cast<std::uint32_t> (sampleRate) * bytesPerSample);
    appendUInt16LE (bytes, bytesPerSample); // block align
    appendUInt16LE (bytes, 24);             // bits per sample
    appendText (bytes, "data");
    appendUInt32LE (bytes, dataSize);

    for (int i = 0; i < n; ++i)
        appendPcm24 (bytes, toPcm24 (samples[i]));

    return replaceFileContent (juce::File (pathText), bytes.data(), bytes.size());
}
