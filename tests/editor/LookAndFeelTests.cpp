// The look-and-feel's colours and typefaces, its button background, and the
// embedded assets.

#include "CustomLookAndFeel.h"
#include "EditorAssetData.h"
#include "RenderTestSupport.h"
#include "EmbeddedAssets.h"
#include "Palette.h"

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

TEST (Assets, BackgroundDecodesOpaqueWithHeaderAndPlotArea)
{
    const auto image = EmbeddedAssets::decodeBackground();
    ASSERT_TRUE (image.isValid());
    ASSERT_EQ (image.getWidth(), 2800);
    ASSERT_EQ (image.getHeight(), 1520);

    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        int translucent = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                translucent += pixels.getPixelColour (x, y).getAlpha() != 255 ? 1 : 0;
        EXPECT_EQ (translucent, 0);
    }

    // The header strip, 42 high in base coordinates (84 pixels), away from
    // the indicator and the title.
    const auto header = rgb (240, 240, 240);
    for (const auto& p : { juce::Point<int> (300, 10), juce::Point<int> (1000, 40), juce::Point<int> (2000, 60),
                           juce::Point<int> (2790, 80) })
        EXPECT_TRUE (pixelIs (image, p.x, p.y, header, 0));

    // The plot area, exactly under (32, 130, 954, 598): pixels 64 .. 1971 by 260 .. 1455.
    const auto plotArea = rgb (30, 30, 30);
    for (const auto& p : { juce::Point<int> (64, 260), juce::Point<int> (1971, 260), juce::Point<int> (64, 1455),
                           juce::Point<int> (1971, 1455), juce::Point<int> (1000, 800) })
        EXPECT_TRUE (pixelIs (image, p.x, p.y, plotArea, 0)) << p.x << ", " << p.y;
    for (const auto& p : { juce::Point<int> (63, 800), juce::Point<int> (1972, 800), juce::Point<int> (1000, 259),
                           juce::Point<int> (1000, 1456) })
        EXPECT_GT (colourDistance (image.getPixelAt (p.x, p.y), plotArea), 20) << p.x << ", " << p.y;

    // The light panel and the darker frame around it.
    EXPECT_LT (colourDistance (image.getPixelAt (1000, 180), rgb (205, 205, 205)), 12);
    EXPECT_LT (colourDistance (image.getPixelAt (10, 800), rgb (85, 88, 90)), 15);
}

TEST (Assets, TypefacesAreOpenSansRegularAndSemiBold)
{
    EXPECT_GT (BinaryData::OpenSansRegular_ttfSize, 100000);
    EXPECT_GT (BinaryData::OpenSansSemiBold_ttfSize, 100000);

    const auto regular = EmbeddedAssets::makeRegularTypeface();
    const auto semiBold = EmbeddedAssets::makeSemiBoldTypeface();
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (semiBold, nullptr);
    EXPECT_EQ (regular->getName(), "Open Sans");
    EXPECT_EQ (semiBold->getName(), "Open Sans");
    EXPECT_EQ (regular->getStyle(), "Regular");
    EXPECT_TRUE (semiBold->getStyle().containsIgnoreCase ("semibold")) << semiBold->getStyle();

    // The faces draw: a capital takes width at height 26.
    EXPECT_GT (juce::Font (regular).withHeight (26.0f).getStringWidthFloat ("EXPORT"), 60.0f);
}
