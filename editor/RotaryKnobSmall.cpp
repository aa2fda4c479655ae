/*
 * Paints the small knob as a pointer and a full ring in one colour. The colour turns brighter
 * while hovered. The ring is two arcs split at the value's angle.
 */
#include "RotaryKnobSmall.h"

#include "KnobLook.h"

RotaryKnobSmall::RotaryKnobSmall()
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRange (0.0, 1.0, 0.0);
}

RotaryKnobSmall::~RotaryKnobSmall() = default;

void RotaryKnobSmall::paint (juce::Graphics& g)
{
    const double v = KnobLook::normalisedValue (*this);
    const double t = thickness;
    // Unlike the large knob, the half width is taken in float, so odd widths keep their half
    // pixel.
    const double r = (double) ((float) getWidth() * 0.5f) - t * 0.5 - 1.0;
    const double c = getWidth() * 0.5;
    const double pi = juce::MathConstants<double>::pi;
    const double theta = (v - 0.5) * pi * 1.5;
    // theta2 lies one full turn from theta on the far side of the top, so the second arc covers
    // the rest of the circle. For example, v = 0.25 gives theta = -0.375 pi and theta2 = 1.625 pi.
    const double theta2 = v < 0.5 ? theta + 2.0 * pi : theta - 2.0 * pi;

    g.setColour (isHovered() ? juce::Colours::black.withAlpha (0.5f).brighter (0.3f)
                             : juce::Colours::black.withAlpha (0.5f));

    // The pointer is drawn before the ring, in the colour just set, which the ring uses too.
    g.fillPath (KnobLook::pointer (c - r - t * 0.5 + t / 100.0, c - r + 10.0, c, v, t));

    // Two arcs that meet at the top and at the value's angle: always a full
    // ring, so only the pointer shows the value.
    const juce::PathStrokeType stroke ((float) t);
    juce::Path first;
    first.addCentredArc ((float) c, (float) c, (float) r, (float) r, 0.0f, (float) theta, 0.0f, true);
    g.strokePath (first, stroke);

    juce::Path second;
    second.addCentredArc ((float) c, (float) c, (float) r, (float) r, 0.0f, 0.0f, (float) theta2, true);
    g.strokePath (second, stroke);
}
