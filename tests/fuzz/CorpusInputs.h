#pragma once

// The inputs that a replay test feeds to a fuzz checker: every file of the
// given folders except hidden ones, folder by folder in name order, so that
// a failing run repeats exactly.

#include <juce_core/juce_core.h>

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
