// libFuzzer entry: every input goes through setStateInformation of one
// processor; a broken rule aborts like a crash would. The engine runs without
// its worker thread: the checker rebuilds on this thread when there is
// something new to rebuild, so that a fault there is found with the input
// that caused it and no rebuild competes with the inputs for time.
#include "StateInputCheck.h"
#include "TemporaryHome.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
struct FuzzTarget
{
    // The processor writes its settings file; keep it away from the real user.
    TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI runtime;
    DunmarrowAudioProcessor processor { SpectrumMatchEngine::WorkerMode::manual };
    StateInputChecker checker { processor };
};

// Created on first use, so that it is destroyed at exit before the
// framework's own statics that its construction brought to life.
FuzzTarget& fuzzTarget()
{
    static FuzzTarget target;
    return target;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (fuzzTarget().home.getFolder() == juce::File())
        std::abort();

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto failure = fuzzTarget().checker.check (data, size);

    if (! failure.empty())
    {
        std::fprintf (stderr, "state rule broken: %s\n", failure.c_str());
        std::abort();
    }

    return 0;
}
