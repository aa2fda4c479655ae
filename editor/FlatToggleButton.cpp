#include "FlatToggleButton.h"

#include "FlatButtonLook.h"
#include "Palette.h"

// The base text is never drawn: the button shows offText or onText.
FlatToggleButton::FlatToggleButton() : juce::ToggleButton ("-") {}

FlatToggleButton::~FlatToggleButton() = default;

void FlatToggleButton::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    juce::ToggleButton::mouseEnter (e);
}

void FlatToggleButton::mouseExit (const juce::MouseEvent& e)
{
    hovered = false;
    juce::ToggleButton::mouseExit (e);
}

void FlatToggleButton::mouseUp (const juce::MouseEvent& e)
{
    if (FlatButtonLook::isRightButtonRelease (e))
        return;

    juce::ToggleButton::mouseUp (e);
}

void FlatToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const bool on = getToggleState();
    FlatButtonLook::paint (g, *this, findColour (on ? FlatColourIds::onColourId : FlatColourIds::offColourId, false),
                           findColour (FlatColourIds::textColourId, false), on ? onText : offText, cornerSize,
                           fontHeight, hovered);
}
