// Replays the WAV fuzzer's corpus and every input that once broke a rule.
#include "CorpusInputs.h"
#include "WavInputCheck.h"

#include <gtest/gtest.h>

namespace
{
TEST (WavCorpus, EveryInputKeepsTheRules)
{
    WavInputChecker checker;
    expectEveryInputKeepsTheRules (checker, { CORVALUME_FUZZ_CORPUS_DIR, CORVALUME_FUZZ_CRASHES_DIR });
}
} // namespace
