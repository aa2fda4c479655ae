#include "FlatButtonLook.h"

#include "CustomLookAndFeel.h"

namespace FlatButtonLook
{
void paint (juce::Graphics& g, juce::Component& button, juce::Colour fill, juce::Colour textColour,
            const juce::String& text, int cornerSize, int fontHeight, bool hovered)
{
    const int w = button.getWidth();
    const int h = button.getHeight();

    // The framework limits the corner to half the smaller side, so 38-high
    // buttons get round ends and 38 x 38 ones are circles.
    g.setColour (hovered ? fill.brighter (0.15f) : fill);
    g.fillRoundedRectangle (1.0f, 1.0f, (float) (w - 2), (float) (h - 2), (float) cornerSize);

    g.setColour (hovered ? textColour.brighter (0.3f) : textColour);
    g.setFont (juce::Font (CustomLookAndFeel::findRegularTypeface (button)).withHeight ((float) fontHeight));
    g.drawText (text.toUpperCase(), 0, 0, w, h, juce::Justification::centred, true);
}
} // namespace FlatButtonLook
