/*
 * Paints a push button through the shared flat look using the on colour. The framework's highlight
 * and down flags are ignored, so only hovering changes its appearance.
 */
#include "FlatButton.h"

#include "FlatButtonLook.h"
#include "Palette.h"

FlatButton::FlatButton() : LeftClickOnly (juce::String()) {}

FlatButton::~FlatButton() = default;

void FlatButton::paintButton (juce::Graphics& g, bool, bool)
{
    // Pressed looks like released: only hovering changes the look.
    FlatButtonLook::paint (g, *this, findColour (FlatColourIds::onColourId, false),
                           findColour (FlatColourIds::textColourId, false), getButtonText(), cornerSize, fontHeight,
                           isHovered());
}
