// Draws the editor's background artwork and writes it as a PNG: a header
// strip with the stereo indicator and the title, a light panel on a darker
// brushed frame, the dark plot area, the knob captions and the maker's mark.
// Everything is laid out in the editor's base coordinates (1400 x 760), at
// the places of editor/BaseLayout.h, and drawn at twice that size. The build
// embeds the committed PNG; run this only to change the artwork:
//
//   cmake --build build --target corvalume_make_background
//   build/resources/corvalume_make_background resources/bg-100.png

#include "BaseLayout.h"
#include "Palette.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>
#include <iterator>
#include <vector>

namespace
{
constexpr float scale = 2.0f;

using Palette::rgb;

const juce::Rectangle<float> headerArea = BaseLayout::header.toFloat();
const juce::Rectangle<float> panelArea { 16.0f, 56.0f, 1368.0f, 688.0f };
const juce::Rectangle<float> plotArea = BaseLayout::plot.toFloat();
// The well of the knobs and buttons, level with the plot.
const juce::Rectangle<float> controlBay { 1000.0f, plotArea.getY(), 368.0f, plotArea.getHeight() };

const juce::Colour headerColour = Palette::light;
const juce::Colour titleColour = rgb (85, 85, 85);
const juce::Colour indicatorColour = rgb (60, 60, 60);
const juce::Colour frameColour = rgb (85, 88, 90);
const juce::Colour panelColour = rgb (205, 205, 205);
const juce::Colour plotColour = rgb (30, 30, 30);
const juce::Colour captionColour = rgb (76, 76, 76);

juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// A horizontally brushed texture around the frame colour: a slow vertical
// shading, row-to-row streaks and fine grain smeared along the rows.
void drawBrushedFrame (juce::Image& image)
{
    juce::Random random (1400760);
    const int w = image.getWidth();
    const int h = image.getHeight();
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    std::vector<float> grain ((size_t) w), smeared ((size_t) w);
    float streak = 0.0f;

    for (int y = 0; y < h; ++y)
    {
        streak = 0.85f * streak + 0.15f * (random.nextFloat() * 2.0f - 1.0f) * 3.0f;
        for (auto& v : grain)
            v = random.nextFloat() * 2.0f - 1.0f;

        // Box average over 15 pixels along the row.
        float running = 0.0f;
        for (int x = 0; x < w + 7; ++x)
        {
            if (x < w)
                running += grain[(size_t) x];
            if (x >= 15)
                running -= grain[(size_t) (x - 15)];
            if (x >= 7)
                smeared[(size_t) (x - 7)] = running / 15.0f;
        }

        const float shade = 5.0f - 10.0f * (float) y / (float) (h - 1);
        for (int x = 0; x < w; ++x)
        {
            const float offset = shade + streak + 9.0f * smeared[(size_t) x] + 1.2f * grain[(size_t) x];
            const auto channel = [offset] (juce::uint8 base)
            { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) base + offset)); };
            pixels.setPixelColour (x, y,
                                   juce::Colour (channel (frameColour.getRed()), channel (frameColour.getGreen()),
                                                 channel (frameColour.getBlue())));
        }
    }
}

void drawPanel (juce::Graphics& g)
{
    juce::Path outline;
    outline.addRoundedRectangle (panelArea, 8.0f);

    juce::DropShadow (juce::Colours::black.withAlpha (0.5f), 10, { 0, 3 }).drawForPath (g, outline);

    g.setGradientFill (juce::ColourGradient (rgb (211, 211, 211), 0.0f, panelArea.getY(), rgb (199, 199, 199), 0.0f,
                                             panelArea.getBottom(), false));
    g.fillPath (outline);

    // A bevel: light along the top edge, darker along the bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.55f), 0.0f, panelArea.getY(),
                                             juce::Colours::black.withAlpha (0.18f), 0.0f, panelArea.getBottom(),
                                             false));
    g.strokePath (outline, juce::PathStrokeType (1.0f), juce::AffineTransform());
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    juce::Path edge;
    edge.addRoundedRectangle (panelArea.expanded (0.5f), 8.5f);
    g.strokePath (edge, juce::PathStrokeType (0.5f));
}

// An inset well: a shadow along the upper edge and a highlight along the
// lower one, just outside the area.
void drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
{
    const auto outer = area.expanded (2.0f);
    g.setGradientFill (juce::ColourGradient (rgb (150, 150, 150), 0.0f, outer.getY(), rgb (236, 236, 236), 0.0f,
                                             outer.getBottom(), false));
    g.fillRoundedRectangle (outer, corner + 2.0f);
    g.setColour (rgb (120, 120, 120));
    g.fillRoundedRectangle (area.expanded (1.0f), corner + 1.0f);
    g.setColour (fill);
    g.fillRoundedRectangle (area, corner);
}

