#pragma once

// The editor's look-and-feel: the framework's V4 look with the editor's
// colours, Open Sans SemiBold as its default sans-serif face, and a flat
// rounded button background. The editor owns one and installs it on itself,
// so every child uses it. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class CustomLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Makes the two embedded typefaces (once per look-and-feel, so once per
    // editor) and sets the slider and flat-button colours and the default
    // sans-serif typeface.
    CustomLookAndFeel();
    ~CustomLookAndFeel() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Typeface::Ptr getRegularTypeface() const noexcept { return regularTypeface; }
    juce::Typeface::Ptr getSemiBoldTypeface() const noexcept { return semiBoldTypeface; }

    // The Open Sans Regular face for a component: its look-and-feel's when that
    // is a CustomLookAndFeel, otherwise one made from the embedded data.
    static juce::Typeface::Ptr findRegularTypeface (juce::Component& component);

private:
    juce::Typeface::Ptr regularTypeface;
    juce::Typeface::Ptr semiBoldTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLookAndFeel)
};
