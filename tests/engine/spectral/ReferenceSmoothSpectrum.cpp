/*
 * Smooths bins 0 to 8191 of a 16384-bin spectrum with a raised-cosine window whose half-width is
 * log2 (i + 1) * 4 * smoothAmount, and mirrors each result to bin 16384 - i. A bin whose
 * half-width is 1 or less is copied unchanged.
 */
#include "ReferenceSmoothSpectrum.h"

#include <algorithm>
#include <cmath>

void referenceSmoothSpectrum (const float* in, float* out, float smoothAmount)
{
    constexpr int spectrumSize = 16384;
    constexpr int dataBins = 8192;
    constexpr int maxTapsBeyondCentre = 99;
    constexpr double pi = 3.141592653589793;

    const float widthScale = 4.0f * smoothAmount;

    for (int i = 0; i < dataBins; ++i)
    {
        // With smoothAmount 1, bin 3 gets 2 * 4 = 8: taps run until j * pi / 8 exceeds pi, so j
        // goes up to 8.
        const float halfWidth = std::log2 (static_cast<float> (i + 1)) * widthScale;
        float value = in[i];

        if (halfWidth > 1.0f)
        {
            float weighted = in[i];
            float weightSum = 1.0f;

            for (int j = 1; j <= maxTapsBeyondCentre; ++j)
            {
                const auto angle = static_cast<float> (static_cast<double> (j) * pi / static_cast<double> (halfWidth));
                if (static_cast<double> (angle) > pi)
                    break;

                const float weight = (std::cos (angle) + 1.0f) * 0.5f;
                // The left index clamps at bin 0. The right index reaches at most 8191 + 99 =
                // 8290, which is inside the 16384-bin input.
                weighted += weight * (in[std::max (i - j, 0)] + in[i + j]);
                weightSum += 2.0f * weight;
            }

            value = weighted / weightSum;
        }

        out[i] = value;
        if (i >= 1)
            out[spectrumSize - i] = value;
    }
}
