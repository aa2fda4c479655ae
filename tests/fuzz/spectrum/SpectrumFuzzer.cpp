// libFuzzer entry: every input is a ".spectrum" file chosen for "Load
// Spectrum"; a broken rule aborts like a crash would. The engine runs
// without its worker thread and nothing rebuilds: the fuzzing ends where the
// loaded spectrum reaches the engine and a save writes it again.
#include "SpectrumInputCheck.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Created on first use, so that it is destroyed at exit before the
// framework's own statics that its construction brought to life.
SpectrumInputChecker& checker()
{
    static SpectrumInputChecker instance;
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto failure = checker().check (data, size);

    if (! failure.empty())
    {
        std::fprintf (stderr, "spectrum file rule broken: %s\n", failure.c_str());
        std::abort();
    }

    return 0;
}
