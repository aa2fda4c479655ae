#pragma once

namespace spectral
{
// The engine's spectral smoother. Spectra are 16384 bins; bins 0..8191 carry
// data, 8192 is Nyquist and bin 16384 - i mirrors bin i.

// Raised-cosine average over neighbouring bins, wider towards high frequencies
// and with more smoothing: bin i averages over a half-width of
// log2 (i + 1) * 4 * smoothAmount bins (at most 99 taps beyond the centre;
// a half-width of 1 or less copies the bin). in and out: 16384 floats each,
// not overlapping. Writes out bins 0..8191 and 8193..16383; leaves out[8192]
// as it was. Reads in bins 0..8191 + 99 at most (into the mirrored half).
void smoothSpectrum (const float* in, float* out, float smoothAmount);
} // namespace spectral
