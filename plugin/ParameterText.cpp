#include "ParameterText.h"

#include "ParameterMapping.h"

#include <cmath>

juce::String parameterValueToText (float normalisedValue, int index)
{
    // Hosts only pass values from the parameter's range; anything else is
    // pulled into it so that no conversion below meets a NaN or infinity.
    const float value = std::isfinite (normalisedValue) ? juce::jlimit (0.0f, 1.0f, normalisedValue) : 0.0f;
    const double real = convertParameterValue (static_cast<double> (value), index);

    switch (index)
    {
        case ParameterIndex::smooth:
        case ParameterIndex::amount:
        {
            // Narrowed to float before rounding: 0.005 then reads exactly 0.5 and rounds up.
            const auto percent = static_cast<int> (std::roundf (static_cast<float> (real * 100.0)));
            return juce::String (percent) + "%";
        }

        case ParameterIndex::lows:
            if (value == 0.0f)
                return "Disabled";
            return juce::String (static_cast<int> (real)) + "Hz";

        case ParameterIndex::highs:
            if (value == 1.0f)
                return "Disabled";
            return juce::String (real / 1000.0, 1) + "kHz";

        case ParameterIndex::irLength:
        case ParameterIndex::sampleRate: return juce::String (real);

        case ParameterIndex::outputLevel: return real < 0.5 ? "Unity" : "Normalized";

        case ParameterIndex::stereoIn: return real < 0.5 ? "Mono" : "Stereo";

        case ParameterIndex::gainTarget:
        case ParameterIndex::gainSource: return juce::String (real, 1) + "dB";

        case ParameterIndex::audition:
        case ParameterIndex::live: return real < 0.5 ? "Disabled" : "Active";

        default: return {};
    }
}

std::function<juce::String (float, int)> makeStringFromValueFunction (int index)
{
    return [index] (float value, int maximumLength)
    { return parameterValueToText (value, index).substring (0, maximumLength); };
}
