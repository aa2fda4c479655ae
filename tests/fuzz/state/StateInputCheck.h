#pragma once

// Feeds inputs to one processor's setStateInformation and checks what must
// hold after any input: parameters finite and within 0 to 1 and known to the
// engine, spectrum sums finite and not negative with counts not negative, and
// a save followed by a restore is a fixed point. Shared by the fuzzer and the
// corpus replay.
//
// Work that cannot find anything new is skipped, soundly: the save-restore
// round trip depends only on the processor's state (see StateSnapshot), so it
// runs only when an input left a state other than the last few that passed it
// (a refused input changes nothing; inputs often return to a recent state). With an engine in manual worker mode,
// the engine's rebuild runs on the checking thread, as its worker would after
// a restore, whenever what it works from has changed.

#include "StateSnapshot.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class StateInputChecker
{
public:
    explicit StateInputChecker (DunmarrowAudioProcessor& processorToCheck);

    // Empty when every rule held; otherwise what broke.
    std::string check (const std::uint8_t* data, std::size_t size);

private:
    std::string checkRoundTrip();

    DunmarrowAudioProcessor& processor;
    // Reused from input to input: copies of the sums are not cheap under the
    // sanitisers.
    StateSnapshot current, restored;
    std::array<StateSnapshot, 8> fixedPoints; // the latest states that passed the round trip
    size_t numFixedPoints = 0, nextFixedPoint = 0;
    EngineInputs lastRebuilt;
};
