#pragma once

// The ".spectrum" text format: the sample rate on the first line, then one
// magnitude a line for bins 0 to 8191, lines separated by CR LF.

#include "SpectrumSize.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct SpectrumFileData
{
    int sampleRate = 0;        // Hz, the rate of the bin grid
    std::vector<float> values; // bins 0 to 8191
};

namespace spectrumfile
{
constexpr int valueCount = spectral::halfSize;
// Every file the formatter can write is far below this (at most about 50
// bytes a line); anything larger is not one of ours and is not read.
constexpr size_t maximumBytes = 1024 * 1024;
} // namespace spectrumfile

// The file's bytes: the rate as decimal digits, then every value in fixed
// notation with eight decimals, "\r\n" between lines and none after the last.
// Nothing when the values are not exactly 8192 finite, non-negative numbers
// (the reader would refuse such a file).
std::optional<std::string> formatSpectrumFile (const SpectrumFileData& content);

// Reads a file's bytes the way the format is defined: the text may carry a
// byte-order mark and end its lines with LF, CR LF or a lone CR; the first
// line's leading integer is the rate (saturated to the int range, 0 without
// digits); each further line's leading number is a value, 0 when the line
// does not begin with one. Nothing when the bytes exceed the size limit, when
// there are not exactly 8192 value lines (reading stops at the first line too
// many), or when a value is negative, not finite or beyond the float range.
std::optional<SpectrumFileData> parseSpectrumFile (const void* data, size_t numBytes);
