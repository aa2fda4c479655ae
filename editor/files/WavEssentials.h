#pragma once

// What the framework's WAV reader needs of a file to decode its first
// samples, copied out of the file so that the reader never sees the rest.

#include <juce_core/juce_core.h>

#include <optional>

// A RIFF WAVE file in memory with the "fmt " and "data" chunks of the stream,
// in their order, each data chunk cut to its first maximumFrames frames (as
// the most recent format chunk gives the frame size), and nothing else: the
// reader parses every metadata chunk it meets (recursive XML, label lists)
// and some of them make it allocate without bound, recurse until the stack
// runs out or loop forever, none of which the samples need.
//
// Nothing when the stream is not a RIFF or RF64 WAVE file, when a chunk that
// the reader would visit claims more bytes than the stream holds (a damaged
// file), or when a format chunk is shorter than its fixed fields, has more
// than maximumChannels channels or more than 32 bits a sample (the reader
// decodes none wider, and its read loop never ends for a frame larger than
// its buffer). The chunks are walked in the order and over the range that
// the reader walks them. The stream's position is left anywhere.
std::optional<juce::MemoryBlock> copyWavEssentials (juce::InputStream& stream, int maximumFrames, int maximumChannels);
