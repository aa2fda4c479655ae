// Reading ".spectrum" bytes: a file as the formatter writes it (what "Load
// Spectrum" reads normally), and a file of the largest allowed size that is
// only line ends, which the reader refuses at the first line too many.

#include "SpectrumFileFormat.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
void parse (benchmark::State& state, const std::string& bytes, bool loads)
{
    for (auto _ : state)
    {
        const auto parsed = parseSpectrumFile (bytes.data(), bytes.size());

        if (parsed.has_value() != loads)
        {
            state.SkipWithError ("unexpected outcome");
            return;
        }

        benchmark::DoNotOptimize (parsed);
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bytes.size());
}

void BM_ParseWrittenSpectrum (benchmark::State& state)
{
    std::vector<float> values (spectrumfile::valueCount);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 0.001f * (float) (i + 1);

    parse (state, *formatSpectrumFile ({ 48000, values }), true);
}

void BM_ParseMebibyteOfLineEnds (benchmark::State& state)
{
    parse (state, std::string (spectrumfile::maximumBytes, '\n'), false);
}
} // namespace

BENCHMARK (BM_ParseWrittenSpectrum)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ParseMebibyteOfLineEnds)->Unit (benchmark::kMillisecond);
