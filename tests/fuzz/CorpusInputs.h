#pragma once

// The inputs that a replay test feeds to a fuzz checker: every file of the
// given folders except hidden ones, folder by folder in name order, so that
// a failing run repeats exactly.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdint>

#include <initializer_list>
#include <vector>

inline std::vector<juce::File> corpusInputs (std::initializer_list<const char*> folders)
{
    std::vector<juce::File> inputs;

    for (const char* folder : folders)
    {
        auto files = juce::File (folder).findChildFiles (juce::File::findFiles, false, "*");
        files.sort();

        for (const auto& file : files)
            if (! file.getFileName().startsWithChar ('.'))
                inputs.push_back (file);
    }

    return inputs;
}

// Feeds every input of the folders to the checker (a check of the bytes that
// returns what rule broke, or nothing); each broken rule fails the test and
// names its input.
template <typename Checker>
void expectEveryInputKeepsTheRules (Checker& checker, std::initializer_list<const char*> folders)
{
    const auto inputs = corpusInputs (folders);

    for (const auto& file : inputs)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
        EXPECT_EQ (checker.check (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize()), "")
            << file.getFullPathName();
    }

    EXPECT_FALSE (inputs.empty()) << "no corpus found";
}
