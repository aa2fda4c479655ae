/*
 * Draws the grip as a triangle filling the lower-right half of its bounds in the public colour,
 * repainting on every mouse move over it and on every resize.
 */
#include "CornerHandlePw.h"

CornerHandlePw::CornerHandlePw() = default;

CornerHandlePw::~CornerHandlePw() = default;

void CornerHandlePw::mouseMove (const juce::MouseEvent& e)
{
    juce::Component::mouseMove (e);
    repaint();
}

void CornerHandlePw::resized()
{
    repaint();
}

void CornerHandlePw::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    juce::Path triangle;
    triangle.startNewSubPath (0.0f, h);
    triangle.lineTo (w, 0.0f);
    triangle.lineTo (w, h);
    triangle.closeSubPath();

    g.setColour (colour);
    g.fillPath (triangle);
}
