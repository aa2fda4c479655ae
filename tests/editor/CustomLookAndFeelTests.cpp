// The look-and-feel's colours and typefaces and its button background.

#include "CustomLookAndFeel.h"
#include "EditorAssetData.h"
#include "EmbeddedAssets.h"
#include "Palette.h"
#include "RenderTestSupport.h"

using namespace editortest;

TEST (LookAndFeel, EditorColoursAndDefaultTypeface)
{
    CustomLookAndFeel lookAndFeel;

    const struct
    {
        int id;
        juce::uint32 argb;
    } colours[] = {
        { juce::Slider::trackColourId, 0xff67a3ce },      // accent (103, 163, 206)
        { juce::Slider::backgroundColourId, 0xa82e495c }, // (46, 73, 92), alpha byte 168
        { juce::Slider::thumbColourId, 0xb2000000 },      // black, alpha byte 178
        { FlatColourIds::onColourId, 0xb2171d1f },        // dark (23, 29, 31) at 0.7
        { FlatColourIds::offColourId, 0x8c171d1f },       // dark at 0.55
        { FlatColourIds::textColourId, 0xfff0f0f0 },      // light (240, 240, 240)
    };
    for (const auto& c : colours)
        EXPECT_EQ (lookAndFeel.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;

    ASSERT_NE (lookAndFeel.getSemiBoldTypeface(), nullptr);
    ASSERT_NE (lookAndFeel.getRegularTypeface(), nullptr);
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font()), lookAndFeel.getSemiBoldTypeface());
    EXPECT_TRUE (lookAndFeel.getSemiBoldTypeface()->getName().startsWith ("Open Sans"));
    EXPECT_NE (lookAndFeel.getRegularTypeface()->getStyle(), lookAndFeel.getSemiBoldTypeface()->getStyle());
}

TEST (LookAndFeel, WidgetsShareTheLookAndFeelsTypeface)
{
    CustomLookAndFeel lookAndFeel;
    juce::Component parent, child;
    parent.addChildComponent (child);
    parent.setLookAndFeel (&lookAndFeel);
    EXPECT_EQ (CustomLookAndFeel::findRegularTypeface (child), lookAndFeel.getRegularTypeface());
    parent.setLookAndFeel (nullptr);

    // Without it a face is made from the embedded data.
    const auto own = CustomLookAndFeel::findRegularTypeface (child);
    ASSERT_NE (own, nullptr);
    EXPECT_NE (own, lookAndFeel.getRegularTypeface());
    EXPECT_EQ (own->getName(), lookAndFeel.getRegularTypeface()->getName());
}

namespace
{
// A button's background drawn by the look-and-feel over a transparent image.
juce::Colour backgroundPixel (juce::Button& button, juce::Colour colour, bool highlighted, bool down, int x, int y)
{
    CustomLookAndFeel lookAndFeel;
    juce::Image image (juce::Image::ARGB, juce::jmax (1, button.getWidth()), juce::jmax (1, button.getHeight()), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    lookAndFeel.drawButtonBackground (g, button, colour, highlighted, down);
    return image.getPixelAt (x, y);
}
} // namespace

TEST (LookAndFeel, ButtonBackground)
{
    juce::TextButton button;
    button.setBounds (0, 0, 100, 30);
    const auto base = juce::Colour::fromHSV (0.6f, 0.5f, 0.6f, 0.8f);

    // Without focus the saturation is multiplied by 0.9; enabled keeps the alpha.
    const auto plain = backgroundPixel (button, base, false, false, 50, 15);
    EXPECT_NEAR (plain.getSaturation(), 0.45f, 0.01f);
    EXPECT_NEAR (plain.getFloatAlpha(), 0.8f, 0.01f);

    // Disabled: half the alpha.
    button.setEnabled (false);
    EXPECT_NEAR (backgroundPixel (button, base, false, false, 50, 15).getFloatAlpha(), 0.4f, 0.01f);
    button.setEnabled (true);

    // Down wins over highlighted; both shift the colour.
    const auto down = backgroundPixel (button, base, false, true, 50, 15);
    const auto both = backgroundPixel (button, base, true, true, 50, 15);
    const auto highlighted = backgroundPixel (button, base, true, false, 50, 15);
    EXPECT_EQ (down.getARGB(), both.getARGB());
    EXPECT_NE (highlighted.getARGB(), plain.getARGB());
    EXPECT_NE (highlighted.getARGB(), down.getARGB());

    // The corner radius is 2 whatever the size: the corner pixel of the
    // rectangle inset by half a pixel is only partly covered.
    EXPECT_LT (backgroundPixel (button, base, false, false, 0, 0).getAlpha(), plain.getAlpha() / 2);
    EXPECT_NEAR (backgroundPixel (button, base, false, false, 3, 3).getFloatAlpha(), 0.8f, 0.02f);

    // A button 1 pixel high gets an empty rectangle.
    button.setBounds (0, 0, 100, 1);
    EXPECT_EQ (backgroundPixel (button, base, false, false, 50, 0).getAlpha(), 0);
}
