#pragma once

// Everything that a processor's saved state and its next restore depend on:
// the parameter tree as a save writes it, the parameter values (a restore
// keeps a value the state lacks), and both spectrum sums with their counts.
// Two equal snapshots therefore save the same bytes and restore those bytes
// alike; the state fuzzer relies on that to skip work that cannot find
// anything new.
//
// The tree is kept as its text, in one string: a snapshot that held the XML
// elements would allocate more than it frees whenever a tree grows, and
// libFuzzer would take each such input for a leak and run it again.

#include "DunmarrowAudioProcessor.h"
#include "ParameterMapping.h"

#include <array>
#include <vector>

struct StateSnapshot
{
    juce::String tree; // empty when the tree gives no XML
    std::array<float, ParameterIndex::count> parameters {};
    std::vector<float> target, source;
    int targetCount = 0, sourceCount = 0;
};

// Fills snapshot in place (the sums keep their storage from call to call).
void takeStateSnapshot (DunmarrowAudioProcessor& processor, StateSnapshot& snapshot);

// Equal only when nothing differs, not even by the sign of a zero or the
// spelling of a number; never for a snapshot without a tree.
bool isSameState (const StateSnapshot& a, const StateSnapshot& b);

// What the engine's rebuild works from: its parameters, its rate and both
// sums with their counts.
class EngineInputs
{
public:
    // Whether the engine, whose state is in snapshot, would rebuild from
    // these very inputs.
    bool matches (const SpectrumMatchEngine& engine, const StateSnapshot& snapshot) const;
    void take (const SpectrumMatchEngine& engine, const StateSnapshot& snapshot);

private:
    std::array<float, ParameterIndex::count> parameters {};
    int sampleRate = 0;
    std::vector<float> target, source;
    int targetCount = -1, sourceCount = -1;
};
