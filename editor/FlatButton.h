#pragma once

// A push button drawn flat: a rounded fill and its text in upper case
// ("X", "< SWAP >", "EXPORT"). Right-button releases do not click it.

#include "WidgetMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

class FlatButton : public LeftClickOnly<juce::Button>
{
public:
    FlatButton();
    ~FlatButton() override;

    int cornerSize = 19;
    int fontHeight = 26;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlatButton)
};
