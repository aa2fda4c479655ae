// The editor built on a processor: its layout at the base width and scaled,
// the parameter controls bound both ways, the read-outs, the notices, the
// header link, the context menus, the size rules at work, the look of the
// whole window, and an editor opened during a capture.

#include "EditorTestSupport.h"
#include "Palette.h"
#include "ParameterText.h"
#include "WaitUntil.h"

#include <cmath>
#include <thread>

using namespace editortest;

namespace
{
struct Placement
{
    const char* name;
    // Returns a reference into whichever editor it is given, so one table built once can be
    // checked against each editor the test opens, before and after resizing.
    std::function<juce::Component&(EditorTestAccess&)> component;
    // Compared as they stand with getBounds and, multiplied by the test's factor, with
    // getBoundsInParent. The editor is sized at a whole multiple of 1400 × 760, so both checks
    // stay exact.
    juce::Rectangle<int> bounds; // base coordinates
};

// Holds seventeen fixed entries plus twelve made in the loop below, one per knob and one per value
// label. This gives twenty-nine rows, each checked at both widths.
std::vector<Placement> layoutTable()
{
    std::vector<Placement> table {
        { "stereoButton", [] (EditorTestAccess& a) -> juce::Component& { return a.stereoButton(); }, { 0, 0, 60, 40 } },
        { "sampleRateLabel",
          [] (EditorTestAccess& a) -> juce::Component& { return a.sampleRateLabel(); },
          { 60, 0, 200, 40 } },
        { "targetButton",
          [] (EditorTestAccess& a) -> juce::Component& { return a.targetButton(); },
          { 32, 74, 140, 38 } },
        { "clearTargetButton",
          [] (EditorTestAccess& a) -> juce::Component& { return a.clearTargetButton(); },
          { 180, 74, 38, 38 } },
        { "gainTargetKnob",
          [] (EditorTestAccess& a) -> juce::Component& { return a.gainTargetKnob(); },
          { 226, 74, 38, 38 } },
        { "swapButton", [] (EditorTestAccess& a) -> juce::Component& { return a.swapButton(); }, { 439, 74, 140, 38 } },
        { "gainSourceKnob",
          [] (EditorTestAccess& a) -> juce::Component& { return a.gainSourceKnob(); },
          { 754, 74, 38, 38 } },
        { "clearSourceButton",
          [] (EditorTestAccess& a) -> juce::Component& { return a.clearSourceButton(); },
          { 800, 74, 38, 38 } },
        { "sourceButton",
          [] (EditorTestAccess& a) -> juce::Component& { return a.sourceButton(); },
          { 846, 74, 140, 38 } },
        { "viewModeButton",
          [] (EditorTestAccess& a) -> juce::Component& { return a.viewModeButton(); },
          { 1072, 74, 140, 38 } },
        { "exportButton",
          [] (EditorTestAccess& a) -> juce::Component& { return a.exportButton(); },
          { 1228, 74, 140, 38 } },
        { "frequencyPlot", [] (EditorTestAccess& a) -> juce::Component& { return a.plot(); }, { 32, 130, 954, 598 } },
        { "outputLevelButton",
          [] (EditorTestAccess& a) -> juce::Component& { return a.outputLevelButton(); },
          { 1204, 259, 140, 38 } },
        { "clippingLabel",
          [] (EditorTestAccess& a) -> juce::Component& { return a.clippingLabel(); },
          { 1204, 325, 140, 38 } },
        { "mismatchLabel",
          [] (EditorTestAccess& a) -> juce::Component& { return a.mismatchLabel(); },
          { 1085, 345, 200, 98 } },
        { "liveButton",
          [] (EditorTestAccess& a) -> juce::Component& { return a.liveButton(); },
          { 1085, 460, 200, 54 } },
        { "auditionButton",
          [] (EditorTestAccess& a) -> juce::Component& { return a.auditionButton(); },
          { 1085, 550, 200, 54 } },
    };

    // The knobs form two rows of one grid whose columns are 90 apart from x 1020: four knobs at y
    // 139 and two at y 249, each 60 × 70.
    const int knobX[] = { 1020, 1110, 1200, 1290, 1020, 1110 };
    const int knobY[] = { 139, 139, 139, 139, 249, 249 };
    // Each label is 90 wide, sits 16 to the left of its 60-wide knob, and starts 5 below the
    // knob's bottom. For example, knob 0 runs from y 139 to 209 and its label starts at 214.
    const int labelX[] = { 1004, 1094, 1184, 1274, 1004, 1094 };
    const int labelY[] = { 214, 214, 214, 214, 324, 324 };
    // Used only as trace names, so a failing row names the member it came from.
    const char* knobNames[] = { "knobs[0]", "knobs[1]", "knobs[2]", "knobs[3]", "knobs[4]", "knobs[5]" };
    const char* labelNames[] = { "valueLabels[0]", "valueLabels[1]", "valueLabels[2]",
                                 "valueLabels[3]", "valueLabels[4]", "valueLabels[5]" };

    // Six matches the length of every array above. The lambdas capture i by value, so each entry
    // keeps its own index after the loop has moved on.
    for (size_t i = 0; i < 6; ++i)
    {
        // Index into the editor's knob sequence; the rows come in knob–label pairs with the same
        // i.
        table.push_back ({ knobNames[i],
                           [i] (EditorTestAccess& a) -> juce::Component& { return a.knobs()[i]; },
                           { knobX[i], knobY[i], 60, 70 } });
        table.push_back ({ labelNames[i],
                           [i] (EditorTestAccess& a) -> juce::Component& { return a.valueLabels()[i]; },
                           { labelX[i], labelY[i], 90, 26 } });
    }

    return table;
}

juce::Rectangle<int> scaled (juce::Rectangle<int> r, int factor)
{
    // Multiplies all four values, position and size alike. For example, the plot's {32, 130, 954,
    // 598} at factor 2 becomes {64, 260, 1908, 1196}.
    return { r.getX() * factor, r.getY() * factor, r.getWidth() * factor, r.getHeight() * factor };
}

// The editor painted as a whole, children included, without a window.
juce::Image snapshot (juce::Component& editor)
{
    // includeChildren is true and the scale is 1.0, so the image is exactly the editor's local
    // size in pixels, with every child painted where it is drawn.
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

// The notices after one tick of the timer.
struct Notices
{
    // Whether the clipping label was visible right after the tick.
    bool clipping;
    // Whether the mismatch label was visible right after the tick.
    bool mismatch;
};

// Calls the editor's tick directly instead of waiting for its timer, so the labels' visibility
// reflects the engine's state at that moment and nothing else runs in between.
Notices noticesAfterTick (EditorOnProcessor& ed)
{
    ed.ui().tick();
    return { ed.ui().clippingLabel().isVisible(), ed.ui().mismatchLabel().isVisible() };
}

// Wraps the change in a begin/end gesture as host automation or a user edit would, and uses the
// notifying setter so the processor's parameter listeners hear it.
void setThroughHost (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}

// The size tests expect the display that scripts/test gives them: Xvfb at
// 1920 x 1080 without a window manager, so the user area is the whole screen.
bool onTheTestDisplay()
{
    // Takes the display that contains the origin and guards against none being found, for example
    // with no screen at all.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint ({ 0, 0 });
    // Both areas must match: a user area smaller than the total would shrink the limits the size
    // tests expect.
    return display != nullptr && display->totalArea == juce::Rectangle<int> (0, 0, 1920, 1080)
           && display->userArea == display->totalArea;
}

// 8192 values of one level.
std::vector<float> flatValues (float level)
{
    // 8192 is the live length named in the mismatch cases below, so these spectra have the size
    // the engine works with.
    return std::vector<float> (8192, level);
}
} // namespace

//==============================================================================
TEST (EditorWindow, EveryChildStandsAtItsBaseBoundsAndScalesWithTheWidth)
{
    // Stops here if the processor made no editor, since everything below dereferences it.
    EditorOnProcessor ed;
    ASSERT_NE (ed.editor, nullptr);
    auto& editor = *ed.editor;
    const auto table = layoutTable();

    // Factor 1 is the base size; factor 2 doubles both sides so every expected rectangle scales by
    // an integer.
    for (const int factor : { 1, 2 })
    {
        editor.setSize (1400 * factor, 760 * factor);

        for (const auto& p : table)
        {
            SCOPED_TRACE (std::string (p.name) + " at width " + std::to_string (editor.getWidth()));
            // Looks the child up again in each pass, so the references come from the editor as it
            // is after setSize.
            auto& child = p.component (ed.ui());
            EXPECT_EQ (child.getParentComponent(), &editor);
            EXPECT_EQ (child.getBounds(), p.bounds) << "bounds stay those of the base layout";
            // getBoundsInParent applies the child's own transform while getBounds does not.
            // Together the two checks mean each child keeps its base bounds and is scaled by a
            // transform.
            EXPECT_EQ (child.getBoundsInParent(), scaled (p.bounds, factor)) << "drawn at the editor's scale";
        }

        // The grip is placed in the editor's own pixels and lies in front.
        const auto& grip = ed.ui().cornerHandle();
        // 34 at 1400 wide and 68 at 2800: the grip grows with the editor but is laid out in the
        // editor's pixels, not through a transform.
        const int n = factor == 1 ? 34 : 68;
        EXPECT_EQ (grip.getBounds(), juce::Rectangle<int> (1400 * factor - n, 760 * factor - n, n, n));
        EXPECT_TRUE (grip.getTransform().isIdentity());
        // The last child is drawn over all the others, so the grip stays on top of the plot and
        // the buttons.
        EXPECT_EQ (editor.getChildren().getLast(), &grip);
    }
}

TEST (EditorWindow, TextsColoursAndSettingsOfTheControls)
{
    EditorOnProcessor ed;
    auto& ui = ed.ui();

    // Holds references to the buttons of this editor, so the table is valid only while it lives.
    const struct
    {
        const char* name;
        FlatToggleButton& button;
        const char* offText;
        const char* onText;
    } toggles[] = {
        { "target", ui.targetButton(), "TARGET", "<REC>" },
        { "source", ui.sourceButton(), "SOURCE", "<REC>" },
        { "view", ui.viewModeButton(), "SPECTRUM", "IR" },
        { "output level", ui.outputLevelButton(), "UNITY", "NORMALIZE" },
        { "live", ui.liveButton(), "LIVE FFT", "LIVE FFT" },
        { "audition", ui.auditionButton(), "AUDITION IR", "AUDITION IR" },
    };
    for (const auto& t : toggles)
    {
        // offText and onText are public members compared with C strings; the live and audition
        // buttons show the same text in both states.
        EXPECT_EQ (t.button.offText, t.offText) << t.name;
        EXPECT_EQ (t.button.onText, t.onText) << t.name;
    }

    EXPECT_EQ (ui.clearTargetButton().getButtonText(), "X");
    EXPECT_EQ (ui.clearSourceButton().getButtonText(), "X");
    EXPECT_EQ (ui.swapButton().getButtonText(), "< SWAP >");
    EXPECT_EQ (ui.exportButton().getButtonText(), "EXPORT");
    // Each corner size is half its button's height: 27 for the 54-high live and audition buttons,
    // 19 for the 38-high target button.
    EXPECT_EQ (ui.auditionButton().cornerSize, 27);
    EXPECT_EQ (ui.liveButton().cornerSize, 27);
    EXPECT_EQ (ui.targetButton().cornerSize, 19);

    // The colours that the table gives as bytes after the framework's rounding.
    const auto on = [] (juce::Component& c) { return c.findColour (FlatColourIds::onColourId, false); };
    // With inheritFromParent false, parents are skipped but an unset id still falls back to the
    // look-and-feel. That is how the export button's text ends up as the look-and-feel's light
    // colour.
    const auto off = [] (juce::Component& c) { return c.findColour (FlatColourIds::offColourId, false); };
    const auto text = [] (juce::Component& c) { return c.findColour (FlatColourIds::textColourId, false); };
    EXPECT_EQ (on (ui.targetButton()), juce::Colour (71, 137, 199));
    EXPECT_EQ (off (ui.targetButton()), juce::Colour (53, 126, 194));
    EXPECT_EQ (on (ui.sourceButton()), juce::Colour (231, 153, 64));
    EXPECT_EQ (off (ui.sourceButton()), juce::Colour (229, 143, 45));
    // The explicit alpha bytes must match exactly, so a change in how a translucent colour is made
    // shows up here as a failure.
    EXPECT_EQ (on (ui.clearTargetButton()), juce::Colour ((juce::uint8) 198, 64, 66, (juce::uint8) 178));
    EXPECT_EQ (on (ui.liveButton()), juce::Colour (198, 64, 66));
    EXPECT_EQ (off (ui.auditionButton()), juce::Colour ((juce::uint8) 198, 64, 66, (juce::uint8) 76));
    EXPECT_EQ (text (ui.swapButton()), juce::Colour (54, 125, 147));
    EXPECT_EQ (on (ui.exportButton()), juce::Colour ((juce::uint8) 54, 125, 147, (juce::uint8) 178));
    EXPECT_EQ (text (ui.exportButton()), juce::Colour (240, 240, 240)) << "from the look-and-feel";
    // Looked up with the default inheritFromParent, so the colour may come from the label itself
    // or from a parent.
    EXPECT_EQ (ui.valueLabels()[0].findColour (juce::Label::textColourId), juce::Colour (134, 134, 134));
    EXPECT_EQ (ui.clippingLabel().findColour (juce::Label::textColourId), juce::Colour (224, 64, 64));
    EXPECT_EQ (ui.sampleRateLabel().findColour (juce::Label::textColourId),
               juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) 102));
    EXPECT_EQ (ui.mismatchLabel().getText(), "Export Mismatch\nLive tone will be different from exported IR");
    EXPECT_EQ (ui.clippingLabel().getText(), "Clipping");

    // Every one of the six knobs is drawn with the same ring thickness as the gain knobs.
    for (auto& knob : ui.knobs())
        EXPECT_EQ (knob.thickness, 2.0);
    EXPECT_EQ (ui.gainTargetKnob().thickness, 2.0);
    // The drag sensitivity is the drag distance in pixels for the full range. The gain knobs need
    // 500 pixels where the other knobs need 140, so they move in finer steps.
    EXPECT_EQ (ui.gainTargetKnob().getMouseDragSensitivity(), 500);
    EXPECT_EQ (ui.knobs()[0].getMouseDragSensitivity(), 140);
    // -1 is the plot's value before any mouse move has given it a position.
    EXPECT_EQ (ui.plot().getHoverX(), -1);
}

