// libFuzzer entry: every input is a WAV file chosen for "Load .wav IR"; a
// broken rule aborts like a crash would. The engine runs without its worker
// thread and nothing rebuilds: the fuzzing ends where the import hands the
// spectrum to the engine.
#include "WavInputCheck.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Created on first use, so that it is destroyed at exit before the
// framework's own statics that its construction brought to life.
WavInputChecker& checker()
{
    static WavInputChecker instance;
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto failure = checker().check (data, size);

    if (! failure.empty())
    {
        std::fprintf (stderr, "WAV import rule broken: %s\n", failure.c_str());
        std::abort();
    }

    return 0;
}
