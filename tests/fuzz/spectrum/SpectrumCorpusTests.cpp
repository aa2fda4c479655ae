// Replays the ".spectrum" fuzzer's corpus and every input that once broke a rule.
#include "CorpusInputs.h"
#include "SpectrumInputCheck.h"

#include <gtest/gtest.h>

namespace
{
TEST (SpectrumCorpus, EveryInputKeepsTheRules)
{
    SpectrumInputChecker checker;
    const auto inputs = corpusInputs ({ CORVALUME_FUZZ_CORPUS_DIR, CORVALUME_FUZZ_CRASHES_DIR });

    for (const auto& file : inputs)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        EXPECT_EQ (checker.check (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize()), "")
            << file.getFullPathName();
    }

    EXPECT_FALSE (inputs.empty()) << "no corpus found";
}
} // namespace
