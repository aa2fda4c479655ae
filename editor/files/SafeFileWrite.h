#pragma once

// Replacing a file's content without ever leaving a half-written file behind.

#include <juce_core/juce_core.h>

#include <cstddef>

// Writes the bytes to a new temporary file in the target's folder, flushes it
// to the disk and then moves it over the target in one step. Returns true
// only when every step succeeded; on failure the target, if it existed, is
// left exactly as it was and the temporary file is removed.
bool replaceFileContent (const juce::File& target, const void* data, size_t numBytes);
