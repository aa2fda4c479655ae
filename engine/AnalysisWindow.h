#pragma once

#include "SpectrumSize.h"

#include <array>

namespace engine
{
// The analysis window applied to every capture frame: a
// three-term cosine window, 0.16 at both ends and 1.08 at its centre. Each
// cosine is taken in single precision of an argument formed in double, and the
// terms are summed in double, so that the values are reproducible bit for bit.
std::array<float, spectral::fftSize> makeAnalysisWindow();
} // namespace engine
