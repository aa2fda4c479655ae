/*
 * Runs one input through the import path and checks the rules the header lists. check writes the
 * bytes to the scratch file, reads them with readWavForAnalysis while counting open files, and
 * checks what was read. It then either analyses the read into the target side or expects the
 * target to be untouched; the source side must stay untouched in every case. Both sides start from
 * the marker with a count of markerCount, and checkAnalysed puts the target back to it, so every
 * input starts from the same engine state.
 */
#include "WavInputCheck.h"

#include "OpenFileCount.h"
#include "SampleRateLimits.h"
#include "WavImport.h"

#include <algorithm>
#include <cmath>

namespace
{
// No single analysis gives this count: checkAnalysed expects 1, so a side that still holds 3 was
// never written.
constexpr int markerCount = 3;

std::string checkRead (const WavAnalysisInput& input)
{
    if (input.samples.getNumChannels() != 1)
        return "read gave " + std::to_string (input.samples.getNumChannels()) + " channels";

    const int n = input.samples.getNumSamples();

    // A read that gives zero samples, or more than wavimport::maximumSamples, breaks the rule.
    if (n < 1 || n > wavimport::maximumSamples)
        return "read gave " + std::to_string (n) + " samples";

    if (! samplerate::isWithinLimits (input.sampleRate))
        return "read gave a sample rate of " + std::to_string (input.sampleRate) + " Hz";

    const float* samples = input.samples.getReadPointer (0);

    if (! std::all_of (samples, samples + n, [] (float x) { return std::isfinite (x); }))
        return "read gave a sample that is not finite";

    return {};
}
} // namespace

WavInputChecker::WavInputChecker() : marker ((size_t) SpectrumMatchEngine::fftSize), readBack (marker.size())
{
    // A pattern that no analysis gives (it is not mirrored about bin 8192),
    // so that any change shows.
    for (size_t i = 0; i < marker.size(); ++i)
        marker[i] = 0.25f * (float) (i % 7 + 1);

    engine.restoreSpectrumSum (SpectrumSide::target, marker.data(), markerCount);
    engine.restoreSpectrumSum (SpectrumSide::source, marker.data(), markerCount);
}

std::string WavInputChecker::check (const std::uint8_t* data, std::size_t size)
{
    if (! file.write (data, size))
        return "the input could not be written to " + file.get().getFullPathName().toStdString();

    const int openBefore = openFileCount();
    const auto input = readWavForAnalysis (format, file.get());
    file.remove();

    if (openFileCount() != openBefore)
        return "the read left a file open";

    if (input)
        if (auto failure = checkRead (*input); ! failure.empty())
            return failure;

    // Analysis runs only on an accepted read. A refused read, or an analysis that returns false,
    // sends the target to checkUnchanged.
    const bool analysed = input && engine.analyseWavToSpectrum (input->samples, input->sampleRate, false);

    if (auto failure = analysed ? checkAnalysed() : checkUnchanged (SpectrumSide::target); ! failure.empty())
        return failure;

    return checkUnchanged (SpectrumSide::source);
}

std::string WavInputChecker::checkAnalysed()
{
    const int count = engine.copySpectrumSum (SpectrumSide::target, readBack.data());

    if (count != 1)
        return "analysed side has a count of " + std::to_string (count);

    for (float v : readBack)
        if (! std::isfinite (v) || v < 0.0f)
            return "analysed spectrum value not finite or negative";

    const auto half = (size_t) SpectrumMatchEngine::halfSize;

    // Bin i must equal bin size - i for every i from 1 to half - 1; bin 0 has no partner and is
    // not compared.
    for (size_t i = 1; i < half; ++i)
        if (readBack[readBack.size() - i] != readBack[i])
            return "analysed spectrum not mirrored at bin " + std::to_string (i);

    if (readBack[half] != readBack[half - 1])
        return "analysed spectrum's bin 8192 does not follow bin 8191";

    // The next input starts from the marker again.
    engine.restoreSpectrumSum (SpectrumSide::target, marker.data(), markerCount);
    return {};
}

std::string WavInputChecker::checkUnchanged (SpectrumSide side)
{
    const char* name = side == SpectrumSide::target ? "target" : "source";

    // Both the count and every value must match the marker, and the vector comparison applies ==
    // to each float.
    if (engine.copySpectrumSum (side, readBack.data()) != markerCount || readBack != marker)
        return std::string ("the ") + name + " side changed although nothing was analysed into it";

    return {};
}
