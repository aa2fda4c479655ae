/*
 * Computes the geometry that both knob widgets share: the value as a fraction of the slider's
 * range, the pointer's angle for that fraction, and the pointer strip turned to that angle.
 */
#include "KnobLook.h"

namespace KnobLook
{
double normalisedValue (const juce::Slider& slider)
{
    return (slider.getValue() - slider.getMinimum()) / (slider.getMaximum() - slider.getMinimum());
}

float pointerRotation (double v, double thickness)
{
    const double t = thickness;
    // With t = 4, v = 0 gives about -0.237 pi and v = 1 about 1.237 pi.
    return (float) (((1.5 - 2.0 * t / 300.0) * v - (0.25 - t / 300.0)) * juce::MathConstants<double>::pi);
}

juce::Path pointer (double x0, double x1, double c, double v, double thickness)
{
    juce::Path path;
    path.addLineSegment (juce::Line<float> ((float) x0, (float) c, (float) x1, (float) c), (float) thickness);
    // The turn is about (c, c), so the knob's centre must lie on the square's diagonal.
    path.applyTransform (juce::AffineTransform::rotation (pointerRotation (v, thickness), (float) c, (float) c));
    return path;
}
} // namespace KnobLook
