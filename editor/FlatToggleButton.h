#pragma once

// A two-state button drawn flat, with a text and a fill for each state
// ("TARGET" / "<REC>", "SPECTRUM" / "IR", "AUDITION IR"). Right-button
// releases do not toggle it.

#include "WidgetMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

class FlatToggleButton : public LeftClickOnly<juce::ToggleButton>
{
public:
    FlatToggleButton();
    ~FlatToggleButton() override;

    juce::String offText { "Off" };
    juce::String onText { "On" };
    int cornerSize = 19;
    int fontHeight = 26;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlatToggleButton)
};
