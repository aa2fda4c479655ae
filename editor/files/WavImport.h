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
// A real file has a handful of chunks (format, data and a few of metadata or
// padding); a hostile one can have millions, each costing a step of the walk
// on the message thread. Thousands leave room for any writer's habits and
// still take well under a millisecond.
constexpr int maximumChunks = 4096;
} // namespace wavimport

// Reads at most the first 16384 samples of channel 0 of the file through the
// framework's WAV reader into a buffer of that length; the reader sees only
// the file's format and first frames, never its metadata. What loads is what
// the reader would decode, except that a damaged file is taken as an
// interrupted recording: a data chunk cut short gives the whole frames
// present, and a chunk that claims more bytes than the file holds ends the
// file there. Nothing (and nothing kept open) when the file is not a regular
// file, cannot be opened, is not accepted by the reader, has no format or no
// samples before the damage, more than 4096 chunks, no channels or more than
// 256, a sample rate outside 1000 to 768000 Hz or a sample format the reader
// cannot decode, or when a sample read is not finite.
std::optional<WavAnalysisInput> readWavForAnalysis (juce::WavAudioFormat& format, const juce::File& file);

// The same from a stream holding the file's bytes, read from its start; read
// a file through a buffered stream, as the walk reads a chunk header at a
// time.
std::optional<WavAnalysisInput> readWavForAnalysis (juce::WavAudioFormat& format, juce::InputStream& stream);
