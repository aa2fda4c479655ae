/*
 * The plug-in's editor window. The constructor builds, styles and binds every control, places each
 * at its base-layout rectangle and ends at a size chosen from the stored width and the display. A
 * 30 Hz timer then moves the controls to their parameters, takes the read-outs that are due,
 * repaints the plot when needed and shows or hides the two notices. The mouse handlers route
 * right-clicks to menus, start a corner-drag resize and open the product page from the header. The
 * lock is held by the constructor body, each tick and the destructor, and menu answers pass
 * through a SafePointer so that a closed editor receives none.
 */
#include "DunmarrowAudioProcessorEditor.h"

#include "BaseLayout.h"
#include "DunmarrowAudioProcessor.h"
#include "EmbeddedAssets.h"
#include "Palette.h"
#include "ParameterTable.h"
#include "PluginSettings.h"
#include "SpectrumToSave.h"

#include <optional>

namespace
{
const juce::Colour red = Palette::rgb (198, 64, 66);
const juce::Colour teal = Palette::rgb (54, 125, 147);
const juce::Colour noticeRed = Palette::rgb (224, 64, 64);
const juce::Colour grey = Palette::rgb (134, 134, 134);

// Shown by the timer when the engine's rate differs from the IR's rate, or when the IR length is
// not liveIrLength.
constexpr const char* mismatchText = "Export Mismatch\nLive tone will be different from exported IR";

// Each colour left empty keeps the component's current colour for that ID; the clear buttons, for
// example, pass no off colour.
void setFlatColours (juce::Component& button, std::optional<juce::Colour> on, std::optional<juce::Colour> off,
                     std::optional<juce::Colour> text = std::nullopt)
{
    if (on)
        button.setColour (FlatColourIds::onColourId, *on);
    if (off)
        button.setColour (FlatColourIds::offColourId, *off);
    if (text)
        button.setColour (FlatColourIds::textColourId, *text);
}

void styleLabel (juce::Label& label, const juce::Font& font, juce::Colour colour, juce::Justification justification)
{
    label.setFont (font);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (justification);
}
} // namespace

