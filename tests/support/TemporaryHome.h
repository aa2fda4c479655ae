#pragma once

// Points HOME at a new empty folder for the lifetime of the object (the
// framework resolves the user's folders from HOME at every call) and puts
// the previous value back afterwards.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const char* old = std::getenv ("HOME"))
            previous = old;

        std::string path = "/tmp/corvalume-home-XXXXXX";

        if (mkdtemp (path.data()) != nullptr)
            folder = juce::File (path);

        setenv ("HOME", path.c_str(), 1);
    }

    ~TemporaryHome()
    {
        if (previous)
            setenv ("HOME", previous->c_str(), 1);
        else
            unsetenv ("HOME");

        folder.deleteRecursively();
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    const juce::File& getFolder() const { return folder; }

private:
    std::optional<std::string> previous;
    juce::File folder;
};
