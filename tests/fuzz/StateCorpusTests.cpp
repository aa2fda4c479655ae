// Replays the fuzzer's corpus and every input that once broke a rule.
#include "StateInputCheck.h"

#include <gtest/gtest.h>

namespace
{
TEST (StateCorpus, EveryInputKeepsTheRules)
{
    // One processor and checker take every input in turn, so each input starts from the state that
    // the one before it left.
    DunmarrowAudioProcessor processor (SpectrumMatchEngine::WorkerMode::manual);
    StateInputChecker checker (processor);
    int inputs = 0;

    for (const char* folder : { CORVALUME_FUZZ_CORPUS_DIR, CORVALUME_FUZZ_CRASHES_DIR })
    {
        // Not recursive, and files only.
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (folder), false, "*", juce::File::findFiles))
        {
            const auto file = entry.getFile();

            // Hidden files are skipped.
            if (file.getFileName().startsWithChar ('.'))
                continue;

            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes));
            EXPECT_EQ (checker.check (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize()), "")
                << file.getFullPathName();
            ++inputs;
        }
    }

    // Fails when both folders yield nothing, so a wrong folder path cannot pass.
    EXPECT_GT (inputs, 0) << "no corpus found";
}
} // namespace
