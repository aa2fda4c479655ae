// The bindings between controls and parameters: a slider takes its
// parameter's range, default and texts; in the editor every control follows
// its parameter at the timer's tick and no sooner, a knob never moves under
// the user's pointer, and clicks, drags and double-clicks reach the parameter
// as gestures.

#include "EditorTestSupport.h"
#include "PolledParameterAttachments.h"

#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace editortest;

namespace
{
// What the parameter's listeners hear, in order.
class ParameterRecorder final : public juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterRecorder() override { parameter.removeListener (this); }

    ParameterRecorder (const ParameterRecorder&) = delete;
    ParameterRecorder& operator= (const ParameterRecorder&) = delete;

    void parameterValueChanged (int, float newValue) override
    {
        events.push_back ("value " + juce::String (newValue, 4).toStdString());
    }

    void parameterGestureChanged (int, bool gestureIsStarting) override
    {
        events.push_back (gestureIsStarting ? "begin" : "end");
    }

    juce::AudioProcessorParameter& parameter;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// A left-button event of the main mouse source at a position in the
// component, for a press that began at downAt.
juce::MouseEvent leftButtonAt (juce::Component& component, juce::Point<float> position, juce::Point<float> downAt,
                               int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downAt, now, clicks,
                             position != downAt);
}

// A press on the knob's centre, moved straight up, then released, as the
// framework delivers them. The large knobs turn through their range over 140
// pixels.
class KnobDrag
{
public:
    explicit KnobDrag (juce::Slider& k) : knob (k), start (k.getLocalBounds().getCentre().toFloat())
    {
        knob.mouseDown (leftButtonAt (knob, start, start));
    }

    void moveUp (float pixels)
    {
        position = start - juce::Point<float> (0.0f, pixels);
        knob.mouseDrag (leftButtonAt (knob, position, start));
    }

    void release() { knob.mouseUp (leftButtonAt (knob, position, start)); }

private:
    juce::Slider& knob;
    juce::Point<float> start;
    juce::Point<float> position = start;
};

// The framework's double-click: press, release, press, double-click, release.
void doubleClick (juce::Slider& knob)
{
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    knob.mouseDown (leftButtonAt (knob, centre, centre, 1));
    knob.mouseUp (leftButtonAt (knob, centre, centre, 1));
    knob.mouseDown (leftButtonAt (knob, centre, centre, 2));
    knob.mouseDoubleClick (leftButtonAt (knob, centre, centre, 2));
    knob.mouseUp (leftButtonAt (knob, centre, centre, 2));
}

struct KnobCase
{
    const char* name;
    juce::Slider& knob;
    int parameter;
};

std::vector<KnobCase> knobTable (EditorTestAccess& ui)
{
    return {
        { "Smooth", ui.knobs()[0], ParameterIndex::smooth },
        { "Lows", ui.knobs()[1], ParameterIndex::lows },
        { "Highs", ui.knobs()[2], ParameterIndex::highs },
        { "Amount", ui.knobs()[3], ParameterIndex::amount },
        { "IrLength", ui.knobs()[4], ParameterIndex::irLength },
        { "Samplerate", ui.knobs()[5], ParameterIndex::sampleRate },
        { "GainTarget", ui.gainTargetKnob(), ParameterIndex::gainTarget },
        { "GainSource", ui.gainSourceKnob(), ParameterIndex::gainSource },
    };
}

struct ButtonCase
{
    const char* name;
    juce::Button& button;
    int parameter;
};

std::vector<ButtonCase> buttonTable (EditorTestAccess& ui)
{
    return {
        { "OutputLevel", ui.outputLevelButton(), ParameterIndex::outputLevel },
        { "StereoIn", ui.stereoButton(), ParameterIndex::stereoIn },
        { "Audition", ui.auditionButton(), ParameterIndex::audition },
        { "Live", ui.liveButton(), ParameterIndex::live },
    };
}

// Sets parameters as a host does on its audio thread.
void setOnAnotherThread (EditorOnProcessor& ed, const std::vector<std::pair<int, float>>& values)
{
    std::thread host (
        [&]
        {
            for (const auto& [index, value] : values)
                ed.parameter (index).setValueNotifyingHost (value);
        });
    host.join();
}

std::string valueEvent (float value)
{
    return "value " + juce::String (value, 4).toStdString();
}
} // namespace

