#include "StateInputCheck.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace
{
std::string checkSums (const StateSnapshot& state)
{
    if (state.targetCount < 0 || state.sourceCount < 0)
        return "negative count";

    for (const auto* sum : { &state.target, &state.source })
        for (float v : *sum)
            if (! std::isfinite (v) || v < 0.0f)
                return "spectrum value not finite or negative";

    return {};
}
} // namespace

StateInputChecker::StateInputChecker (DunmarrowAudioProcessor& processorToCheck) : processor (processorToCheck)
{
    // Every snapshot has the storage of its sums from the start, so that
    // an input that changes which snapshot is which allocates nothing for
    // them (libFuzzer suspects a leak in an input that allocates more than it
    // frees).
    auto giveStorage = [] (StateSnapshot& s)
    {
        s.target.resize (SpectrumMatchEngine::fftSize);
        s.source.resize (SpectrumMatchEngine::fftSize);
    };

    giveStorage (current);
    giveStorage (restored);

    for (auto& s : fixedPoints)
        giveStorage (s);
}

std::string StateInputChecker::check (const std::uint8_t* data, std::size_t size)
{
    processor.setStateInformation (data, static_cast<int> (size > INT_MAX ? INT_MAX : size));

    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        const float value = processor.getParameters()[i]->getValue();

        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
            return "parameter " + std::to_string (i) + " out of range";

        if (processor.engine.getNormalisedParameter (i) != value)
            return "engine missed parameter " + std::to_string (i);
    }

    takeStateSnapshot (processor, current);

    if (auto failure = checkSums (current); ! failure.empty())
        return failure;

    // A rebuild from the same parameters and sums repeats the same work.
    // (Outside manual worker mode runWorkerPass does nothing.)
    if (! lastRebuilt.matches (processor.engine, current))
    {
        processor.engine.runWorkerPass();
        lastRebuilt.take (processor.engine, current);
    }

    for (size_t i = 0; i < numFixedPoints; ++i)
        if (isSameState (fixedPoints[i], current))
            return {};

    return checkRoundTrip();
}

std::string StateInputChecker::checkRoundTrip()
{
    juce::MemoryBlock first;
    processor.getStateInformation (first);
    processor.setStateInformation (first.getData(), static_cast<int> (first.getSize()));

    // A restore that leaves the same state saves the same bytes again.
    takeStateSnapshot (processor, restored);

    if (! isSameState (current, restored))
    {
        juce::MemoryBlock second;
        processor.getStateInformation (second);

        if (first != second)
            return "save and restore is not a fixed point";
    }

    std::swap (fixedPoints[nextFixedPoint], current);
    nextFixedPoint = (nextFixedPoint + 1) % fixedPoints.size();
    numFixedPoints = std::min (numFixedPoints + 1, fixedPoints.size());
    return {};
}
