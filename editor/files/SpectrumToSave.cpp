/*
 * Turns a side's summed spectrum into file content scaled by gain over count.
 */
#include "SpectrumToSave.h"

std::optional<SpectrumFileData> takeSpectrumToSave (const SpectrumMatchEngine& engine, SpectrumSide side)
{
    std::vector<float> sum ((size_t) SpectrumMatchEngine::fftSize);
    const int count = engine.copySpectrumSum (side, sum.data());
    const float gain = engine.getGain (side);
    const int sampleRate = engine.getSampleRate();

    // A count of 0 means no spectrum and would also divide by zero below.
    if (count < 1)
        return std::nullopt;

    const float scale = gain / static_cast<float> (count);

    SpectrumFileData content;
    content.sampleRate = sampleRate;
    content.values.resize ((size_t) SpectrumMatchEngine::halfSize);

    // Only the first halfSize of the fftSize bins are kept.
    for (size_t i = 0; i < content.values.size(); ++i)
        content.values[i] = sum[i] * scale;

    return content;
}
