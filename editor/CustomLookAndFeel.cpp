#include "CustomLookAndFeel.h"

#include "EmbeddedAssets.h"
#include "Palette.h"

// Builds the look-and-feel's two typefaces from the embedded data, sets its colours, and draws
// flat rounded button backgrounds whose tint follows focus, enablement, hover and press.
// findRegularTypeface gives other code the regular face without holding a reference to a
// look-and-feel.
CustomLookAndFeel::CustomLookAndFeel()
    : regularTypeface (EmbeddedAssets::makeRegularTypeface()),
      semiBoldTypeface (EmbeddedAssets::makeSemiBoldTypeface())
{
    // No widget reads the three slider colours (the knobs paint with their
    // own); they are the look-and-feel's settings all the same.
    setColour (juce::Slider::trackColourId, Palette::accent);
    setColour (juce::Slider::backgroundColourId, Palette::trackBackground);
    setColour (juce::Slider::thumbColourId, juce::Colour::fromFloatRGBA (0.0f, 0.0f, 0.0f, 0.7f));
    setColour (FlatColourIds::onColourId, Palette::dark.withAlpha (0.7f));
    setColour (FlatColourIds::offColourId, Palette::dark.withAlpha (0.55f));
    setColour (FlatColourIds::textColourId, Palette::light);
    // The semi-bold face becomes the default sans-serif, so text that asks for no particular face
    // is drawn in it.
    setDefaultSansSerifTypeface (semiBoldTypeface);
}

CustomLookAndFeel::~CustomLookAndFeel() = default;

void CustomLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted,
                                              bool shouldDrawButtonAsDown)
{
    // Inset by half a pixel so the fill lies on pixel centres instead of being cut at the button's
    // edges.
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f, 0.5f);

    // A focused button is more saturated (1.3) than an unfocused one (0.9), and a disabled one is
    // drawn at half alpha.
    auto baseColour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                          .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // Pressing moves the colour further from its start (0.2) than hovering does (0.05); when both
    // hold, the pressed amount is used.
    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
        baseColour = baseColour.contrasting (shouldDrawButtonAsDown ? 0.2f : 0.05f);

    g.setColour (baseColour);
    g.fillRoundedRectangle (bounds, 2.0f);
}

juce::Typeface::Ptr CustomLookAndFeel::findRegularTypeface (juce::Component& component)
{
    // When the component's look-and-feel is this class, its already-made face is shared; otherwise
    // a new face is made from the embedded data on every call.
    if (auto* own = dynamic_cast<CustomLookAndFeel*> (&component.getLookAndFeel()))
        return own->getRegularTypeface();

    return EmbeddedAssets::makeRegularTypeface();
}
