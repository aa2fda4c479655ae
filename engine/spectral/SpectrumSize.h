#pragma once

// Every spectrum of the system holds the bins of one transform of this size
// at the engine's sample rate: bins 0 to halfSize - 1 carry data, halfSize is
// the Nyquist bin and bin fftSize - i mirrors bin i. Frames, the analysis
// ring and the impulse-response design use the same transform.
namespace spectral
{
inline constexpr int fftOrder = 14;
inline constexpr int fftSize = 1 << fftOrder;
inline constexpr int halfSize = fftSize / 2;
} // namespace spectral