DunmarrowAudioProcessorEditor::DunmarrowAudioProcessorEditor (DunmarrowAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p)
{
    // The timer started below runs on this same thread, so its first tick can only come once the
    // constructor has returned.
    const juce::ScopedLock sl (lock);

    backgroundImage = EmbeddedAssets::decodeBackground();

    // The base size comes first; the real size is chosen at the end, once the limits and the
    // display are known.
    setSize (editorsize::baseWidth, editorsize::baseHeight);
    setLookAndFeel (&lookAndFeel);
    setOpaque (true);
    setPaintingIsUnclipped (true);
    // The host may not resize the window and the framework adds no corner
    // resizer: resizing goes through cornerHandle.
    setResizable (false, false);
    // Limits for a scale of 1, used until the host sends a scale of its own.
    computeResizeLimits (1.0f);

    targetButton.offText = "TARGET";
    targetButton.onText = "<REC>";
    sourceButton.offText = "SOURCE";
    sourceButton.onText = "<REC>";
    viewModeButton.offText = "SPECTRUM";
    viewModeButton.onText = "IR";
    outputLevelButton.offText = "UNITY";
    outputLevelButton.onText = "NORMALIZE";
    // Both states carry the same text, so these toggles show their state only through their
    // colours.
    liveButton.offText = liveButton.onText = "LIVE FFT";
    auditionButton.offText = auditionButton.onText = "AUDITION IR";
    clearTargetButton.setButtonText ("X");
    clearSourceButton.setButtonText ("X");
    swapButton.setButtonText ("< SWAP >");
    exportButton.setButtonText ("EXPORT");

    setFlatColours (targetButton, Palette::target.brighter (0.1f), Palette::target);
    setFlatColours (sourceButton, Palette::source.brighter (0.1f), Palette::source);
    setFlatColours (clearTargetButton, red.withAlpha (0.7f), std::nullopt);
    setFlatColours (clearSourceButton, red.withAlpha (0.7f), std::nullopt);
    setFlatColours (swapButton, Palette::light.withAlpha (0.7f), std::nullopt, teal);
    setFlatColours (viewModeButton, Palette::light.withAlpha (0.7f), Palette::light.withAlpha (0.7f), teal);
    setFlatColours (exportButton, teal.withAlpha (0.7f), std::nullopt);
    setFlatColours (outputLevelButton, teal.withAlpha (0.7f), teal.withAlpha (0.7f));
    setFlatColours (liveButton, red, red.withAlpha (0.3f));
    setFlatColours (auditionButton, red, red.withAlpha (0.3f));
    auditionButton.cornerSize = 27;
    liveButton.cornerSize = 27;
    for (auto& knob : knobs)
        knob.thickness = 2.0;
    gainTargetKnob.thickness = 2.0;
    gainSourceKnob.thickness = 2.0;
    stereoButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &frequencyPlot, &targetButton, &sourceButton, &clearTargetButton, &clearSourceButton, &swapButton,
             &viewModeButton, &exportButton, &stereoButton, &outputLevelButton, &auditionButton, &liveButton })
        addAndMakeVisible (child);
    for (auto& knob : knobs)
        addAndMakeVisible (knob);
    addAndMakeVisible (gainTargetKnob);
    addAndMakeVisible (gainSourceKnob);

    // The knobs are bound by array position, so knob i drives parameter index i; the first
    // knobs.size() parameter indices must therefore be the knob parameters.
    attachButton (outputLevelButton, ParameterIndex::outputLevel);
    attachButton (auditionButton, ParameterIndex::audition);
    attachButton (liveButton, ParameterIndex::live);
    attachButton (stereoButton, ParameterIndex::stereoIn);
    for (int i = 0; i < (int) knobs.size(); ++i)
        attachSlider (knobs[(size_t) i], i);
    attachSlider (gainTargetKnob, ParameterIndex::gainTarget);
    attachSlider (gainSourceKnob, ParameterIndex::gainSource);
    // 500 pixels of drag cover the whole range, which makes the small gain knobs finer to set.
    gainTargetKnob.setMouseDragSensitivity (500);
    gainSourceKnob.setMouseDragSensitivity (500);

    // The labels share the one Open Sans Regular face of the look-and-feel.
    const juce::Font regular (lookAndFeel.getRegularTypeface());
    styleLabel (clippingLabel, regular.withHeight (22.0f), noticeRed, juce::Justification::centred);
    clippingLabel.setText ("Clipping", juce::dontSendNotification);
    // Added hidden; the timer decides on every tick whether it is shown.
    addChildComponent (clippingLabel);
    styleLabel (mismatchLabel, regular.withHeight (22.0f), noticeRed, juce::Justification::centred);
    mismatchLabel.setText (mismatchText, juce::dontSendNotification);
    addChildComponent (mismatchLabel);
    styleLabel (sampleRateLabel, regular.withHeight (26.0f), juce::Colours::black.withAlpha (0.4f),
                juce::Justification::centredLeft);
    addAndMakeVisible (sampleRateLabel);
    for (auto& label : valueLabels)
    {
        label.setText ("----", juce::dontSendNotification);
        styleLabel (label, regular.withHeight (22.0f), grey, juce::Justification::centred);
        addAndMakeVisible (label);
    }

    // The editor hears the grip's presses and the two capture buttons' presses, and mouseDown
    // tells them apart by their eventComponent.
    cornerHandle.addMouseListener (this, false);
    cornerHandle.setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
    addAndMakeVisible (cornerHandle);

    setUpClickHandlers();
    targetButton.addMouseListener (this, false);
    sourceButton.addMouseListener (this, false);

    // The plot needs the engine before the first tick asks it whether to repaint.
    startTimerHz (30);
    frequencyPlot.setEngine (&engine());

    stereoButton.setBounds (BaseLayout::stereoSwitch.toRectangle());
    sampleRateLabel.setBounds (BaseLayout::sampleRateReadout.toRectangle());
    targetButton.setBounds (BaseLayout::targetButton.toRectangle());
    clearTargetButton.setBounds (BaseLayout::clearTargetButton.toRectangle());
    gainTargetKnob.setBounds (BaseLayout::gainTargetKnob.toRectangle());
    swapButton.setBounds (BaseLayout::swapButton.toRectangle());
    gainSourceKnob.setBounds (BaseLayout::gainSourceKnob.toRectangle());
    clearSourceButton.setBounds (BaseLayout::clearSourceButton.toRectangle());
    sourceButton.setBounds (BaseLayout::sourceButton.toRectangle());
    viewModeButton.setBounds (BaseLayout::viewModeButton.toRectangle());
    exportButton.setBounds (BaseLayout::exportButton.toRectangle());
    frequencyPlot.setBounds (BaseLayout::plot.toRectangle());
    // valueLabels is indexed alongside the knobs, so both arrays need knobs.size() entries (six
    // each).
    for (int i = 0; i < (int) knobs.size(); ++i)
    {
        knobs[(size_t) i].setBounds (BaseLayout::knob (i).toRectangle());
        valueLabels[(size_t) i].setBounds (BaseLayout::valueReadout (i).toRectangle());
    }
    outputLevelButton.setBounds (BaseLayout::outputLevelButton.toRectangle());
    clippingLabel.setBounds (BaseLayout::clippingNotice.toRectangle());
    mismatchLabel.setBounds (BaseLayout::mismatchNotice.toRectangle());
    liveButton.setBounds (BaseLayout::liveButton.toRectangle());
    auditionButton.setBounds (BaseLayout::auditionButton.toRectangle());

    // An editor opened while a capture runs shows it, so that one click on
    // the side's button stops it.
    const bool capturingTarget = engine().isCapturing (SpectrumSide::target);
    const bool capturingSource = engine().isCapturing (SpectrumSide::source);
    targetButton.setToggleState (capturingTarget, juce::dontSendNotification);
    sourceButton.setToggleState (capturingSource, juce::dontSendNotification);
    // The same rule as captureClicked: auditioning and the live spectrum are not offered while
    // either side captures.
    auditionButton.setEnabled (! (capturingTarget || capturingSource));
    liveButton.setEnabled (! (capturingTarget || capturingSource));

    // The width stored in the settings, bounded by the current display and by limits, gives the
    // first real size.
    const auto initial = initialEditorSize (pluginSettings().getPluginWidth(), currentDisplay(), limits);
    setSize (initial.width, initial.height);
    // The base size set above may already be the initial size, and then no
    // resize has placed the grip yet.
    resized();
    repaint();
}

