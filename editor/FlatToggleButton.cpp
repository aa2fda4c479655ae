#include "FlatToggleButton.h"

#include "FlatButtonLook.h"
#include "Palette.h"

// The base text is never drawn: the button shows offText or onText.
FlatToggleButton::FlatToggleButton() : LeftClickOnly ("-") {}

FlatToggleButton::~FlatToggleButton() = default;

void FlatToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const bool on = getToggleState();
    FlatButtonLook::paint (g, *this, findColour (on ? FlatColourIds::onColourId : FlatColourIds::offColourId, false),
                           findColour (FlatColourIds::textColourId, false), on ? onText : offText, cornerSize,
                           fontHeight, isHovered());
}
