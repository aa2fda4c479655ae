#pragma once

// What the framework's WAV reader needs of a file to decode its first
// samples, copied out of the file so that the reader never sees the rest.

#include <juce_core/juce_core.h>

#include <optional>

// A RIFF WAVE file in memory holding one plain format chunk and one data
// chunk, from which the framework's reader decodes the same first samples as
// from the stream, and nothing else: the reader parses every metadata chunk
// it meets (recursive XML, label lists) and some of them make it allocate
// without bound, recurse until the stack runs out or loop forever, none of
// which the samples need.
//
// The chunks are walked in the order and over the range that the reader
// walks them, a header at a time (so read through a buffered stream), and
// the copy reproduces what the reader would make of them: the samples are
// those of the last data chunk, counted in frames of the format in force
// there and decoded in the last format met, as floating point if any format
// met was; an extensible format becomes the plain one of the same fields, so
// the reader's channel-layout code never runs. At most maximumFrames frames
// are copied.
//
// Damage is taken as an interrupted recording: a data chunk that runs past
// the end holds the whole frames present, a RIFF size larger than the stream
// is fine, and any chunk (or chunk header) that runs past the end ends the
// walk, what came before it being used.
//
// Nothing when the stream is not a RIFF or RF64 WAVE file, when it has more
// than maximumChunks chunks (a real file has a handful, a hostile one can
// have millions), when no format or no data chunk comes before the damage,
// when a format chunk is shorter than its fixed fields or names a compressed
// format, when the last format has no channels or more than maximumChannels,
// no positive sample rate, more than 32 bits a sample (the reader decodes
// none wider) or a frame wider than maximumChannels samples of 32 bits (the
// reader's read loop never ends for a frame larger than its buffer) or a
// sub-format the reader does not decode, or when no whole frame is found.
// The stream's position is left anywhere.
std::optional<juce::MemoryBlock> copyWavEssentials (juce::InputStream& stream, int maximumFrames, int maximumChannels,
                                                    int maximumChunks);
