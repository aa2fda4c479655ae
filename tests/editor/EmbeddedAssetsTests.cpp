// The assets compiled into the module: the background artwork and the two
// typefaces.

#include "EditorAssetData.h"
#include "EmbeddedAssets.h"
#include "RenderTestSupport.h"

using namespace editortest;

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
