#pragma once

// Feeds a file's bytes through what "Load .wav IR" does with a chosen file:
// the bytes become a file, readWavForAnalysis reads it and the engine
// analyses what was read into the target side. After any input:
// - no file is left open;
// - a read gives one channel of 1 to 16384 finite samples and a sample rate
//   from 1000 to 768000 Hz;
// - a refusal (no read, or the analysis refusing) leaves the target side as
//   it was; an analysis sets it to finite values, not negative, mirrored
//   about bin 8192 as the engine keeps a spectrum, with a count of 1;
// - the source side never changes.
// Shared by the fuzzer and the corpus replay.

#include "FuzzScratchFile.h"
#include "SpectrumMatchEngine.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class WavInputChecker
{
public:
    WavInputChecker();

    // Empty when every rule held; otherwise what broke.
    std::string check (const std::uint8_t* data, std::size_t size);

private:
    std::string checkAnalysed();
    std::string checkUnchanged (SpectrumSide side);

    FuzzScratchFile file { "input.wav" };
    juce::WavAudioFormat format;
    SpectrumMatchEngine engine { SpectrumMatchEngine::WorkerMode::manual };
    // What both sides hold before every input, and a side read back. Their
    // storage is made once: libFuzzer takes an input that allocates more
    // than it frees for a leak.
    std::vector<float> marker, readBack;
};