//==============================================================================
// A frequency-like range: 20 to 20000 Hz in steps of 1 Hz, skewed by 0.3.
TEST (PolledSliderAttachment, TheSliderMapsSnapsAndSkewsAsItsParameterAndTakesItsDefaultAndTexts)
{
    juce::AudioParameterFloat parameter (
        juce::ParameterID { "Frequency", 1 }, "Frequency", juce::NormalisableRange<float> (20.0f, 20000.0f, 1.0f, 0.3f),
        1000.0f,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([] (float value, int)
                                          { return juce::String (juce::roundToInt (value)) + " Hz"; })
            .withValueFromStringFunction ([] (const juce::String& text) { return text.getFloatValue(); }));
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (5000.0f));

    juce::Slider slider;
    PolledSliderAttachment attachment (parameter, slider);

    EXPECT_DOUBLE_EQ (slider.getValue(), 5000.0) << "shows the parameter at once";
    EXPECT_EQ (slider.getMinimum(), 20.0);
    EXPECT_EQ (slider.getMaximum(), 20000.0);
    EXPECT_EQ (slider.getInterval(), 1.0);
    EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (slider.getDoubleClickReturnValue(), 1000.0);

    // The skew in closed form: proportion = ((x - 20) / 19980) ^ 0.3.
    for (const double x : { 20.0, 100.0, 1000.0, 12345.0, 20000.0 })
        EXPECT_NEAR (slider.valueToProportionOfLength (x), std::pow ((x - 20.0) / 19980.0, 0.3), 1e-6) << x;

    slider.setValue (1234.4, juce::sendNotificationSync);
    EXPECT_EQ (slider.getValue(), 1234.0) << "snapped to the parameter's step";
    EXPECT_FLOAT_EQ (parameter.get(), 1234.0f) << "and set on the parameter";

    EXPECT_EQ (slider.getTextFromValue (440.0), "440 Hz");
    EXPECT_NEAR (slider.getValueFromText ("440 Hz"), 440.0, 1e-3);
}

// A button is on from half of the parameter's own range: for 0 to 10, from
// 0.5, not from 5.
TEST (PolledButtonAttachment, OnFromHalfOfTheParametersOwnUnits)
{
    juce::AudioParameterFloat parameter (juce::ParameterID { "Switch", 1 }, "Switch",
                                         juce::NormalisableRange<float> (0.0f, 10.0f, 0.1f), 0.6f);
    juce::ToggleButton button;
    PolledButtonAttachment attachment (parameter, button);
    EXPECT_TRUE (button.getToggleState()) << "shows the parameter at once";

    const struct
    {
        float value;
        bool on;
    } cases[] = { { 0.4f, false }, { 0.5f, true }, { 9.0f, true }, { 0.0f, false } };

    for (const auto& c : cases)
    {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (c.value));
        attachment.followParameter();
        EXPECT_EQ (button.getToggleState(), c.on) << c.value;
    }
}

//==============================================================================
TEST (EditorAttachments, KnobsTakeTheirParametersRangeAndDefault)
{
    EditorOnProcessor ed;

    for (const auto& k : knobTable (ed.ui()))
    {
        SCOPED_TRACE (k.name);
        EXPECT_EQ (k.knob.getMinimum(), 0.0);
        EXPECT_EQ (k.knob.getMaximum(), 1.0);
        EXPECT_EQ (k.knob.getInterval(), (double) 0.0001f);
        EXPECT_TRUE (k.knob.isDoubleClickReturnEnabled());
        EXPECT_NEAR (k.knob.getDoubleClickReturnValue(), parameterDefaults[(size_t) k.parameter], 1e-6);
        EXPECT_NEAR (k.knob.getValue(), parameterDefaults[(size_t) k.parameter], 1e-6);
    }
}

TEST (EditorAttachments, EveryControlFollowsAChangeFromAnotherThreadAtTheNextTickAndNotBefore)
{
    EditorOnProcessor ed;
    ed.editor->stopTimer(); // the ticks below are the only ones
    auto& ui = ed.ui();
    const auto knobs = knobTable (ui);
    const auto buttons = buttonTable (ui);

    std::vector<std::pair<int, float>> values;
    for (const auto& k : knobs)
        values.push_back ({ k.parameter, 0.25f });
    for (const auto& b : buttons)
        values.push_back ({ b.parameter, b.button.getToggleState() ? 0.0f : 1.0f });

    const auto shownBefore = [&]
    {
        std::vector<double> shown;
        for (const auto& k : knobs)
            shown.push_back (k.knob.getValue());
        for (const auto& b : buttons)
            shown.push_back (b.button.getToggleState() ? 1.0 : 0.0);
        return shown;
    }();

    setOnAnotherThread (ed, values);

    // Nothing was posted on the host's thread for the controls to follow.
    ASSERT_TRUE (pumpPostedMessages());
    for (size_t i = 0; i < knobs.size(); ++i)
        EXPECT_EQ (knobs[i].knob.getValue(), shownBefore[i]) << knobs[i].name;
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ (buttons[i].button.getToggleState() ? 1.0 : 0.0, shownBefore[knobs.size() + i]) << buttons[i].name;

    ui.tick();
    for (const auto& k : knobs)
        EXPECT_EQ (k.knob.getValue(), (double) 0.25f) << k.name;
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_NE (buttons[i].button.getToggleState() ? 1.0 : 0.0, shownBefore[knobs.size() + i]) << buttons[i].name;
}

