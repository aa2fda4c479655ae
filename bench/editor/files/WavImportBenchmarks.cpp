// "Load .wav IR" runs on the message thread, so reading a file for the
// analysis must take a small fraction of a second whatever the file holds.
// The files, written once to a temporary folder: a 10 MB file of a million
// tiny chunks (the walk over the chunks is what costs), one of as many chunks
// as the import walks, and a whole song, five minutes of 48 kHz stereo 24-bit
// samples (86 MB, of which the analysis needs the first 16384 frames).

#include "WavImport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

void put16 (Bytes& b, std::uint32_t v)
{
    b.push_back ((std::uint8_t) v);
    b.push_back ((std::uint8_t) (v >> 8));
}

void put32 (Bytes& b, std::uint32_t v)
{
    put16 (b, v & 0xffff);
    put16 (b, v >> 16);
}

void putId (Bytes& b, const char* id)
{
    for (int i = 0; i < 4; ++i)
        b.push_back ((std::uint8_t) id[i]);
}

// The RIFF header and a PCM format chunk; the RIFF size is set by finish.
Bytes startWav (std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    Bytes b;
    putId (b, "RIFF");
    put32 (b, 0);
    putId (b, "WAVE");
    putId (b, "fmt ");
    put32 (b, 16);
    put16 (b, 1);
    put16 (b, channels);
    put32 (b, rate);
    put32 (b, rate * channels * bits / 8);
    put16 (b, (std::uint16_t) (channels * bits / 8));
    put16 (b, bits);
    return b;
}

void finish (Bytes& b)
{
    const auto riffSize = (std::uint32_t) (b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[(size_t) (4 + i)] = (std::uint8_t) (riffSize >> (8 * i));
}

// A million data chunks of one 16-bit mono frame each: 10 bytes a chunk.
Bytes manyTinyChunks()
{
    auto b = startWav (1, 48000, 16);
    for (int i = 0; i < 1000000; ++i)
    {
        putId (b, "data");
        put32 (b, 2);
        put16 (b, (std::uint32_t) (i * 37) & 0xffff);
    }
    finish (b);
    return b;
}

// As many one-frame chunks as the import walks before it gives up, the last
// of them the samples: the slowest walk of a file that loads.
Bytes chunksUpToTheLimit()
{
    auto b = startWav (1, 48000, 16);
    for (int i = 2; i < wavimport::maximumChunks; ++i)
    {
        putId (b, "junk");
        put32 (b, 2);
        put16 (b, 0);
    }
    putId (b, "data");
    put32 (b, 2);
    put16 (b, 1000);
    finish (b);
    return b;
}

// Five minutes at 48 kHz, stereo, 24 bits: a plain format and data chunk.
Bytes wholeSong()
{
    constexpr std::uint32_t frames = 5 * 60 * 48000;
    auto b = startWav (2, 48000, 24);
    putId (b, "data");
    put32 (b, frames * 6);
    b.reserve (b.size() + frames * 6);
    std::uint32_t noise = 1;
    for (std::uint32_t i = 0; i < frames * 2; ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        b.push_back ((std::uint8_t) (noise >> 8));
        b.push_back ((std::uint8_t) (noise >> 16));
        b.push_back ((std::uint8_t) (noise >> 24));
    }
    finish (b);
    return b;
}

// The files, written on first use and removed when the program ends.
class BenchFiles
{
public:
    static BenchFiles& get()
    {
        static BenchFiles files;
        return files;
    }

    ~BenchFiles() { folder.deleteRecursively(); }

    juce::File manyChunks, chunksAtTheLimit, song;

private:
    BenchFiles()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("corvalume-bench-wav", "", false))
    {
        folder.createDirectory();
        manyChunks = write ("many-chunks.wav", manyTinyChunks());
        chunksAtTheLimit = write ("chunks-at-the-limit.wav", chunksUpToTheLimit());
        song = write ("song.wav", wholeSong());
    }

    juce::File write (const char* name, const Bytes& bytes) const
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    juce::File folder;
};

void readFile (benchmark::State& state, const juce::File& file)
{
    juce::WavAudioFormat format;
    state.counters["file_MB"] = (double) file.getSize() / 1.0e6;
    for (auto _ : state)
    {
        auto input = readWavForAnalysis (format, file);
        benchmark::DoNotOptimize (input);
        state.counters["loaded"] = input.has_value() ? 1.0 : 0.0;
    }
}

void BM_ReadWavManyTinyChunks (benchmark::State& state)
{
    readFile (state, BenchFiles::get().manyChunks);
}
BENCHMARK (BM_ReadWavManyTinyChunks)->Unit (benchmark::kMillisecond);

void BM_ReadWavChunksUpToTheLimit (benchmark::State& state)
{
    readFile (state, BenchFiles::get().chunksAtTheLimit);
}
BENCHMARK (BM_ReadWavChunksUpToTheLimit)->Unit (benchmark::kMillisecond);

void BM_ReadWavWholeSong (benchmark::State& state)
{
    readFile (state, BenchFiles::get().song);
}
BENCHMARK (BM_ReadWavWholeSong)->Unit (benchmark::kMillisecond);
} // namespace
