// Replays the fuzzer's corpus and every input that once broke a rule.
#include "CorpusInputs.h"
#include "StateInputCheck.h"

#include <gtest/gtest.h>

namespace
{
TEST (StateCorpus, EveryInputKeepsTheRules)
{
    DunmarrowAudioProcessor processor (SpectrumMatchEngine::WorkerMode::manual);
    StateInputChecker checker (processor);
    expectEveryInputKeepsTheRules (checker, { CORVALUME_FUZZ_CORPUS_DIR, CORVALUME_FUZZ_CRASHES_DIR });
}
} // namespace
