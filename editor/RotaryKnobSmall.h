#pragma once

// The small gain knob: a closed ring in one colour and a pointer that shows
// the value; brighter while hovered.

#include "WidgetMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RotaryKnobSmall : public HoverTracking<juce::Slider>
{
public:
    RotaryKnobSmall();
    ~RotaryKnobSmall() override;

    void paint (juce::Graphics& g) override;

    double thickness = 3.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryKnobSmall)
};
