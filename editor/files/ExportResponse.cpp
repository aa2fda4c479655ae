/*
 * Pairs the engine's export impulse response with the rate it was designed for.
 */
#include "ExportResponse.h"

ExportResponse buildExportResponse (SpectrumMatchEngine& engine)
{
    const int length = engine.getIrLength();
    const int rate = engine.getIrSampleRate();

    auto samples = engine.buildExportImpulseResponse();

    // An empty result still matches; otherwise it must hold exactly the first-read length.
    const bool matches = engine.getIrLength() == length && engine.getIrSampleRate() == rate
                         && (samples.empty() || samples.size() == (size_t) length);

    if (! matches)
        samples = engine.buildImpulseResponse (length, rate);

    return { std::move (samples), rate };
}
