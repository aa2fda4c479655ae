/*
 * Applies one state input to a processor, then checks its parameters against the engine, the
 * finiteness and sign of both spectrum sums, and that saving, restoring and saving again
 * reproduces the same bytes.
 */
#include "StateInputCheck.h"

#include "ParameterMapping.h"

#include <climits>
#include <cmath>
#include <vector>

namespace
{
std::string checkSums (DunmarrowAudioProcessor& processor)
{
    std::vector<float> sum (SpectrumMatchEngine::fftSize);

    for (auto side : { SpectrumSide::target, SpectrumSide::source })
    {
        const int count = processor.engine.copySpectrumSum (side, sum.data());

        if (count < 0)
            return "negative count";

        for (float v : sum)
            if (! std::isfinite (v) || v < 0.0f)
                return "spectrum value not finite or negative";
    }

    return {};
}
} // namespace

std::string checkStateInput (DunmarrowAudioProcessor& processor, const std::uint8_t* data, std::size_t size)
{
    // Sizes beyond INT_MAX are clamped to INT_MAX because setStateInformation takes an int.
    processor.setStateInformation (data, static_cast<int> (size > INT_MAX ? INT_MAX : size));

    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        const float value = processor.getParameters()[i]->getValue();

        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
            return "parameter " + std::to_string (i) + " out of range";

        // Exact equality: the engine must hold the very value the processor reports.
        if (processor.engine.getNormalisedParameter (i) != value)
            return "engine missed parameter " + std::to_string (i);
    }

    if (auto failure = checkSums (processor); ! failure.empty())
        return failure;

    juce::MemoryBlock first, second;
    processor.getStateInformation (first);
    // Restores the processor's own save, so the second save must match the first byte for byte.
    processor.setStateInformation (first.getData(), static_cast<int> (first.getSize()));
    processor.getStateInformation (second);

    if (first != second)
        return "save and restore is not a fixed point";

    return {};
}
