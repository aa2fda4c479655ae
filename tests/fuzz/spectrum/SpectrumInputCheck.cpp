/*
 * Checks one input against the ".spectrum" rules by reading it twice: once from memory, then from
 * a scratch file. If both reads refuse the input, the check ends with an empty result. An accepted
 * read goes into the engine's target side, is copied back out as a full sum, and is then saved,
 * formatted and parsed again; each stage returns the first broken rule as text. The engine and the
 * sum buffer persist across calls, so each call overwrites the target side that the previous call
 * left.
 */
#include "SpectrumInputCheck.h"

#include "ParameterMapping.h"
#include "SpectrumFiles.h"
#include "SpectrumToSave.h"

#include <cmath>
#include <cstring>

namespace
{
bool sameContent (const SpectrumFileData& a, const SpectrumFileData& b)
{
    // Compared by bytes, so a NaN matches the same NaN bit pattern while 0 and -0 do not match.
    return a.sampleRate == b.sampleRate && a.values.size() == b.values.size()
           && std::memcmp (a.values.data(), b.values.data(), a.values.size() * sizeof (float)) == 0;
}

// The formatter writes eight decimals of the value as a double; the reader
// rounds the number it reads to the nearest float.
bool readsBackAs (float written, float read)
{
    // Half of the eighth decimal plus one float step at the written magnitude: for 1.0 this allows
    // 0.5e-8 + 2^-23, about 1.24e-7.
    const double tolerance = 0.5e-8 + std::ldexp (std::abs ((double) written), -23);
    return std::abs ((double) read - (double) written) <= tolerance;
}
} // namespace

// sum gets fftSize floats here, once, and copySpectrumSum writes into that buffer on every input.
SpectrumInputChecker::SpectrumInputChecker() : sum ((size_t) SpectrumMatchEngine::fftSize)
{
    // The processor's defaults: a gain of 0 dB, so that a save writes the
    // loaded values themselves.
    for (int i = 0; i < ParameterIndex::count; ++i)
        engine.setNormalisedParameter (i, parameterDefaults[(size_t) i]);
}

std::string SpectrumInputChecker::check (const std::uint8_t* data, std::size_t size)
{
    const auto parsed = parseSpectrumFile (data, size);

    if (! file.write (data, size))
        return "the input could not be written to " + file.get().getFullPathName().toStdString();

    const auto loaded = loadSpectrumFile (file.get());
    // Removed as soon as it is loaded, so the next input does not find it.
    file.remove();

    if (parsed.has_value() != loaded.has_value() || (parsed && ! sameContent (*parsed, *loaded)))
        return "the bytes read from a file and from memory differ";

    // Both readers refused the input, which is an allowed outcome.
    if (! parsed)
        return {};

    // Checked before checkSide, which indexes values up to bin halfSize - 1.
    if (parsed->values.size() != (size_t) spectrumfile::valueCount)
        return "read gave " + std::to_string (parsed->values.size()) + " values";

    for (float v : parsed->values)
        if (! std::isfinite (v) || v < 0.0f)
            return "read gave a value that is not finite or negative";

    // Order matters: checkSave saves the side that checkSide has just loaded.
    if (auto failure = checkSide (parsed->values); ! failure.empty())
        return failure;

    return checkSave (parsed->values);
}

std::string SpectrumInputChecker::checkSide (const std::vector<float>& values)
{
    engine.setTargetSpectrum (values);
    const int count = engine.copySpectrumSum (SpectrumSide::target, sum.data());

    if (count != 1)
        return "loaded side has a count of " + std::to_string (count);

    const auto half = (size_t) SpectrumMatchEngine::halfSize;

    // Bin 0 appears once; every other bin i below half must also appear at sum.size() - i, e.g.
    // bin 1 at the last element.
    for (size_t i = 0; i < half; ++i)
        if (sum[i] != values[i] || (i > 0 && sum[sum.size() - i] != values[i]))
            return "loaded side does not hold bin " + std::to_string (i);

    // The middle element has no loaded value of its own and must repeat the last one.
    if (sum[half] != values[half - 1])
        return "loaded side's bin 8192 does not follow bin 8191";

    return {};
}

std::string SpectrumInputChecker::checkSave (const std::vector<float>& values)
{
    const auto saved = takeSpectrumToSave (engine, SpectrumSide::target);

    // Compared with float ==, after check has already excluded NaN and negative values.
    if (! saved || saved->values != values)
        return "saving the loaded side does not give the loaded values";

    const auto text = formatSpectrumFile (*saved);

    if (! text)
        return "the loaded values cannot be written as a file";

    const auto reread = parseSpectrumFile (text->data(), text->size());

    if (! reread || reread->sampleRate != saved->sampleRate)
        return "a saved file does not read back";

    // The text carries eight decimals, so only closeness within readsBackAs is required, not
    // equality.
    for (size_t i = 0; i < values.size(); ++i)
        if (! readsBackAs (values[i], reread->values[i]))
            return "a saved file reads back another value in bin " + std::to_string (i);

    return {};
}