//==============================================================================
TEST (EditorWindow, ParameterButtonsAndKnobsFollowTheirParametersBothWays)
{
    EditorOnProcessor ed;
    auto& ui = ed.ui();

    const struct
    {
        const char* name;
        juce::Button& button;
        int parameter;
    } buttons[] = {
        { "OutputLevel", ui.outputLevelButton(), ParameterIndex::outputLevel },
        { "StereoIn", ui.stereoButton(), ParameterIndex::stereoIn },
        { "Audition", ui.auditionButton(), ParameterIndex::audition },
        { "Live", ui.liveButton(), ParameterIndex::live },
    };

    for (const auto& b : buttons)
    {
        SCOPED_TRACE (b.name);
        auto& parameter = ed.parameter (b.parameter);
        // The 0.5 threshold treats the float parameter as a switch: values at or above it read as
        // on.
        const bool before = parameter.getValue() >= 0.5f;
        EXPECT_EQ (b.button.getToggleState(), before);

        click (b.button);
        // A click flips the button and sets the parameter to exactly 0 or 1, not to some value
        // near the threshold.
        EXPECT_EQ (parameter.getValue(), before ? 0.0f : 1.0f) << "a click sets the parameter";

        // Writes back the starting value, so each loop leaves its parameter as it found it and the
        // next row starts clean.
        setThroughHost (parameter, before ? 1.0f : 0.0f);
        ui.tick();
        // The toggle is compared only after the tick, so the editor is expected to catch up when
        // its timer runs rather than from the host's call.
        EXPECT_EQ (b.button.getToggleState(), before) << "the host's change moves the button at the next tick";
    }

    // Parameter indexes are given as raw numbers: the six knobs match indexes 0 to 5, and the gain
    // knobs use 8 and 9.
    const struct
    {
        const char* name;
        juce::Slider& knob;
        int parameter;
    } knobs[] = {
        { "Smooth", ui.knobs()[0], 0 },
        { "Lows", ui.knobs()[1], 1 },
        { "Highs", ui.knobs()[2], 2 },
        { "Amount", ui.knobs()[3], 3 },
        { "IrLength", ui.knobs()[4], 4 },
        { "Samplerate", ui.knobs()[5], 5 },
        { "GainTarget", ui.gainTargetKnob(), 8 },
        { "GainSource", ui.gainSourceKnob(), 9 },
    };

    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.name);
        auto& parameter = ed.parameter (k.parameter);

        setThroughHost (parameter, 0.25f);
        ui.tick();
        // The knob's value is compared directly with the normalised parameter value, so each
        // knob's range is 0 to 1.
        EXPECT_NEAR (k.knob.getValue(), 0.25, 1e-6) << "the host's change moves the knob at the next tick";

        // A synchronous notification makes the knob's listener write the parameter before the next
        // line reads it.
        k.knob.setValue (0.75, juce::sendNotificationSync);
        EXPECT_NEAR (parameter.getValue(), 0.75f, 1e-6f) << "the knob sets the parameter";
    }
}

