#pragma once

// The large parameter knob: a value arc in the accent colour over the
// remaining arc, a knob circle and a pointer; brighter while hovered. It draws
// in the top w x w square of its bounds.

#include "WidgetMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

class RotaryKnobPw : public HoverTracking<juce::Slider>
{
public:
    RotaryKnobPw();
    ~RotaryKnobPw() override;

    void paint (juce::Graphics& g) override;
    // Full range over max (100, 2 h) pixels of vertical drag, and nothing else.
    void resized() override;

    double thickness = 4.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryKnobPw)
};
