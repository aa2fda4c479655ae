/*
 * Paints the large knob from the slider's fraction of its range. It draws two arcs that split at
 * the value's angle, then a knob circle inside them, then the pointer. Sizes come from the width
 * and the stroke thickness.
 */
#include "RotaryKnobPw.h"

#include "KnobLook.h"
#include "Palette.h"

RotaryKnobPw::RotaryKnobPw()
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // A 0-1 range until an attachment gives the slider the parameter's range.
    setRange (0.0, 1.0, 0.0);
}

RotaryKnobPw::~RotaryKnobPw() = default;

void RotaryKnobPw::resized()
{
    // For example, a height of 30 gives 100 pixels for the full range, and a height of 80 gives
    // 160.
    setMouseDragSensitivity (juce::jmax (100, 2 * getHeight()));
}

void RotaryKnobPw::paint (juce::Graphics& g)
{
    const double v = KnobLook::normalisedValue (*this);
    const double t = thickness;
    // Integer half width: a width of 60 and t = 4 give r = 30 - 2 - 1 = 27 and rk = 27 - 16 = 11.
    const double r = (double) (getWidth() / 2) - t * 0.5 - 1.0;
    const double rk = r - 4.0 * t;
    const double c = getWidth() * 0.5;
    // v = 0 gives -0.75 pi and v = 1 gives 0.75 pi, measured clockwise from the top as addArc
    // takes its angles.
    const auto theta = (float) ((v * 1.5 - 0.75) * juce::MathConstants<double>::pi);

    auto remainingColour = juce::Colour ((juce::uint8) 97, (juce::uint8) 153, (juce::uint8) 171).withAlpha (0.22f);
    auto valueColour = Palette::accent;
    auto knobColour = juce::Colours::black.withAlpha (0.7f);
    if (isHovered())
    {
        remainingColour = remainingColour.brighter (0.1f);
        valueColour = valueColour.brighter (0.1f);
        knobColour = knobColour.brighter (0.3f);
    }

    const juce::PathStrokeType stroke ((float) t);
    const auto arcBox = juce::Rectangle<double> (c - r, c - r, 2.0 * r, 2.0 * r).toFloat();

    juce::Path remaining;
    // The remaining arc runs from the right end, 0.75 pi, back to theta; the value arc runs from
    // the left end, -0.75 pi, up to theta.
    remaining.addArc (arcBox.getX(), arcBox.getY(), arcBox.getWidth(), arcBox.getHeight(), 2.3561945f, theta, true);
    g.setColour (remainingColour);
    g.strokePath (remaining, stroke);

    juce::Path value;
    value.addArc (arcBox.getX(), arcBox.getY(), arcBox.getWidth(), arcBox.getHeight(), -2.3561945f, theta, true);
    g.setColour (valueColour);
    g.strokePath (value, stroke);

    juce::Path knob;
    knob.addEllipse (juce::Rectangle<double> (c - rk, c - rk, 2.0 * rk, 2.0 * rk).toFloat());
    g.setColour (knobColour);
    g.strokePath (knob, stroke);

    // The pointer is filled in knobColour, the last colour set. It starts just inside the knob
    // circle's stroke and ends 18 pixels in from the circle's left edge.
    g.fillPath (KnobLook::pointer (c - rk + t * 0.5 + t / 100.0, c - rk + 18.0, c, v, t));
}
