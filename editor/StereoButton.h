#pragma once

// The stereo-input switch over the stereo indicator of the background image:
// while off, a light veil dims the indicator; while on, nothing is drawn.

#include <juce_gui_basics/juce_gui_basics.h>

class StereoButton : public juce::ToggleButton
{
public:
    StereoButton();
    ~StereoButton() override;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoButton)
};
