#include "WavImport.h"

#include "SampleRateLimits.h"
#include "WavEssentials.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

namespace
{
// Enough for the chunk headers of a small file, or the samples read, at once.
constexpr int bufferBytes = 1 << 16;

bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    const std::filesystem::path path (file.getFullPathName().toStdString());
    return std::filesystem::is_regular_file (path, error) && ! error;
}

// The reader accepts any width up to 32 bits but decodes only these; for
// the others it leaves the destination untouched.
bool isDecodable (const juce::AudioFormatReader& reader)
{
    if (reader.usesFloatingPointData)
        return reader.bitsPerSample == 32;

    return reader.bitsPerSample == 8 || reader.bitsPerSample == 16 || reader.bitsPerSample == 24
           || reader.bitsPerSample == 32;
}

bool isUsable (const juce::AudioFormatReader& reader)
{
    return reader.numChannels >= 1 && reader.lengthInSamples >= 1 && std::isfinite (reader.sampleRate)
           && reader.sampleRate >= samplerate::lowest && reader.sampleRate <= samplerate::highest
           && isDecodable (reader);
}
} // namespace

std::optional<WavAnalysisInput> readWavForAnalysis (juce::WavAudioFormat& format, const juce::File& file)
{
    // A pipe or a device could block the message thread or never end.
    if (! isRegularFile (file))
        return std::nullopt;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return std::nullopt;

    juce::BufferedInputStream buffered (stream, bufferBytes);
    return readWavForAnalysis (format, buffered);
}

std::optional<WavAnalysisInput> readWavForAnalysis (juce::WavAudioFormat& format, juce::InputStream& stream)
{
    const auto essentials =
        copyWavEssentials (stream, wavimport::maximumSamples, wavimport::maximumChannels, wavimport::maximumChunks);

    if (! essentials)
        return std::nullopt;

    // The reader takes the stream over only when it accepts it; otherwise the
    // stream stays ours and is released here.
    auto copy = std::make_unique<juce::MemoryInputStream> (*essentials, false);
    const std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (copy.get(), false));

    if (reader == nullptr)
        return std::nullopt;

    copy.release();

    if (! isUsable (*reader))
        return std::nullopt;

    const int numSamples = (int) std::min<juce::int64> (reader->lengthInSamples, wavimport::maximumSamples);

    WavAnalysisInput input;
    input.sampleRate = reader->sampleRate;
    input.samples.setSize (1, numSamples);
    input.samples.clear();

    if (! reader->read (&input.samples, 0, numSamples, 0, true, false))
        return std::nullopt;

    const float* read = input.samples.getReadPointer (0);

    if (! std::all_of (read, read + numSamples, [] (float x) { return std::isfinite (x); }))
        return std::nullopt;

    return input;
}
