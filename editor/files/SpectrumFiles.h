#pragma once

// Saving and loading ".spectrum" files on disk.

#include "SpectrumFileFormat.h"

#include <juce_core/juce_core.h>

#include <optional>

// Writes the content in the ".spectrum" format, replacing the file in one
// step. False when the content cannot be written in the format or any step
// of the write failed; an existing file is then left as it was.
bool saveSpectrumFile (const juce::File& file, const SpectrumFileData& content);

// Reads and parses a ".spectrum" file. Nothing when it is not a readable
// regular file, is larger than the format's size limit (checked before it is
// read, and again while reading in case it grew), or does not parse. A file
// that gives nothing has no rate either: only a loaded spectrum's rate is
// compared with the engine's.
std::optional<SpectrumFileData> loadSpectrumFile (const juce::File& file);