DunmarrowAudioProcessorEditor::~DunmarrowAudioProcessorEditor()
{
    // The timer is stopped first, so no tick can run against a half-destroyed editor.
    stopTimer();

    const juce::ScopedLock sl (lock);
    // The editor lets go of lookAndFeel before its members are destroyed.
    setLookAndFeel (nullptr);
}

SpectrumMatchEngine& DunmarrowAudioProcessorEditor::engine() const noexcept
{
    return audioProcessor.engine;
}

void DunmarrowAudioProcessorEditor::attachSlider (juce::Slider& slider, int parameterIndex)
{
    // Resetting releases any old attachment before a new one binds the same control. A missing
    // parameter asserts in debug builds, and its slot stays empty; followParameters skips empty
    // slots.
    auto& attachment = sliderAttachments[(size_t) parameterIndex];
    attachment.reset();

    auto& tree = audioProcessor.parameterTree;
    if (auto* parameter = tree.getParameter (parameterIDs[(size_t) parameterIndex]))
        attachment = std::make_unique<PolledSliderAttachment> (*parameter, slider, tree.undoManager);
    else
        jassertfalse;
}

void DunmarrowAudioProcessorEditor::attachButton (juce::Button& button, int parameterIndex)
{
    auto& attachment = buttonAttachments[(size_t) parameterIndex];
    attachment.reset();

    auto& tree = audioProcessor.parameterTree;
    if (auto* parameter = tree.getParameter (parameterIDs[(size_t) parameterIndex]))
        attachment = std::make_unique<PolledButtonAttachment> (*parameter, button, tree.undoManager);
    else
        jassertfalse;
}

// The attachments never hear of a change (a host may make it on its audio
// thread, where nothing may post a message); each tick shows the parameters'
// values instead.
void DunmarrowAudioProcessorEditor::followParameters()
{
    // Only the indices given to attachSlider or attachButton have an attachment; every other slot
    // is null.
    for (auto& attachment : sliderAttachments)
        if (attachment != nullptr)
            attachment->followParameter();

    for (auto& attachment : buttonAttachments)
        if (attachment != nullptr)
            attachment->followParameter();
}

//==============================================================================
void DunmarrowAudioProcessorEditor::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const float s = childScale (w);
    // The height follows from the width through the fixed aspect ratio rather than from getHeight,
    // so the background always keeps its proportions.
    const auto h = (float) ((double) w / editorsize::aspectRatioDouble);

    g.drawImage (backgroundImage, juce::Rectangle<float> (0.0f, 0.0f, (float) w, h),
                 juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yTop, false);

    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.setFont (juce::Font (lookAndFeel.getRegularTypeface()).withHeight (s * 22.0f));
    // The version text is right-aligned in a box 184 wide starting at w - 200, so it ends 16
    // pixels from the right edge, and its height is the header's base height times s.
    g.drawText (juce::String ("v") + CORVALUME_VERSION, w - 200, 0, 184, (int) (s * (float) BaseLayout::header.height),
                juce::Justification::centredRight, false);
}

void DunmarrowAudioProcessorEditor::timerCallback()
{
    const juce::ScopedLock sl (lock);

    followParameters();
    takeReadouts();

    // The plot is repainted only when it reports that its data moved since its last paint.
    if (frequencyPlot.needsRepaint())
        frequencyPlot.repaint();

    auto& e = engine();
    // The threshold sits just above full scale, so a peak of exactly 1.0 shows no notice.
    clippingLabel.setVisible ((double) e.getImpulsePeak() > 1.001);
    mismatchLabel.setVisible (e.getSampleRate() != e.getIrSampleRate()
                              || e.getIrLength() != SpectrumMatchEngine::liveIrLength);
}

