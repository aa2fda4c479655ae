/*
 * Gives the state tests fixed inputs and ways to observe a processor. randomSpectrum builds a
 * seeded spectrum, and fill pushes two of them plus spread-out parameter values into a processor.
 * snapshotOf reads back both spectrum sums, their counts and every parameter, and sameBits
 * compares sums byte for byte. stateOf, xmlOf and framed convert between saved bytes, parsed XML
 * and the framework's binary framing, and base64Of encodes a sum as the text a state carries.
 */
#pragma once

// Helpers for state tests: known spectra, snapshots of what a state carries,
// and the framework's framing.

#include "DunmarrowAudioProcessor.h"
#include "ParameterMapping.h"
#include "PluginState.h"

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace statetest
{
// The same seed always gives the same values, so two calls with one seed are bit-identical; every
// value lies in [0, 3), never negative or non-finite.
inline std::vector<float> randomSpectrum (unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (0.0f, 3.0f);
    std::vector<float> values (PluginState::spectrumValues);

    for (auto& v : values)
        v = value (random);

    return values;
}

struct Snapshot
{
    std::vector<float> target, source;
    // Block counts returned by copySpectrumSum, one per side.
    int targetCount = 0, sourceCount = 0;
    std::array<float, ParameterIndex::count> parameters {};
};

inline Snapshot snapshotOf (DunmarrowAudioProcessor& p)
{
    Snapshot s;
    // The buffers are sized before copying because copySpectrumSum writes through a raw pointer
    // and returns only the count.
    s.target.resize (PluginState::spectrumValues);
    s.source.resize (PluginState::spectrumValues);
    s.targetCount = p.engine.copySpectrumSum (SpectrumSide::target, s.target.data());
    s.sourceCount = p.engine.copySpectrumSum (SpectrumSide::source, s.source.data());

    // Normalised values come from the host-facing parameter list, where index i matches
    // ParameterIndex.
    for (int i = 0; i < ParameterIndex::count; ++i)
        s.parameters[(size_t) i] = p.getParameters()[i]->getValue();

    return s;
}

inline bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    // memcmp instead of ==, so signed zeros and NaNs compare by their bits and a round trip has to
    // be exact.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// Spectra and parameter values all different from a fresh instance's.
inline void fill (DunmarrowAudioProcessor& p, unsigned seed, int targetCount, int sourceCount, float parameterBase)
{
    const auto target = randomSpectrum (seed);
    // seed + 100 keeps the source sum from equalling the target sum made from the same seed.
    const auto source = randomSpectrum (seed + 100);
    p.engine.restoreSpectrumSum (SpectrumSide::target, target.data(), targetCount);
    p.engine.restoreSpectrumSum (SpectrumSide::source, source.data(), sourceCount);

    // Parameter i gets (parameterBase + 0.0731 i) mod 1; base 0.137 gives 0.137, 0.2101, 0.2832
    // and so on, so neighbouring parameters differ.
    for (int i = 0; i < ParameterIndex::count; ++i)
        p.getParameters()[i]->setValueNotifyingHost (std::fmod (parameterBase + 0.0731f * (float) i, 1.0f));
}

inline juce::MemoryBlock stateOf (DunmarrowAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& state)
{
    // Returns null when the bytes are not the framework's framing of XML, which callers check with
    // ASSERT_NE.
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
}

inline juce::MemoryBlock framed (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

inline juce::String base64Of (const std::vector<float>& values)
{
    // Encodes the raw float bytes as they sit in memory, the same form the state text is compared
    // against.
    return juce::Base64::toBase64 (values.data(), values.size() * sizeof (float));
}
} // namespace statetest
