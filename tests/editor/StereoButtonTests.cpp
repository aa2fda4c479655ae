// The stereo switch over the artwork's indicator: a veil while off.

#include "RenderTestSupport.h"
#include "StereoButton.h"

using namespace editortest;

TEST (StereoSwitch, VeilWhileOffNothingWhileOn)
{
    StereoButton stereo;
    stereo.setBounds (0, 0, 60, 40);
    const auto below = rgb (60, 60, 60); // the indicator's colour in the artwork

    stereo.setToggleState (false, juce::dontSendNotification);
    auto image = render (stereo, below);
    const auto veil = below.overlaidWith (rgb (240, 240, 240).withAlpha (0.6f));
    EXPECT_TRUE (pixelIs (image, 0, 0, veil));
    EXPECT_TRUE (pixelIs (image, 59, 39, veil));

    stereo.setToggleState (true, juce::dontSendNotification);
    image = render (stereo, below);
    EXPECT_TRUE (pixelIs (image, 30, 20, below, 0));
}

TEST (StereoSwitch, KeepsTheFrameworksClickBehaviourAnyClickToggles)
{
    StereoButton stereo;
    stereo.setBounds (0, 0, 60, 40);
    stereo.setVisible (true);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    juce::Component& component = stereo; // the mouse callbacks as the framework calls them
    component.mouseDown (mouseEventFor (stereo, left));
    component.mouseUp (mouseEventFor (stereo, left));
    EXPECT_TRUE (stereo.getToggleState());
}
