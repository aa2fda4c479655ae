#pragma once

// The resize grip in the editor's lower right corner: a translucent red
// triangle. The editor listens to its mouse events and does the resizing.

#include <juce_gui_basics/juce_gui_basics.h>

class CornerHandlePw : public juce::Component
{
public:
    CornerHandlePw();
    ~CornerHandlePw() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Colour colour { 1.0f, 1.0f, 1.0f, 0.25f }; // hue, saturation, brightness, alpha: red

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CornerHandlePw)
};
