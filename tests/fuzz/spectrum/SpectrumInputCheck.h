#pragma once

// Feeds a file's bytes through what "Load Spectrum" does with a chosen file:
// the ".spectrum" reader, from memory and from a file, then the loaded
// values into the engine's target side; and what "Save Spectrum" makes of
// that side. After any input:
// - the bytes read from memory and the same bytes read from a file give the
//   same outcome (nothing, or the same rate and values);
// - a read gives exactly 8192 finite values, not negative;
// - the side then holds them bin for bin (mirrored about bin 8192 as the
//   engine keeps a spectrum) with a count of 1;
// - saving that side gives the same values, and their text reads back to
//   them within the format's eight decimals.
// Shared by the fuzzer and the corpus replay.

#include "FuzzScratchFile.h"
#include "SpectrumFileFormat.h"
#include "SpectrumMatchEngine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SpectrumInputChecker
{
public:
    SpectrumInputChecker();

    // Empty when every rule held; otherwise what broke.
    std::string check (const std::uint8_t* data, std::size_t size);

private:
    std::string checkSide (const std::vector<float>& values);
    std::string checkSave (const std::vector<float>& values);

    FuzzScratchFile file { "input.spectrum" };
    SpectrumMatchEngine engine { SpectrumMatchEngine::WorkerMode::manual };
    std::vector<float> sum; // the side read back; made once
};
