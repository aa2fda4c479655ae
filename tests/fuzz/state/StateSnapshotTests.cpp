// The fuzz checker skips the save-restore round trip for a state equal to one
// that already passed it; that is sound only if every change a save would
// show makes the snapshots differ.
#include "StateSnapshot.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// One table row: a name for the case, a change applied to the processor, and whether the snapshots
// taken before and after it should compare equal.
struct StateChange
{
    const char* name;
    std::function<void (DunmarrowAudioProcessor&)> change;
    bool sameState;
};

// Lets gtest print a row by its name instead of its raw bytes.
void PrintTo (const StateChange& c, std::ostream* os)
{
    *os << c.name;
}

class StateSnapshotAfter : public ::testing::TestWithParam<StateChange>
{
};

TEST_P (StateSnapshotAfter, DiffersExactlyWhenTheStateDoes)
{
    // Starts from a target sum of all 0.25 with count 3 and Smooth at 0.4, so changes to either
    // have a non-default value to differ from.
    DunmarrowAudioProcessor processor (SpectrumMatchEngine::WorkerMode::manual);
    std::vector<float> sum (SpectrumMatchEngine::fftSize, 0.25f);
    processor.engine.restoreSpectrumSum (SpectrumSide::target, sum.data(), 3);
    processor.getParameters()[ParameterIndex::smooth]->setValueNotifyingHost (0.4f);

    StateSnapshot before, after;
    takeStateSnapshot (processor, before);
    GetParam().change (processor);
    takeStateSnapshot (processor, after);

    EXPECT_EQ (isSameState (before, after), GetParam().sameState);
    // Guards against a snapshot that never matches anything, such as one with an empty tree.
    EXPECT_TRUE (isSameState (after, after));
}

// Reads the side's sum and count, changes one bin and restores with the count shifted by
// countChange, so a row can change a value, the count, or neither.
void setSumValue (DunmarrowAudioProcessor& p, SpectrumSide side, size_t bin, float value, int countChange)
{
    std::vector<float> sum (SpectrumMatchEngine::fftSize);
    const int count = p.engine.copySpectrumSum (side, sum.data());
    sum[bin] = value;
    p.engine.restoreSpectrumSum (side, sum.data(), count + countChange);
}

// Writing 0.25 into bin 7 of a target that is already all 0.25 must leave the snapshot equal. The
// -0.0f row relies on the byte comparison, since -0.0f == 0.0f as floats. The last argument names
// each generated case after its row.
INSTANTIATE_TEST_SUITE_P (
    Table, StateSnapshotAfter,
    ::testing::Values (
        StateChange { "Nothing", [] (DunmarrowAudioProcessor&) {}, true },
        StateChange { "SameValuesRestored",
                      [] (DunmarrowAudioProcessor& p) { setSumValue (p, SpectrumSide::target, 7, 0.25f, 0); }, true },
        StateChange { "ParameterValue",
                      [] (DunmarrowAudioProcessor& p)
                      { p.getParameters()[ParameterIndex::amount]->setValueNotifyingHost (0.5f); },
                      false },
        StateChange { "ExtraPropertyInTheTree",
                      [] (DunmarrowAudioProcessor& p)
                      { p.parameterTree.state.getChild (0).setProperty ("extra", 1, nullptr); },
                      false },
        StateChange { "ExtraChildInTheTree",
                      [] (DunmarrowAudioProcessor& p)
                      { p.parameterTree.state.appendChild (juce::ValueTree ("Other"), nullptr); },
                      false },
        StateChange { "ZeroBecomesMinusZero",
                      [] (DunmarrowAudioProcessor& p) { setSumValue (p, SpectrumSide::source, 5, -0.0f, 0); }, false },
        StateChange { "SourceValue",
                      [] (DunmarrowAudioProcessor& p) { setSumValue (p, SpectrumSide::source, 16383, 1e-30f, 0); },
                      false },
        StateChange { "TargetCount",
                      [] (DunmarrowAudioProcessor& p) { setSumValue (p, SpectrumSide::target, 0, 0.25f, 1); }, false },
        StateChange { "SourceCount",
                      [] (DunmarrowAudioProcessor& p) { setSumValue (p, SpectrumSide::source, 0, 0.0f, -1); }, false }),
    [] (const auto& change) { return std::string (change.param.name); });
} // namespace