TEST (EditorAttachments, AKnobDragIsOneGestureAndTheKnobNeverMovesUnderThePointer)
{
    EditorOnProcessor ed;
    ed.editor->stopTimer();
    auto& ui = ed.ui();
    auto& knob = ui.knobs()[0];
    auto& smooth = ed.parameter (ParameterIndex::smooth);
    ASSERT_EQ (knob.getMouseDragSensitivity(), 140);
    ParameterRecorder recorder (smooth);

    KnobDrag drag (knob);
    drag.moveUp (35.0f);
    EXPECT_EQ (knob.getValue(), 0.25);
    EXPECT_EQ (smooth.getValue(), 0.25f);

    // The host moves the parameter during the drag: the knob stays with the
    // pointer, and the pointer's next move sets the parameter again.
    setOnAnotherThread (ed, { { ParameterIndex::smooth, 0.9f } });
    ui.tick();
    EXPECT_EQ (knob.getValue(), 0.25) << "not moved under the pointer";
    drag.moveUp (70.0f);
    EXPECT_EQ (knob.getValue(), 0.5);
    EXPECT_EQ (smooth.getValue(), 0.5f);

    // A change after the last move shows once the drag has ended.
    setOnAnotherThread (ed, { { ParameterIndex::smooth, 0.8f } });
    ui.tick();
    EXPECT_EQ (knob.getValue(), 0.5);
    drag.release();
    ui.tick();
    EXPECT_NEAR (knob.getValue(), 0.8, 1e-6);

    EXPECT_EQ (recorder.events, (Events { "begin", valueEvent (0.25f), valueEvent (0.9f), valueEvent (0.5f),
                                          valueEvent (0.8f), "end" }));
}

TEST (EditorAttachments, ADoubleClickReturnsEachKnobToItsDefaultAsOneGesture)
{
    EditorOnProcessor ed;
    auto& ui = ed.ui();

    for (const auto& k : knobTable (ui))
    {
        SCOPED_TRACE (k.name);
        auto& parameter = ed.parameter (k.parameter);
        const float defaultValue = parameterDefaults[(size_t) k.parameter];
        setOnAnotherThread (ed, { { k.parameter, 0.7f } });
        ui.tick();
        ASSERT_NEAR (k.knob.getValue(), 0.7, 1e-6);

        ParameterRecorder recorder (parameter);
        doubleClick (k.knob);

        EXPECT_NEAR (k.knob.getValue(), defaultValue, 1e-6);
        EXPECT_NEAR (parameter.getValue(), defaultValue, 1e-6f);
        // The first press sets nothing; the double-click inside the second
        // press is part of its gesture.
        EXPECT_EQ (recorder.events, (Events { "begin", "end", "begin", valueEvent (defaultValue), "end" }));
    }
}

TEST (EditorAttachments, AClickOnEachParameterButtonSwitchesItsParameterAsOneGesture)
{
    EditorOnProcessor ed;

    for (const auto& b : buttonTable (ed.ui()))
    {
        SCOPED_TRACE (b.name);
        auto& parameter = ed.parameter (b.parameter);
        ParameterRecorder recorder (parameter);
        const bool wasOn = b.button.getToggleState();
        ASSERT_EQ (wasOn, parameter.getValue() >= 0.5f);

        click (b.button);
        EXPECT_EQ (b.button.getToggleState(), ! wasOn);
        EXPECT_EQ (parameter.getValue(), wasOn ? 0.0f : 1.0f);

        click (b.button);
        EXPECT_EQ (parameter.getValue(), wasOn ? 1.0f : 0.0f);

        EXPECT_EQ (recorder.events, (Events { "begin", valueEvent (wasOn ? 0.0f : 1.0f), "end", "begin",
                                              valueEvent (wasOn ? 1.0f : 0.0f), "end" }));
    }
}

// A host would otherwise wait for the end of a gesture that never comes.
TEST (EditorAttachments, AnEditorClosedDuringADragEndsTheGesture)
{
    EditorOnProcessor ed;
    auto& gain = ed.parameter (ParameterIndex::gainTarget);
    ParameterRecorder recorder (gain);

    KnobDrag drag (ed.ui().gainTargetKnob());
    drag.moveUp (50.0f); // 500 pixels for the whole range
    ed.closeEditor();

    EXPECT_EQ (recorder.events, (Events { "begin", valueEvent (0.6f), "end" }));
}
