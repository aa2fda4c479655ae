#include "FlatButton.h"

#include "FlatButtonLook.h"
#include "Palette.h"

FlatButton::FlatButton() : juce::Button (juce::String()) {}

FlatButton::~FlatButton() = default;

void FlatButton::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    juce::Button::mouseEnter (e);
}

void FlatButton::mouseExit (const juce::MouseEvent& e)
{
    hovered = false;
    juce::Button::mouseExit (e);
}

void FlatButton::mouseUp (const juce::MouseEvent& e)
{
    if (FlatButtonLook::isRightButtonRelease (e))
        return;

    juce::Button::mouseUp (e);
}

void FlatButton::paintButton (juce::Graphics& g, bool, bool)
{
    // Pressed looks like released: only hovering changes the look.
    FlatButtonLook::paint (g, *this, findColour (FlatColourIds::onColourId, false),
                           findColour (FlatColourIds::textColourId, false), getButtonText(), cornerSize, fontHeight,
                           hovered);
}