void drawHeader (juce::Graphics& g, const juce::Font& titleFont)
{
    // A soft shadow that the strip casts on the frame below it.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, headerArea.getBottom(),
                                             juce::Colours::transparentBlack, 0.0f, headerArea.getBottom() + 6.0f,
                                             false));
    g.fillRect (headerArea.withY (headerArea.getBottom()).withHeight (6.0f));

    g.setColour (headerColour);
    g.fillRect (headerArea);
    g.setColour (rgb (214, 214, 214));
    g.fillRect (headerArea.withTop (headerArea.getBottom() - 1.0f));

    // The stereo indicator, under the stereo switch: a ring and a disc
    // overlapping.
    const auto stereo = BaseLayout::stereoSwitch.toFloat().getTopLeft();
    g.setColour (indicatorColour);
    g.drawEllipse (juce::Rectangle<float> (15.0f, 15.0f).withPosition (stereo + juce::Point<float> (16.5f, 12.5f)),
                   1.7f);
    g.fillEllipse (juce::Rectangle<float> (15.0f, 15.0f).withPosition (stereo + juce::Point<float> (27.5f, 12.5f)));

    // The title, letter-spaced and centred on its ink.
    juce::GlyphArrangement title;
    title.addLineOfText (titleFont, "CORVALUME", 0.0f, 0.0f);
    const auto ink = title.getBoundingBox (0, -1, true);
    title.moveRangeOfGlyphs (0, -1, headerArea.getCentreX() - ink.getCentreX(),
                             headerArea.getCentreY() - ink.getCentreY());
    g.setColour (titleColour);
    title.draw (g);
}

void drawCaption (juce::Graphics& g, const juce::Font& font, const juce::String& text, float centreX, float top)
{
    juce::GlyphArrangement caption;
    caption.addLineOfText (font, text, 0.0f, 0.0f);
    const auto ink = caption.getBoundingBox (0, -1, true);
    // Centred on the ink horizontally; the capitals' tops at the band's top.
    caption.moveRangeOfGlyphs (0, -1, centreX - ink.getCentreX(), top - ink.getY());
    g.setColour (captionColour);
    caption.draw (g);
}

// A large knob draws in the top square of its box; its caption's band starts
// 2 below that square.
float captionTop (const BaseLayout::Box& knob)
{
    return (float) knob.y + (float) knob.width + 2.0f;
}

void drawCaptions (juce::Graphics& g, const juce::Font& font)
{
    const char* const knobCaptions[] = { "SMOOTH", "LOW", "HIGHS", "AMOUNT", "IR LENGTH", "S.RATE" };
    for (int i = 0; i < (int) std::size (knobCaptions); ++i)
    {
        const auto knob = BaseLayout::knob (i);
        drawCaption (g, font, knobCaptions[i], knob.toFloat().getCentreX(), captionTop (knob));
    }

    // Under the output-level switch, level with the second row's captions.
    drawCaption (g, font, "OUTPUT LEVEL", BaseLayout::outputLevelButton.toFloat().getCentreX(),
                 captionTop (BaseLayout::knob (4)));
}

// The maker's mark: five bars rising and falling like a spectrum, in a
// rounded square, beside the name.
void drawMakersMark (juce::Graphics& g, const juce::Font& font)
{
    const float centreX = BaseLayout::auditionButton.toFloat().getCentreX(); // under the two large buttons
    const float centreY = 686.0f;

    juce::GlyphArrangement name;
    name.addLineOfText (font, "Pellowick", 0.0f, 0.0f);
    const auto ink = name.getBoundingBox (0, -1, true);

    const float badge = 26.0f;
    const float gap = 9.0f;
    const float total = badge + gap + ink.getWidth();
    const float left = centreX - total * 0.5f;

    const juce::Rectangle<float> square (left, centreY - badge * 0.5f, badge, badge);
    g.setColour (captionColour);
    g.drawRoundedRectangle (square.reduced (0.8f), 5.0f, 1.6f);

    const float heights[] = { 0.30f, 0.62f, 0.82f, 0.50f, 0.36f };
    const float barWidth = 2.4f;
    const float pitch = 3.9f;
    const float barsLeft = square.getCentreX() - (pitch * 4.0f + barWidth) * 0.5f;
    const float baseline = square.getBottom() - 6.0f;
    for (int i = 0; i < 5; ++i)
    {
        const float barHeight = heights[i] * (badge - 12.0f);
        g.fillRoundedRectangle (barsLeft + pitch * (float) i, baseline - barHeight, barWidth, barHeight, 1.0f);
    }

    name.moveRangeOfGlyphs (0, -1, square.getRight() + gap - ink.getX(), centreY - ink.getCentreY());
    name.draw (g);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc != 2)
    {
        std::cerr << "usage: corvalume_make_background OUTPUT.png\n";
        return 2;
    }

    const auto semiBold = loadTypeface (juce::File (CORVALUME_OPEN_SANS_SEMIBOLD));
    if (semiBold == nullptr)
    {
        std::cerr << "cannot read " << CORVALUME_OPEN_SANS_SEMIBOLD << "\n";
        return 1;
    }

    juce::Image image (juce::Image::ARGB, (int) (editorsize::baseWidth * scale), (int) (editorsize::baseHeight * scale),
                       true);
    drawBrushedFrame (image);

    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));

        drawPanel (g);
        drawRecess (g, plotArea, 0.0f, plotColour);
        drawRecess (g, controlBay, 6.0f, rgb (214, 214, 214));
        // The plot area itself is square-cornered and exactly the plot's bounds.
        g.setColour (plotColour);
        g.fillRect (plotArea);

        drawHeader (g, juce::Font (semiBold).withHeight (19.0f).withExtraKerningFactor (0.32f));
        drawCaptions (g, juce::Font (semiBold).withHeight (11.0f).withExtraKerningFactor (0.12f));
        drawMakersMark (g, juce::Font (semiBold).withHeight (19.0f).withExtraKerningFactor (0.04f));
    }

    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << output.getFullPathName() << "\n";
    return 0;
}
