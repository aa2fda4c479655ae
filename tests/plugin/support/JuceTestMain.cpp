// GoogleTest main for tests that need JUCE's message manager (parameter trees
// start timers, hosted plug-ins expect a message thread). The calling thread
// becomes the message thread. HOME points at a fresh temporary folder so that
// nothing reaches the real user's folders, whatever started the test.
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main (int argc, char** argv)
{
    std::string home = "/tmp/corvalume-test-home-XXXXXX";

    if (mkdtemp (home.data()) == nullptr)
        return 2;

    setenv ("HOME", home.c_str(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    juce::File (home).deleteRecursively();
    return result;
}