//==============================================================================
TEST (EditorWindow, ReadoutsFillWhenShownAndFollowChangesFromAnyThread)
{
    EditorOnProcessor ed;
    auto& ui = ed.ui();

    // "----" fills each read-out until the editor is first shown; the sample-rate label starts
    // empty.
    for (auto& label : ui.valueLabels())
        EXPECT_EQ (label.getText(), "----");
    EXPECT_EQ (ui.sampleRateLabel().getText(), "");

    // Making the editor visible fills the read-outs from the current parameter values, without
    // waiting for a tick.
    ed.editor->setVisible (true);
    const char* defaults[] = { "0%", "Disabled", "Disabled", "100%", "8192", "48000" };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (ui.valueLabels()[(size_t) i].getText(), defaults[i]) << i;
    // The host rate is shown in thousands with one decimal: 48000 becomes "48.0KHz".
    EXPECT_EQ (ui.sampleRateLabel().getText(), "48.0KHz");

    // From a host thread: the texts are made on the message thread, at the
    // next tick, from the parameter's value at that moment.
    std::thread host (
        [&ed]
        {
            // The amount read-out is the fourth label, so it should change from "100%" to "25%".
            ed.parameter (ParameterIndex::amount).setValueNotifyingHost (0.25f);
            ed.parameter (ParameterIndex::gainTarget).setValueNotifyingHost (0.75f); // no read-out
            // Changes the host rate from the other thread; both the export-rate read-out and the
            // sample-rate label must follow it at the next tick.
            ed.processor->prepareToPlay (96000.0, 512);
        });
    // Joins before any check, so everything the thread did is finished and only the tick is left.
    host.join();

    EXPECT_EQ (ui.valueLabels()[3].getText(), "100%") << "nothing is set on the host's thread";
    ui.tick();
    EXPECT_EQ (ui.valueLabels()[3].getText(), "25%");
    EXPECT_EQ (ui.valueLabels()[5].getText(), "96000") << "the export rate follows the host's";
    EXPECT_EQ (ui.sampleRateLabel().getText(), "96.0KHz");
    // The labels whose parameters were not touched keep their default texts through the tick.
    for (int i : { 0, 1, 2, 4 })
        EXPECT_EQ (ui.valueLabels()[(size_t) i].getText(), defaults[i]) << i;

    // Changes while no editor is open reach the next one when it is shown.
    ed.closeEditor();
    // The change happens while no editor exists, so only the processor's state carries it to the
    // next editor.
    std::thread later ([&ed] { ed.parameter (ParameterIndex::smooth).setValueNotifyingHost (0.5f); });
    later.join();
    ed.openEditor();
    ed.editor->setVisible (true);
    // The expected text comes from the same formatting function the editor uses, so this line
    // checks only that the value arrives, not how it is written.
    EXPECT_EQ (ed.ui().valueLabels()[0].getText(), parameterValueToText (0.5f, ParameterIndex::smooth));
    EXPECT_EQ (ed.ui().sampleRateLabel().getText(), "96.0KHz");
}