// The processor marks the read-outs that are due (from any thread, the audio
// thread included, without allocating); the texts are made and set here, on
// the message thread, so a label always ends up with the latest value and a
// closed editor never receives one.
void DunmarrowAudioProcessorEditor::takeReadouts()
{
    // Bit i marks value label i, and sampleRateReadoutBit marks the rate label. For example, due =
    // 0b101 updates labels 0 and 2.
    const auto due = audioProcessor.takePendingReadouts();

    for (int i = 0; i < (int) valueLabels.size(); ++i)
        if ((due & (1u << i)) != 0)
            valueLabels[(size_t) i].setText (audioProcessor.getValueReadoutText (i), juce::dontSendNotification);

    if ((due & DunmarrowAudioProcessor::sampleRateReadoutBit) != 0)
        sampleRateLabel.setText (audioProcessor.getSampleRateReadoutText(), juce::dontSendNotification);
}

void DunmarrowAudioProcessorEditor::visibilityChanged()
{
    // A scale of 0 re-applies the stored width without new limits or a new transform.
    setScaleFactor (0.0f);

    // Parameter values are resent and the due read-outs are taken at once, so a window being shown
    // need not wait for the next tick.
    audioProcessor.resendAllParameterValues();
    takeReadouts();

    // For example, a rate of 48000 gives "48.0KHz".
    sampleRateLabel.setText (juce::String ((float) engine().getSampleRate() / 1000.0f, 1) + "KHz",
                             juce::dontSendNotification);
}

//==============================================================================
bool DunmarrowAudioProcessorEditor::isInHeaderHotSpot (juce::Point<int> position) const
{
    const float s = childScale (getWidth());
    const auto x = (float) position.x;
    const auto y = (float) position.y;
    const auto& title = BaseLayout::titleLink;
    // The title's base rectangle is scaled by s. The test uses only the title's bottom edge as a
    // top bound, so anywhere above the title within its width also counts.
    return y <= (float) title.bottom() * s && x > (float) title.x * s && x < (float) title.right() * s;
}

void DunmarrowAudioProcessorEditor::mouseMove (const juce::MouseEvent& e)
{
    // The listeners on the children also deliver moves here; only the editor's own surface changes
    // the cursor.
    if (e.eventComponent != this)
        return;

    setMouseCursor (isInHeaderHotSpot (e.getPosition()) ? juce::MouseCursor::PointingHandCursor
                                                        : juce::MouseCursor::NormalCursor);
}

void DunmarrowAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    // Right-clicks on any other component, the grip included, do nothing and never start a resize.
    if (e.mods.isPopupMenu())
    {
        if (e.eventComponent == this)
            showEditorMenu();
        else if (e.eventComponent == &targetButton)
            showSideMenu (SpectrumSide::target);
        else if (e.eventComponent == &sourceButton)
            showSideMenu (SpectrumSide::source);

        return;
    }

    if (e.eventComponent == &cornerHandle)
    {
        isResizing = true;
        // The width at the press is the reference that the drag handlers resize from.
        dragStartWidth = getWidth();
    }
    else if (e.eventComponent == this && isInHeaderHotSpot (e.getPosition()))
    {
        desktop::openUrl (juce::URL (productPageAddress));
    }
}

void DunmarrowAudioProcessorEditor::showEditorMenu()
{
    juce::PopupMenu menu;
    // Unlike the side menus, this menu is drawn with the editor's own look.
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (1, "Reset UI Size");

    // The SafePointer drops an answer that arrives after the editor has been deleted.
    desktop::showMenu (menu,
                       [safe = juce::Component::SafePointer<DunmarrowAudioProcessorEditor> (this)] (int result)
                       {
                           if (safe != nullptr)
                               safe->onEditorMenuResult (result);
                       });
}

void DunmarrowAudioProcessorEditor::showSideMenu (SpectrumSide side)
{
    // Drawn with the framework's default look. A side without a spectrum has
    // nothing to save.
    juce::PopupMenu menu;
    menu.addItem (1, "Load .wav IR");
    menu.addItem (2, "Load Spectrum");
    // The IDs 1 to 3 match the cases of handleSideMenuResult. Save is enabled only when the side
    // has a spectrum that takeSpectrumToSave can return.
    menu.addItem (3, "Save Spectrum", takeSpectrumToSave (engine(), side).has_value());

    desktop::showMenu (menu,
                       [safe = juce::Component::SafePointer<DunmarrowAudioProcessorEditor> (this), side] (int result)
                       {
                           if (safe != nullptr)
                               safe->handleSideMenuResult (side, result);
                       });
}
