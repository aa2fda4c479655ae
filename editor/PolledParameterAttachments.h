#pragma once

// Bindings between the editor's controls and the processor's parameters that
// act as the framework's slider and button attachments do, except for how
// they learn of the parameter's changes: they do not listen to it. The
// framework's listener posts a message when a host changes the parameter on
// its audio thread (the message queue locks and allocates), and even asking
// which thread it runs on locks a mutex. Here the editor's timer calls
// followParameter(), which moves the control when the parameter's value
// differs from what it shows. Message thread only.

#include <juce_audio_processors/juce_audio_processors.h>

// The parameter's side of a binding: reading its value, and the gestures and
// values that the control's user makes.
class PolledParameterAttachment
{
public:
    explicit PolledParameterAttachment (juce::RangedAudioParameter& parameter,
                                        juce::UndoManager* undoManager = nullptr);
    // Ends a gesture that is still open (the editor closed under the pointer),
    // so that the host does not wait for its end for ever.
    ~PolledParameterAttachment();

    // The parameter's value in its own range.
    float getDenormalisedValue() const;

    // Each sets the parameter only when the value differs from its own.
    void setValueAsCompleteGesture (float newDenormalisedValue);
    void setValueAsPartOfGesture (float newDenormalisedValue);

    // A gesture begun inside another one (a double-click comes inside the
    // press that precedes it) is part of it: the parameter sees one begin
    // and one end.
    void beginGesture();
    void endGesture();
    bool isInGesture() const noexcept { return openGestures > 0; }

private:
    juce::RangedAudioParameter& parameter;
    juce::UndoManager* undoManager;
    int openGestures = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolledParameterAttachment)
};

// A slider with the parameter's range, interval, skew, default (double-click)
// and texts. A drag is one gesture; the slider does not follow the parameter
// while the user drags it.
class PolledSliderAttachment : private juce::Slider::Listener
{
public:
    PolledSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider,
                            juce::UndoManager* undoManager = nullptr);
    ~PolledSliderAttachment() override;

    // Shows the parameter's value now; the constructor does it once.
    void sendInitialUpdate();
    // The editor's timer: shows the parameter's value unless a drag is on.
    void followParameter();

private:
    void setValue (float newDenormalisedValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    PolledParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolledSliderAttachment)
};

// A button that is on while the parameter is at least half way; a click sets
// the parameter to 1 or 0 as one gesture.
class PolledButtonAttachment : private juce::Button::Listener
{
public:
    PolledButtonAttachment (juce::RangedAudioParameter& parameter, juce::Button& button,
                            juce::UndoManager* undoManager = nullptr);
    ~PolledButtonAttachment() override;

    // Shows the parameter's value now; the constructor does it once.
    void sendInitialUpdate();
    // The editor's timer: shows the parameter's value.
    void followParameter();

private:
    void setValue (float newDenormalisedValue);
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    PolledParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolledButtonAttachment)
};
