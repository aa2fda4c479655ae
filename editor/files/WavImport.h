#pragma once

// Reading a WAV file for "Load .wav IR": the part of it that the engine's
// WAV analysis uses, and the file's sample rate.

#include "SpectrumSize.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

struct WavAnalysisInput
{
    juce::AudioBuffer<float> samples; // one channel: the file's channel 0
    double sampleRate = 0.0;          // Hz, as the file states it
};

namespace wavimport
{
constexpr int maximumSamples = spectral::fftSize; // the analysis uses no more
// Ambisonics of the seventh order has 64; the framework's reader cannot
// read a frame larger than its buffer.
constexpr int maximumChannels = 256;
} // namespace wavimport

// Reads at most the first 16384 samples of channel 0 of the file through the
// framework's WAV reader into a buffer of that length; the reader sees only
// the file's format and first frames, never its metadata. Nothing (and
// nothing kept open) when the file is not a regular file, cannot be opened,
// has a chunk that claims more bytes than the file holds, is not accepted by
// the reader, has no channels or more than 256, no samples, a sample rate
// outside 1000 to 768000 Hz or a sample format the reader cannot decode, or
// when a sample read is not finite.
std::optional<WavAnalysisInput> readWavForAnalysis (juce::WavAudioFormat& format, const juce::File& file);
