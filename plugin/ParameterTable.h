#pragma once

// IDs, display names and defaults of the twelve parameters, in parameter-index
// order (see ParameterIndex in the engine's ParameterMapping.h).

#include "ParameterMapping.h"

#include <array>

inline constexpr std::array<const char*, ParameterIndex::count> parameterIDs {
    "Smooth", "Lows", "Highs", "Amount", "IrLength", "Samplerate",
    "OutputLevel", "StereoIn", "GainTarget", "GainSource", "Audition", "Live"
};

inline constexpr std::array<const char*, ParameterIndex::count> parameterNames {
    "Smooth", "Lows", "Highs", "Amount", "IR Length", "Samplerate",
    "Output Level", "Stereo In", "Gain Target", "Gain Source", "Audition", "Live FFT"
};

// Normalised defaults: no smoothing, both band limits off, full amount,
// 8192 samples at 48000 Hz, unity output, stereo analysis, 0 dB gains,
// audition and live spectrum off.
inline constexpr std::array<float, ParameterIndex::count> parameterDefaults {
    0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.35f,
    0.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f
};
