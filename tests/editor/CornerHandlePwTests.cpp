// The resize grip: its lower right half in translucent red.

#include "CornerHandlePw.h"
#include "RenderTestSupport.h"

using namespace editortest;

TEST (CornerHandle, LowerRightHalfInTranslucentRed)
{
    CornerHandlePw handle;
    handle.setBounds (0, 0, 34, 34);
    const auto image = render (handle);
    const auto red = juce::Colours::white.overlaidWith (juce::Colour (255, 0, 0).withAlpha (0.25f));
    EXPECT_TRUE (pixelIs (image, 30, 30, red));
    EXPECT_TRUE (pixelIs (image, 3, 3, juce::Colours::white, 0));
}
