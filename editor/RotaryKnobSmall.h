#pragma once

// The small gain knob: a closed ring in one colour and a pointer that shows
// the value; brighter while hovered.

#include <juce_gui_basics/juce_gui_basics.h>

class RotaryKnobSmall : public juce::Slider
{
public:
    RotaryKnobSmall();
    ~RotaryKnobSmall() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    bool isHovered() const noexcept { return hovered; }

    double thickness = 3.0;

private:
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryKnobSmall)
};
