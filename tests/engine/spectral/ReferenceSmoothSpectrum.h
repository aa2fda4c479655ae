#pragma once

// The smoother as it was first written: one single-precision cosine per tap,
// taps summed in order. Kept as the reference that the fast smoother must
// follow to within float rounding; the benchmarks time it for comparison.
// Same contract as smoothSpectrum (in and out: 16384 floats, not overlapping;
// out[8192] is left as it was).
void referenceSmoothSpectrum (const float* in, float* out, float smoothAmount);
