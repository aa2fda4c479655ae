// GoogleTest main for tests that need JUCE's message manager (parameter trees
// start timers, hosted plug-ins expect a message thread). The calling thread
// becomes the message thread. HOME points at a fresh temporary folder so that
// nothing reaches the real user's folders, whatever started the test.
#include "TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    const TemporaryHome home;

    if (home.getFolder() == juce::File())
        return 2;

    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