TEST (EditorWindow, NoticesFollowTheEngineAtEveryTick)
{
    EditorOnProcessor ed;
    auto& engine = ed.engine();

    EXPECT_FALSE (ed.ui().clippingLabel().isVisible()) << "hidden until the timer shows it";
    EXPECT_FALSE (ed.ui().mismatchLabel().isVisible());

    // Mismatch: the host's rate against the export rate, and the export
    // length against the live 8192 samples.
    const struct
    {
        // Host rate and normalised export settings for one case; each case runs on the state the
        // previous one left behind.
        double hostRate;
        float exportRate, exportLength;
        bool mismatch;
    } rates[] = {
        { 48000.0, 0.35f, 1.0f, false },
        { 48000.0, 0.35f, 0.3f, true }, // 2048 samples
        { 44100.0, 0.35f, 1.0f, true },
        { 44100.0, 0.0f, 1.0f, false },
    };

    for (const auto& c : rates)
    {
        SCOPED_TRACE (c.hostRate);
        // prepareToPlay runs first in each case, so the tick sees the new host rate together with
        // the parameters set below it.
        ed.processor->prepareToPlay (c.hostRate, 512);
        setThroughHost (ed.parameter (ParameterIndex::sampleRate), c.exportRate);
        setThroughHost (ed.parameter (ParameterIndex::irLength), c.exportLength);
        // Examples: 48000 against export rate 0.35 matches; 44100 against 0.35 does not; 44100
        // against 0.0 gives no notice. An export length of 0.3, which is 2048 samples, differs
        // from the live 8192.
        EXPECT_EQ (noticesAfterTick (ed).mismatch, c.mismatch);
    }

    // Clipping: the peak of the responses the worker designed last, above
    // 1.001. A target far above the source gives a loud response; normalised
    // it peaks at exactly 1.0.
    ed.processor->prepareToPlay (48000.0, 512);
    // A flat target 20 times the flat source makes a response whose peak is well above 1.
    engine.setTargetSpectrum (flatValues (20.0f));
    engine.setSourceSpectrum (flatValues (1.0f));

    // Value 0 leaves the output-level toggle off, which shows "UNITY". The response is then not
    // normalised and keeps its loud peak.
    setThroughHost (ed.parameter (ParameterIndex::outputLevel), 0.0f);
    // The worker designs the response off the message thread. The peak is read only after no
    // rebuild is pending; otherwise it could still hold the previous design.
    ASSERT_TRUE (waitUntil ([&engine] { return ! engine.isRebuildPending(); }));
    ASSERT_GT (engine.getImpulsePeak(), 1.001f);
    EXPECT_TRUE (noticesAfterTick (ed).clipping);

    setThroughHost (ed.parameter (ParameterIndex::outputLevel), 1.0f);
    ASSERT_TRUE (waitUntil ([&engine] { return ! engine.isRebuildPending(); }));
    // Normalising must give a peak of exactly 1.0, which is below the 1.001 limit, so the notice
    // hides again.
    ASSERT_EQ (engine.getImpulsePeak(), 1.0f);
    EXPECT_FALSE (noticesAfterTick (ed).clipping);
}

