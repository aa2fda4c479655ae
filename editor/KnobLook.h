#pragma once

// Geometry shared by the two knob widgets.

#include <juce_gui_basics/juce_gui_basics.h>

namespace KnobLook
{
// The slider's value as a fraction of its range.
double normalisedValue (const juce::Slider& slider);

// The pointer's rotation in radians (clockwise from pointing left towards the
// centre) for a value v from 0 to 1 and a stroke thickness t: the arcs'
// sweep narrowed by t / 300 x pi at each end.
float pointerRotation (double v, double thickness);

// A straight strip of the given thickness from x0 to x1 at height c, turned
// about (c, c) to the value's angle.
juce::Path pointer (double x0, double x1, double c, double v, double thickness);
} // namespace KnobLook
