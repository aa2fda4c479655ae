#include "AnalysisWindow.h"

#include <cmath>

std::array<float, 16384> makeAnalysisWindow()
{
    std::array<float, 16384> window {};

    for (size_t i = 0; i < window.size(); ++i)
    {
        const auto position = static_cast<double> (i);
        const double c1 = std::cos (static_cast<float> (position * 6.283185307179586 / 16383.0));
        const double c2 = std::cos (static_cast<float> (position * 12.566370614359172 / 16383.0));
        window[i] = static_cast<float> ((0.54 - 0.46 * c1) + 0.08 * c2);
    }

    return window;
}
