// GoogleTest main for tests of JUCE code that needs no message thread. HOME
// points at a fresh temporary folder so that nothing reaches the real user's
// folders, whatever started the test.
#include "TemporaryHome.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    const TemporaryHome home;

    if (home.getFolder() == juce::File())
        return 2;

    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
