// Replays the ".spectrum" fuzzer's corpus and every input that once broke a rule.
#include "CorpusInputs.h"
#include "SpectrumInputCheck.h"

#include <gtest/gtest.h>

namespace
{
TEST (SpectrumCorpus, EveryInputKeepsTheRules)
{
    SpectrumInputChecker checker;
    expectEveryInputKeepsTheRules (checker, { CORVALUME_FUZZ_CORPUS_DIR, CORVALUME_FUZZ_CRASHES_DIR });
}
} // namespace
