#pragma once

// The impulse-response export file, written byte by byte rather than through
// the framework's audio writers so that its layout stays fixed: a RIFF/WAVE
// file, little-endian throughout, whose 44-byte header holds the "RIFF" chunk
// header (size 36 + 3n), "WAVE", a 16-byte PCM "fmt " chunk (one channel, 24
// bits, block align 3) and the header of the "data" chunk right after it; the
// samples follow. There is no other chunk and no pad byte after an odd-sized
// "data" chunk.

// Writes n samples at sampleRate Hz to the file at path (UTF-8, a full path
// from the root). Each sample is limited to -1..1 (NaN written as 0),
// scaled by 8388607, rounded half away from zero and stored as three bytes,
// least significant first, after the 44-byte header. The file is replaced in
// one step; returns true only when the whole file was written. False (and an
// existing file left as it was) for a null or relative path, no samples,
// n or sampleRate below 1, sizes beyond the format's 32-bit fields, or a
// failed write.
bool writeWavFile24 (const char* path, const float* samples, int n, int sampleRate);
