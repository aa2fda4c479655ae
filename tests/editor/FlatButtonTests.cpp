// FlatButton and FlatToggleButton (and the look they share) rendered into
// images, their hover look, and the rule that a right-button click neither
// clicks nor toggles.

#include "CustomLookAndFeel.h"
#include "FlatButton.h"
#include "FlatToggleButton.h"
#include "Palette.h"
#include "RenderTestSupport.h"

using namespace editortest;

namespace
{
// Inside the left end of a 140 x 38 button, clear of its centred text.
constexpr int fillX = 10;
constexpr int fillY = 19;

juce::Colour overWhite (juce::Colour c)
{
    return juce::Colours::white.overlaidWith (c);
}

// A press and a release at the centre, as the framework delivers them.
void click (juce::Component& component, juce::ModifierKeys buttons)
{
    component.mouseDown (mouseEventFor (component, buttons));
    component.mouseUp (mouseEventFor (component, buttons));
}

// A button as the editor holds one: under the editor's look-and-feel.
template <typename ButtonType>
struct Styled
{
    explicit Styled (int width = 140, int height = 38)
    {
        button.setLookAndFeel (&lookAndFeel);
        button.setBounds (0, 0, width, height);
        button.setVisible (true);
    }
    ~Styled() { button.setLookAndFeel (nullptr); }

    CustomLookAndFeel lookAndFeel;
    ButtonType button;
};
} // namespace

TEST (FlatButtons, FillsForOnOffAndHover)
{
    // The look-and-feel's defaults: dark at alpha 0.7 (on) and 0.55 (off);
    // hovering brightens the fill by 0.15.
    const auto on = Palette::dark.withAlpha (0.7f);
    const auto off = Palette::dark.withAlpha (0.55f);

    const struct
    {
        const char* name;
        bool toggleState, hovered;
        juce::Colour fill;
    } cases[] = {
        { "on", true, false, on },
        { "off", false, false, off },
        { "on-hover", true, true, on.brighter (0.15f) },
        { "off-hover", false, true, off.brighter (0.15f) },
    };

    for (const auto& c : cases)
    {
        Styled<FlatToggleButton> styled;
        auto& button = styled.button;
        button.offText = "target";
        button.onText = "<rec>";
        button.setToggleState (c.toggleState, juce::dontSendNotification);
        if (c.hovered)
            button.mouseEnter (mouseEventFor (button, {}));

        const auto image = render (button);
        saveForViewing (image, juce::String ("flat-toggle-") + c.name);
        EXPECT_TRUE (pixelIs (image, fillX, fillY, overWhite (c.fill))) << c.name;
        // The corners outside the rounded ends stay clear.
        EXPECT_TRUE (pixelIs (image, 1, 1, juce::Colours::white, 8)) << c.name;
    }

    Styled<FlatButton> push;
    push.button.setButtonText ("export");
    auto image = render (push.button);
    saveForViewing (image, "flat-button");
    EXPECT_TRUE (pixelIs (image, fillX, fillY, overWhite (on)));

    push.button.mouseEnter (mouseEventFor (push.button, {}));
    image = render (push.button);
    EXPECT_TRUE (pixelIs (image, fillX, fillY, overWhite (on.brighter (0.15f))));
    push.button.mouseExit (mouseEventFor (push.button, {}));
    image = render (push.button);
    EXPECT_TRUE (pixelIs (image, fillX, fillY, overWhite (on)));
}

TEST (FlatButtons, ColoursSetOnTheButtonWin)
{
    Styled<FlatToggleButton> styled;
    const auto red = rgb (198, 64, 66);
    styled.button.setColour (FlatColourIds::onColourId, red);
    styled.button.setColour (FlatColourIds::offColourId, red.withAlpha (0.3f));

    styled.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (pixelIs (render (styled.button), fillX, fillY, red));
    styled.button.setToggleState (false, juce::dontSendNotification);
    EXPECT_TRUE (pixelIs (render (styled.button), fillX, fillY, overWhite (red.withAlpha (0.3f))));
}

TEST (FlatButtons, TextIsUpperCaseAndBrightensOnHover)
{
    // A 200 x 54 button filled with black and a large text: the text's
    // brightest pixel shows the text colour and its hover brightening.
    Styled<FlatButton> styled (200, 54);
    auto& button = styled.button;
    button.fontHeight = 50;
    button.setColour (FlatColourIds::onColourId, juce::Colours::black);
    button.setColour (FlatColourIds::textColourId, rgb (120, 120, 120));
    button.setButtonText ("i");

    const auto brightest = [] (const juce::Image& image)
    {
        int best = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 20; x < image.getWidth() - 20; ++x)
                best = juce::jmax (best, (int) image.getPixelAt (x, y).getRed());
        return best;
    };

    const auto plain = render (button, juce::Colours::black);
    EXPECT_NEAR (brightest (plain), 120, 3);

    button.mouseEnter (mouseEventFor (button, {}));
    const auto hovered = render (button, juce::Colours::black);
    EXPECT_NEAR (brightest (hovered), rgb (120, 120, 120).brighter (0.3f).getRed(), 3);

    // Texts are drawn in upper case: "i" looks exactly like "I".
    button.mouseExit (mouseEventFor (button, {}));
    const auto lower = render (button, juce::Colours::black);
    button.setButtonText ("I");
    const auto upper = render (button, juce::Colours::black);
    int differing = 0;
    for (int y = 0; y < 54; ++y)
        for (int x = 0; x < 200; ++x)
            differing += lower.getPixelAt (x, y) != upper.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

TEST (FlatButtons, RightClickNeitherClicksNorToggles)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

    Styled<FlatButton> push;
    int clicks = 0;
    push.button.onClick = [&clicks] { ++clicks; };

    click (push.button, right);
    EXPECT_EQ (clicks, 0) << "a right click on a flat button";

    click (push.button, left);
    EXPECT_EQ (clicks, 1) << "a left click on a flat button";

    Styled<FlatToggleButton> toggle;
    int toggleClicks = 0;
    toggle.button.onClick = [&toggleClicks] { ++toggleClicks; };

    click (toggle.button, right);
    EXPECT_FALSE (toggle.button.getToggleState()) << "a right click on a flat toggle button";
    EXPECT_EQ (toggleClicks, 0);

    click (toggle.button, left);
    EXPECT_TRUE (toggle.button.getToggleState()) << "a left click on a flat toggle button";
    EXPECT_EQ (toggleClicks, 1);
}
