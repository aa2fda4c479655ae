#pragma once

// Rendering components into images without a window, comparing colours and
// keeping the images for people to look at.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace editortest
{
inline juce::Colour rgb (int r, int g, int b)
{
    return juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b);
}

// The component painted over an opaque background, at its own size (or
// scaled, as the editor scales its children).
inline juce::Image render (juce::Component& component, juce::Colour background = juce::Colours::white,
                           float scale = 1.0f)
{
    juce::Image image (juce::Image::RGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, false);
    return image;
}

// Largest difference of the red, green and blue bytes.
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

inline std::string describe (juce::Colour c)
{
    return "(" + std::to_string (c.getRed()) + ", " + std::to_string (c.getGreen()) + ", "
           + std::to_string (c.getBlue()) + ")";
}

// Passes when the pixel lies within tolerance of the expected colour.
inline testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected,
                                         int tolerance = 2)
{
    const auto actual = image.getPixelAt (x, y);
    if (colourDistance (actual, expected) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe (actual) << ", expected "
                                       << describe (expected);
}

// Writes the image under the build tree's folder for test images and prints
// where it went.
inline juce::File saveForViewing (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (CORVALUME_EDITOR_TEST_IMAGES);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    const bool written = stream.openedOk() && png.writeImageToStream (image, stream);
    EXPECT_TRUE (written) << file.getFullPathName();
    std::cout << "image written: " << file.getFullPathName() << std::endl;
    return file;
}

// A mouse event of the main mouse source at the component's centre.
inline juce::MouseEvent mouseEventFor (juce::Component& component, juce::ModifierKeys mods)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, centre, now, 1, false);
}
} // namespace editortest
