// The knobs rendered into images: where the pointer stands at the ends and
// the middle of the range, and the hover look.

#include "RenderTestSupport.h"
#include "RotaryKnobPw.h"
#include "RotaryKnobSmall.h"

#include <cmath>

using namespace editortest;

namespace
{
constexpr double pi = 3.141592653589793;

// A point at distance d from the centre (c, c) along the pointer, which
// before rotation points left and turns clockwise on screen by the rotation.
juce::Point<int> alongPointer (double c, double d, double rotation)
{
    return { (int) std::floor (c - d * std::cos (rotation)), (int) std::floor (c - d * std::sin (rotation)) };
}

// The knob colour (black at alpha 0.7, or 0.5 for the small knob) over white.
juce::Colour knobOverWhite (float alpha, bool hovered)
{
    auto colour = juce::Colours::black.withAlpha (alpha);
    return juce::Colours::white.overlaidWith (hovered ? colour.brighter (0.3f) : colour);
}

struct PointerCase
{
    double value;
    double rotation; // ((1.5 - 2t / 300) v - (0.25 - t / 300)) pi with t = 2
};

// At v = 0 the pointer points down-left, at 0.5 straight up, at 1 down-right.
const PointerCase pointerCases[] = {
    { 0.0, -(0.25 - 1.0 / 150.0) * pi },
    { 0.5, 0.5 * pi },
    { 1.0, (1.25 - 1.0 / 150.0) * pi },
};
} // namespace

TEST (Knobs, LargeKnobPointerAtEachEndAndTheMiddle)
{
    RotaryKnobPw knob;
    knob.thickness = 2.0; // as the editor sets it
    knob.setBounds (0, 0, 60, 70);

    for (const auto& c : pointerCases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        const auto image = render (knob);
        saveForViewing (image, "knob-large-v" + juce::String (c.value, 1));

        // The pointer runs from 2 to 19 pixels left of the centre (30, 30)
        // before rotation; its middle stretch carries the knob colour.
        for (const double d : { 6.0, 10.0, 14.0 })
        {
            const auto p = alongPointer (30.0, d, c.rotation);
            EXPECT_TRUE (pixelIs (image, p.x, p.y, knobOverWhite (0.7f, false), 12)) << "v " << c.value << " d " << d;
        }

        // Where the other values' pointers would stand there is only white.
        for (const auto& other : pointerCases)
        {
            if (other.value == c.value)
                continue;
            const auto p = alongPointer (30.0, 10.0, other.rotation);
            EXPECT_TRUE (pixelIs (image, p.x, p.y, juce::Colours::white, 2))
                << "v " << c.value << " vs " << other.value;
        }
    }
}

TEST (Knobs, LargeKnobArcsFollowTheValue)
{
    RotaryKnobPw knob;
    knob.thickness = 2.0;
    knob.setBounds (0, 0, 60, 70);

    // The arcs lie on a circle of radius 28 about (30, 30); the value arc
    // (accent, opaque) starts at the lower left, the remaining arc (alpha 0.22)
    // ends at the lower right.
    const auto accentOverWhite = juce::Colours::white.overlaidWith (juce::Colour (103, 163, 206));
    const auto onArc = [] (double angleFromTop)
    {
        return juce::Point<int> ((int) std::floor (30.0 + 28.0 * std::sin (angleFromTop)),
                                 (int) std::floor (30.0 - 28.0 * std::cos (angleFromTop)));
    };

    knob.setValue (1.0, juce::dontSendNotification);
    auto image = render (knob);
    for (const double angle : { -0.6 * pi, 0.0, 0.6 * pi })
    {
        const auto p = onArc (angle);
        EXPECT_TRUE (pixelIs (image, p.x, p.y, accentOverWhite, 40)) << "full value arc at " << angle;
    }

    knob.setValue (0.0, juce::dontSendNotification);
    image = render (knob);
    for (const double angle : { -0.6 * pi, 0.0, 0.6 * pi })
    {
        const auto p = onArc (angle);
        EXPECT_GT (image.getPixelAt (p.x, p.y).getRed(), 170) << "no value arc at " << angle;
        EXPECT_LT (image.getPixelAt (p.x, p.y).getRed(), 250) << "the remaining arc at " << angle;
    }
}

TEST (Knobs, HoverBrightensTheKnob)
{
    RotaryKnobPw knob;
    knob.thickness = 2.0;
    knob.setBounds (0, 0, 60, 70);
    knob.setValue (0.5, juce::dontSendNotification);
    const auto pointerPixel = alongPointer (30.0, 10.0, 0.5 * pi);

    knob.mouseEnter (mouseEventFor (knob, {}));
    EXPECT_TRUE (knob.isHovered());
    auto image = render (knob);
    EXPECT_TRUE (pixelIs (image, pointerPixel.x, pointerPixel.y, knobOverWhite (0.7f, true), 12));

    knob.mouseExit (mouseEventFor (knob, {}));
    EXPECT_FALSE (knob.isHovered());
    image = render (knob);
    EXPECT_TRUE (pixelIs (image, pointerPixel.x, pointerPixel.y, knobOverWhite (0.7f, false), 12));
}

TEST (Knobs, LargeKnobDragCoversTheRangeInTwiceItsHeight)
{
    RotaryKnobPw knob;
    knob.setMouseDragSensitivity (500);
    knob.setBounds (0, 0, 60, 70);
    EXPECT_EQ (knob.getMouseDragSensitivity(), 140);
    knob.setBounds (0, 0, 60, 30);
    EXPECT_EQ (knob.getMouseDragSensitivity(), 100);
}

TEST (Knobs, SmallKnobPointerAtEachEndAndTheMiddle)
{
    RotaryKnobSmall knob;
    knob.thickness = 2.0;
    knob.setBounds (0, 0, 38, 38);

    for (const auto& c : pointerCases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        const auto image = render (knob);
        saveForViewing (image, "knob-small-v" + juce::String (c.value, 1));

        // The pointer runs from 7 to 18 pixels left of the centre (19, 19)
        // before rotation, through the ring at radius 17.
        for (const double d : { 9.0, 12.0 })
        {
            const auto p = alongPointer (19.0, d, c.rotation);
            EXPECT_TRUE (pixelIs (image, p.x, p.y, knobOverWhite (0.5f, false), 12)) << "v " << c.value << " d " << d;
        }
        for (const auto& other : pointerCases)
        {
            if (other.value == c.value)
                continue;
            const auto p = alongPointer (19.0, 10.0, other.rotation);
            EXPECT_TRUE (pixelIs (image, p.x, p.y, juce::Colours::white, 2))
                << "v " << c.value << " vs " << other.value;
        }

        // The ring is whole at every value: its top, bottom and sides.
        for (const auto& ringPoint : { juce::Point<int> (19, 2), juce::Point<int> (19, 35), juce::Point<int> (2, 19),
                                       juce::Point<int> (35, 19) })
            EXPECT_LT (image.getPixelAt (ringPoint.x, ringPoint.y).getRed(), 200)
                << "ring at " << ringPoint.x << ", " << ringPoint.y << " v " << c.value;
    }
}
