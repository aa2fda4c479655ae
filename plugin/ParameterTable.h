#pragma once

// IDs and display names of the twelve parameters, in parameter-index order
// (see ParameterIndex, and parameterDefaults, in the engine's ParameterMapping.h).

#include "ParameterMapping.h"

#include <array>

inline constexpr std::array<const char*, ParameterIndex::count> parameterIDs { "Smooth",      "Lows",     "Highs",
                                                                               "Amount",      "IrLength", "Samplerate",
                                                                               "OutputLevel", "StereoIn", "GainTarget",
                                                                               "GainSource",  "Audition", "Live" };

inline constexpr std::array<const char*, ParameterIndex::count> parameterNames {
    "Smooth",       "Lows",      "Highs",       "Amount",      "IR Length", "Samplerate",
    "Output Level", "Stereo In", "Gain Target", "Gain Source", "Audition",  "Live FFT"
};