TEST (EditorWindow, TheTimerRepaintsThePlotOnlyWhenTheEngineHasMoved)
{
    EditorOnProcessor ed;
    auto& plot = ed.ui().plot();
    (void) render (plot); // a paint records the engine's counter
    EXPECT_FALSE (plot.needsRepaint());

    // Clearing a side moves the engine's counter, so the plot asks for a repaint without being
    // painted first.
    ed.engine().clearSpectrum (SpectrumSide::target); // moves the counter
    EXPECT_TRUE (plot.needsRepaint());

    // The clear also asks for a rebuild, which moves the counter once more
    // when it finishes; after that the engine holds still.
    ASSERT_TRUE (waitUntil ([&] { return ! ed.engine().isRebuildPending(); }));
    (void) render (plot);
    EXPECT_FALSE (plot.needsRepaint());
}

//==============================================================================
TEST (EditorWindow, HeaderTitleOpensTheProductPageOnlyFromTheEditorsOwnArea)
{
    // Records the links and menus the editor would open, so nothing reaches the real desktop.
    DesktopRecorder desktop;
    EditorOnProcessor ed;
    auto& editor = *ed.editor;
    editor.setSize (1400, 760);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

    // Builds one event whose source component is the one given, with the position in that
    // component's coordinates. It passes the event to the editor's own handlers, as happens for
    // presses on children the editor listens to.
    const auto pressAt = [&] (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, &component, &component, now, position, now, 1, false);
        editor.mouseDown (e);
        editor.mouseUp (e);
        return e;
    };

    // Hot spot at width 1400: y <= 38, 550 < x < 850.
    const struct
    {
        // The cases probe each edge. y 38 opens and 39 does not; x 550 and 850 do not open, while
        // 551 does.
        float x, y;
        bool opens;
    } points[] = {
        { 700.0f, 20.0f, true },  { 551.0f, 38.0f, true },  { 550.0f, 20.0f, false },
        { 850.0f, 20.0f, false }, { 700.0f, 39.0f, false }, { 300.0f, 20.0f, false },
    };

    for (const auto& p : points)
    {
        desktop.urls.clear();
        pressAt (editor, { p.x, p.y }, left);
        // Each press that lands in the hot spot opens exactly one link.
        EXPECT_EQ (desktop.urls.size(), p.opens ? 1u : 0u) << p.x << ", " << p.y;
        if (! desktop.urls.empty())
        {
            EXPECT_EQ (desktop.urls[0], "https://www.example.com/corvalume");
        }
    }

    // A press on a child never opens it, wherever it lies.
    desktop.urls.clear();
    // The event's source is the child, so the editor ignores it even though the position falls in
    // the header's height.
    pressAt (ed.ui().stereoButton(), { 20.0f, 20.0f }, left);
    EXPECT_TRUE (desktop.urls.empty());

    // At width 2800 the hot spot doubles: y <= 76, 1100 < x < 1700.
    editor.setSize (2800, 1520);
    // At width 2800, 1650 lies inside the doubled span and 1050 lies outside it. Across the two
    // presses exactly one link is opened.
    pressAt (editor, { 1650.0f, 70.0f }, left);
    pressAt (editor, { 1050.0f, 70.0f }, left);
    EXPECT_EQ (desktop.urls.size(), 1u);

    // The cursor shows the hot spot on the editor's own area only.
    const auto moveTo = [&] (juce::Component& component, juce::Point<float> position)
    {
        const auto now = juce::Time::getCurrentTime();
        editor.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {}, 1.0f, 0.0f,
                                            0.0f, 0.0f, 0.0f, &component, &component, now, position, now, 0, false));
    };
    // x 1400 and y 40 are inside the doubled hot spot at width 2800, so the pointing hand is
    // shown.
    moveTo (editor, { 1400.0f, 40.0f });
    EXPECT_EQ (editor.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    // A move over a child does not touch the editor's cursor, so the hand from the previous move
    // remains.
    moveTo (ed.ui().targetButton(), { 5.0f, 5.0f });
    EXPECT_EQ (editor.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    // y 200 is below the header, so the cursor goes back to normal.
    moveTo (editor, { 1400.0f, 200.0f });
    EXPECT_EQ (editor.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST (EditorWindow, ContextMenusOpenOnTheEditorAndTheCaptureButtonsOnly)
{
    DesktopRecorder desktop;
    EditorOnProcessor ed;
    auto& editor = *ed.editor;
    auto& ui = ed.ui();

    // Clears the recorder, then presses and releases. It returns the menu's items only if exactly
    // one menu was recorded, and an empty list otherwise.
    const auto popupOn = [&] (juce::Component& component, juce::ModifierKeys mods)
    {
        desktop.menus.clear();
        editor.mouseDown (mouseEventFor (component, mods));
        editor.mouseUp (mouseEventFor (component, mods));
        return desktop.menus.size() == 1 ? DesktopRecorder::itemsOf (desktop.menus[0].menu)
                                         : std::vector<DesktopRecorder::Item> {};
    };

    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    // isPopupMenu answers for the platform the tests run on, so the next check holds on each
    // platform.
    const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

    // The framework's popup click: the right button (ctrl with the left one
    // only on macOS).
    EXPECT_EQ (popupOn (editor, ctrlLeft).empty(), ! ctrlLeft.isPopupMenu());

    // The editor's own menu has a single item with id 1; the later calls to answer(1) rely on that
    // id.
    const auto editorMenu = popupOn (editor, right);
    ASSERT_EQ (editorMenu.size(), 1u);
    EXPECT_EQ (editorMenu[0].id, 1);
    EXPECT_EQ (editorMenu[0].text, "Reset UI Size");

    // "Save Spectrum" needs a spectrum on that side.
    ed.engine().setTargetSpectrum (flatValues (0.5f));
    // Only the target side was given a spectrum, so "Save Spectrum" is enabled on the target
    // button and disabled on the source button.
    for (auto* button : { &ui.targetButton(), &ui.sourceButton() })
    {
        const auto items = popupOn (*button, right);
        ASSERT_EQ (items.size(), 3u);
        EXPECT_EQ (items[0].text, "Load .wav IR");
        EXPECT_EQ (items[1].text, "Load Spectrum");
        EXPECT_EQ (items[2].text, "Save Spectrum");
        EXPECT_TRUE (items[0].enabled && items[1].enabled);
        EXPECT_EQ (items[2].enabled, button == &ui.targetButton());
    }

    // Other children, the plot among them, give no menu even for a right press.
    for (auto* other : std::initializer_list<juce::Component*> { &ui.knobs()[0], &ui.plot(), &ui.swapButton() })
        EXPECT_TRUE (popupOn (*other, right).empty());

    // A menu answered after the editor has gone does nothing.
    popupOn (editor, right);
    ASSERT_EQ (desktop.menus.size(), 1u);
    // Copies the callback so it can be called after the editor that made the menu is gone.
    auto lateAnswer = desktop.menus[0].answer;
    ed.closeEditor();
    lateAnswer (1);
    // -1 means no stored width; the late "Reset UI Size" answer must leave it that way.
    EXPECT_EQ (pluginSettings().getPluginWidth(), -1);
}

//==============================================================================
TEST (EditorSize, CornerDragResetAndStoredSizeStep)
{
    if (! onTheTestDisplay())
        GTEST_SKIP() << "the sizes below are those of a 1920 x 1080 display";

    DesktopRecorder desktop;
    EditorOnProcessor ed;
    auto& editor = *ed.editor;
    auto& grip = ed.ui().cornerHandle();
    // The file where the stored width is written on release; it is read back below as text.
    const auto settingsFile = juce::File (PluginSettings::getSettingsFolder()).getChildFile ("Settings.json");

    // Limits of the 1920 x 1080 test display at scale 1.
    EXPECT_EQ (ed.ui().limits().minWidth, 600);
    // The maximum is nine tenths of the display's width: 1920 × 9 / 10 = 1728.
    EXPECT_EQ (ed.ui().limits().maxWidth, 1920 * 9 / 10);

    // Presses the grip at (10, 10), drags once by (dx, dy) and releases. It returns the stored
    // width read between the drag and the release.
    const auto drag = [&] (float dx, float dy)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> down (10.0f, 10.0f);
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), down,
                                      juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &grip, &grip, now, down, now, 1, false);
        const juce::MouseEvent moved (juce::Desktop::getInstance().getMainMouseSource(),
                                      down + juce::Point<float> (dx, dy),
                                      juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &grip, &grip, now, down, now, 1, false);
        editor.mouseDown (press);
        editor.mouseDrag (moved);
        const auto during = pluginSettings().getPluginWidth();
        editor.mouseUp (moved);
        return during;
    };

    EXPECT_EQ (drag (100.0f, 30.0f), -1) << "nothing is stored during the drag";
    // 1400 + 100 gives 1500, and the height follows the 1400 × 760 ratio: 1500 × 760 / 1400 =
    // 814.3, stored as 814.
    EXPECT_EQ (editor.getWidth(), 1500);
    EXPECT_EQ (editor.getHeight(), 814);
    EXPECT_EQ (pluginSettings().getPluginWidth(), 1500);
    EXPECT_TRUE (settingsFile.loadFileAsString().contains ("\"PluginWidth\": 1500"));

    drag (-200.0f, -230.0f);
    // Starting from 1500, the width falls by 200 to 1300, and the stored width follows on release.
    EXPECT_EQ (editor.getWidth(), 1300) << "the larger distance counts";
    EXPECT_EQ (pluginSettings().getPluginWidth(), 1300);

    // A release with no drag in progress stores nothing.
    pluginSettings().setPluginWidth (1234);
    // The release comes with no press on the grip before it, so there is no drag to end.
    editor.mouseUp (mouseEventFor (editor, {}));
    EXPECT_EQ (pluginSettings().getPluginWidth(), 1234);

    // "Reset UI Size": the default width, stored.
    desktop.menus.clear();
    editor.mouseDown (mouseEventFor (editor, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    ASSERT_EQ (desktop.menus.size(), 1u);
    // Answer 0 is what a dismissed menu gives, and it must not change the size.
    desktop.menus[0].answer (0);
    EXPECT_EQ (editor.getWidth(), 1300) << "a dismissed menu does nothing";
    desktop.menus[0].answer (1);
    EXPECT_EQ (editor.getWidth(), 1400);
    EXPECT_EQ (editor.getHeight(), 760);
    EXPECT_EQ (pluginSettings().getPluginWidth(), 1400);

    // The host's scale: limits for it at once, the stored-size step later.
    pluginSettings().setPluginWidth (-1);
    // At scale 1.5 the limits are divided by it: 600 / 1.5 = 400 and 1728 / 1.5 = 1152. The size
    // itself waits for a posted message.
    editor.setScaleFactor (1.5f);
    EXPECT_EQ (ed.ui().limits().minWidth, 400);
    EXPECT_EQ (ed.ui().limits().maxWidth, 1152);
    EXPECT_EQ (editor.getWidth(), 1400) << "the step runs later";
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (pluginSettings().getPluginWidth(), 1400) << "the width before the step";
    // The width is clamped to the new maximum of 1152. The height is 1152 × 760 / 1400 = 625.4,
    // stored as 625, and 1152 × 1.5 = 1728 physical pixels.
    EXPECT_EQ (editor.getWidth(), 1152);
    EXPECT_EQ (editor.getHeight(), 625);
    EXPECT_EQ (editor.getTransform(), juce::AffineTransform::scale (1.5f));

    // A step posted for an editor that has closed does nothing.
    pluginSettings().setPluginWidth (-1);
    editor.setScaleFactor (1.25f);
    // The editor closes before the posted step runs, so the step must find no editor and store
    // nothing.
    ed.closeEditor();
    ASSERT_TRUE (pumpPostedMessages());
    EXPECT_EQ (pluginSettings().getPluginWidth(), -1);
}

TEST (EditorSize, OpensAtTheStoredWidthWithinTheLimits)
{
    if (! onTheTestDisplay())
        GTEST_SKIP() << "the sizes below are those of a 1920 x 1080 display";

    const struct
    {
        int stored;
        int width, height;
    } cases[] = {
        { -1, 1400, 760 },
        { 1500, 1500, 814 },
        { 5000, 1728, 938 },
        { 500, 600, 325 },
    };

    for (const auto& c : cases)
    {
        // A fresh processor and editor for each case, created with the given stored width.
        EditorOnProcessor ed (c.stored);
        EXPECT_EQ (ed.editor->getWidth(), c.width) << c.stored;
        EXPECT_EQ (ed.editor->getHeight(), c.height) << c.stored;
        EXPECT_EQ (pluginSettings().getPluginWidth(), c.stored) << "opening stores nothing";
    }
}

//==============================================================================
TEST (EditorWindow, OpenedDuringACaptureShowsItAndOneClickStopsIt)
{
    EditorOnProcessor ed;
    auto& engine = ed.engine();

    for (const auto side : { SpectrumSide::target, SpectrumSide::source })
    {
        SCOPED_TRACE (side == SpectrumSide::target ? "target" : "source");
        // The click starts a capture on that side; this side is then asserted to be capturing.
        click (side == SpectrumSide::target ? ed.ui().targetButton() : ed.ui().sourceButton());
        ASSERT_TRUE (engine.isCapturing (side));

        ed.closeEditor();
        // The new editor has to read the running capture from the engine, because the previous
        // editor's state is gone.
        ed.openEditor();
        auto& ui = ed.ui();
        auto& own = side == SpectrumSide::target ? ui.targetButton() : ui.sourceButton();
        auto& other = side == SpectrumSide::target ? ui.sourceButton() : ui.targetButton();

        EXPECT_TRUE (own.getToggleState()) << "shows <REC>";
        EXPECT_FALSE (other.getToggleState());
        // During a capture the audition and live buttons are disabled.
        EXPECT_FALSE (ui.auditionButton().isEnabled());
        EXPECT_FALSE (ui.liveButton().isEnabled());

        // A single click on the recording button stops the capture on both sides and re-enables
        // the other controls.
        click (own);
        EXPECT_FALSE (engine.isCapturing (SpectrumSide::target));
        EXPECT_FALSE (engine.isCapturing (SpectrumSide::source));
        EXPECT_FALSE (own.getToggleState());
        EXPECT_TRUE (ui.auditionButton().isEnabled());
        EXPECT_TRUE (ui.liveButton().isEnabled());
    }
}

//==============================================================================
TEST (EditorWindow, SnapshotAtBaseSize)
{
    EditorOnProcessor ed;
    ed.editor->setSize (1400, 760);
    ed.editor->setVisible (true);
    auto& engine = ed.engine();
    // The two flat spectra differ by a constant factor, so the match curve computed next has
    // something to draw on the plot.
    engine.setTargetSpectrum (flatValues (0.01f));
    engine.setSourceSpectrum (flatValues (0.003f));
    engine.computeMatchCurve();

    const auto image = snapshot (*ed.editor);
    // Writes the image out for people to view, before the checks below.
    saveForViewing (image, "editor-window");
    ASSERT_EQ (image.getWidth(), 1400);
    ASSERT_EQ (image.getHeight(), 760);

    // The header strip of the artwork, with the title in its middle.
    EXPECT_TRUE (pixelIs (image, 400, 20, rgb (240, 240, 240)));
    // A second header pixel right of the title, light as on the left.
    EXPECT_TRUE (pixelIs (image, 1000, 10, rgb (240, 240, 240)));
    // Counts dark pixels in a 200 × 22 box around the header's middle; more than 50 shows the
    // title was drawn.
    int titleDark = 0;
    for (int x = 600; x < 800; ++x)
        for (int y = 10; y < 32; ++y)
            titleDark += image.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
    EXPECT_GT (titleDark, 50);

    // The version text at the right end of the header.
    int versionDark = 0;
    // The box ends at x 1384, 16 pixels short of the right edge. A brightness threshold of 0.85
    // also catches light grey text.
    for (int x = 1300; x < 1384; ++x)
        for (int y = 5; y < 38; ++y)
            versionDark += image.getPixelAt (x, y).getBrightness() < 0.85f ? 1 : 0;
    EXPECT_GT (versionDark, 20);

    // The plot's own background at a place without grid, label or curve.
    EXPECT_TRUE (pixelIs (image, 32 + 300, 130 + 150, rgb (31, 31, 31)));
    // Both points are offset from the plot's base origin at (32, 130), chosen where there is no
    // grid, label or curve.
    EXPECT_TRUE (pixelIs (image, 32 + 700, 130 + 450, rgb (31, 31, 31)));
    // The TARGET button's fill near its left end; the panel beside it.
    EXPECT_TRUE (pixelIs (image, 32 + 10, 74 + 19, rgb (53, 126, 194)));
    // x 400 and y 93 fall between the gain knob and the swap button, inside the button row's
    // height, so the pixel shows the panel. The tolerance is 12.
    EXPECT_TRUE (pixelIs (image, 400, 93, rgb (205, 205, 205), 12));
}
