#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace spectral
{
// Spectra the editor asks the engine for: the magnitude spectrum of a WAV file
// and the smoothed average of the live-spectrum history.

// First 16384 samples of channel 0 (zero-padded), unwindowed, unscaled
// magnitudes, re-mapped from the file's rate (truncated to int) to engineRate.
// Returns the 8192 values of bins 0..8191, or an empty vector when the buffer
// has no channels, the file rate is not finite or lies outside 1000..768000 Hz,
// or engineRate is below 1.
std::vector<float> analyseWavSpectrum (const juce::AudioBuffer<float>& buffer, double fileSampleRate, int engineRate);

// Average of the spectra (each 16384 values), summed in order from 0 then
// divided by the count (NaN when there are none), smoothed into out (16384
// floats) with smoothSpectrum; out[8192] is left as it was.
void averageAndSmoothSpectra (const std::vector<std::vector<float>>& spectra, float smoothAmount, float* out);
} // namespace spectral
