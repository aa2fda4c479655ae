/*
 * Fills the analysis window sample by sample from two cosines of its position.
 */
#include "AnalysisWindow.h"

#include <cmath>

namespace engine
{
std::array<float, spectral::fftSize> makeAnalysisWindow()
{
    std::array<float, spectral::fftSize> window {};

    for (size_t i = 0; i < window.size(); ++i)
    {
        const auto position = static_cast<double> (i);
        // Dividing by fftSize - 1 puts the last sample at a full period, so both ends match.
        const double c1 = std::cos (static_cast<float> (position * 6.283185307179586 / (spectral::fftSize - 1.0)));
        const double c2 = std::cos (static_cast<float> (position * 12.566370614359172 / (spectral::fftSize - 1.0)));
        window[i] = static_cast<float> ((0.54 - 0.46 * c1) + 0.08 * c2);
    }

    return window;
}
} // namespace engine
