/*
 * Captures what a processor's save depends on into a reusable StateSnapshot and compares snapshots
 * bit for bit. takeStateSnapshot writes the tree text, the host-side parameter values and both
 * sums in place. isSameState and EngineInputs::matches compare through sameBits, so -0 and 0
 * differ and a NaN equals the same NaN bit pattern. EngineInputs::take records the engine's own
 * parameters and rate together with the snapshot's sums, so that matches can compare against them
 * later.
 */
#include "StateSnapshot.h"

#include <cstring>

namespace
{
template <typename Container>
bool sameBits (const Container& a, const Container& b)
{
    // Sizes are compared first, so memcmp never reads past the shorter container.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (a[0])) == 0;
}

std::array<float, ParameterIndex::count> engineParameters (const SpectrumMatchEngine& engine)
{
    std::array<float, ParameterIndex::count> values {};

    for (int i = 0; i < ParameterIndex::count; ++i)
        values[(size_t) i] = engine.getNormalisedParameter (i);

    return values;
}
} // namespace

void takeStateSnapshot (DunmarrowAudioProcessor& processor, StateSnapshot& snapshot)
{
    // copyState and the framework's single-line text, as a save does:
    // copyState first writes pending parameter values into the tree.
    const auto xml = processor.parameterTree.copyState().createXml();
    // A tree that gives no XML leaves an empty string, which isSameState never treats as equal to
    // anything.
    snapshot.tree = xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String();

    for (int i = 0; i < ParameterIndex::count; ++i)
        snapshot.parameters[(size_t) i] = processor.getParameters()[i]->getValue();

    // These do nothing once the vectors already hold fftSize floats, so repeated snapshots keep
    // their storage.
    snapshot.target.resize (SpectrumMatchEngine::fftSize);
    snapshot.source.resize (SpectrumMatchEngine::fftSize);
    snapshot.targetCount = processor.engine.copySpectrumSum (SpectrumSide::target, snapshot.target.data());
    snapshot.sourceCount = processor.engine.copySpectrumSum (SpectrumSide::source, snapshot.source.data());
}

bool isSameState (const StateSnapshot& a, const StateSnapshot& b)
{
    // An empty tree on the left makes the snapshots differ, even from another snapshot with an
    // empty tree.
    const bool sameTree = a.tree.isNotEmpty() && a.tree == b.tree;

    return sameTree && sameBits (a.parameters, b.parameters) && a.targetCount == b.targetCount
           && a.sourceCount == b.sourceCount && sameBits (a.target, b.target) && sameBits (a.source, b.source);
}

bool EngineInputs::matches (const SpectrumMatchEngine& engine, const StateSnapshot& snapshot) const
{
    // Reads the engine's parameters rather than the snapshot's host-side values. A fresh
    // EngineInputs holds empty sums, so it matches no snapshot whose sums are filled.
    return sameBits (parameters, engineParameters (engine)) && sampleRate == engine.getSampleRate()
           && targetCount == snapshot.targetCount && sourceCount == snapshot.sourceCount
           && sameBits (target, snapshot.target) && sameBits (source, snapshot.source);
}

void EngineInputs::take (const SpectrumMatchEngine& engine, const StateSnapshot& snapshot)
{
    parameters = engineParameters (engine);
    sampleRate = engine.getSampleRate();
    target = snapshot.target;
    source = snapshot.source;
    targetCount = snapshot.targetCount;
    sourceCount = snapshot.sourceCount;
}
