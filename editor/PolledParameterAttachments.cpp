/*
 * Binds sliders and buttons to parameters without listening to them. A control's user actions go
 * through PolledParameterAttachment, which writes the normalised value, counts nested gestures,
 * and opens one undo transaction and one host gesture per outermost gesture. Parameter changes go
 * the other way only when the editor's timer calls followParameter(). Both directions guard
 * against echoes: the attachment changes the control inside an ignoreCallbacks scope, so the
 * control's notification is not written back to the parameter.
 */
#include "PolledParameterAttachments.h"

PolledParameterAttachment::PolledParameterAttachment (juce::RangedAudioParameter& p, juce::UndoManager* um)
    : parameter (p),
      undoManager (um)
{
}

PolledParameterAttachment::~PolledParameterAttachment()
{
    // Only one end is sent, however deep the nesting, because nested begins reached the parameter
    // only once.
    if (openGestures > 0)
        parameter.endChangeGesture();
}

float PolledParameterAttachment::getDenormalisedValue() const
{
    // getValue() is normalised; it is mapped back into the parameter's own range.
    return parameter.convertFrom0to1 (parameter.getValue());
}

void PolledParameterAttachment::setValueAsCompleteGesture (float newDenormalisedValue)
{
    const auto newValue = parameter.convertTo0to1 (newDenormalisedValue);

    // An equal value opens no gesture and no undo transaction. The comparison is exact, in the
    // normalised float.
    if (parameter.getValue() == newValue)
        return;

    beginGesture();
    parameter.setValueNotifyingHost (newValue);
    endGesture();
}

void PolledParameterAttachment::setValueAsPartOfGesture (float newDenormalisedValue)
{
    const auto newValue = parameter.convertTo0to1 (newDenormalisedValue);

    if (parameter.getValue() != newValue)
        parameter.setValueNotifyingHost (newValue);
}

void PolledParameterAttachment::beginGesture()
{
    // The post-increment lets only the outermost begin reach the undo manager and the parameter.
    if (openGestures++ > 0)
        return;

    if (undoManager != nullptr)
        undoManager->beginNewTransaction();

    parameter.beginChangeGesture();
}

void PolledParameterAttachment::endGesture()
{
    // An end with no open gesture does nothing. Only the end that closes the outermost gesture
    // reaches the parameter.
    if (openGestures == 0 || --openGestures > 0)
        return;

    parameter.endChangeGesture();
}

//==============================================================================
PolledSliderAttachment::PolledSliderAttachment (juce::RangedAudioParameter& param, juce::Slider& s,
                                                juce::UndoManager* um)
    : slider (s),
      attachment (param, um)
{
    // Both text lambdas hold the parameter by reference, so it must outlive the slider's use of
    // them.
    slider.valueFromTextFunction = [&param] (const juce::String& text)
    { return (double) param.convertFrom0to1 (param.getValueForText (text)); };
    slider.textFromValueFunction = [&param] (double value)
    { return param.getText (param.convertTo0to1 ((float) value), 0); };
    slider.setDoubleClickReturnValue (true, param.convertFrom0to1 (param.getDefaultValue()));

    // The slider maps, snaps and skews exactly as the parameter does, in
    // float, whatever start and end it is given.
    auto range = param.getNormalisableRange();

    // Each lambda keeps its own copy of the parameter's range and overwrites its start and end per
    // call. That is why it is mutable: the slider may pass a different start and end than the
    // parameter's.
    auto convertFrom0To1Function =
        [range] (double currentRangeStart, double currentRangeEnd, double normalisedValue) mutable
    {
        range.start = (float) currentRangeStart;
        range.end = (float) currentRangeEnd;
        return (double) range.convertFrom0to1 ((float) normalisedValue);
    };

    auto convertTo0To1Function = [range] (double currentRangeStart, double currentRangeEnd, double mappedValue) mutable
    {
        range.start = (float) currentRangeStart;
        range.end = (float) currentRangeEnd;
        return (double) range.convertTo0to1 ((float) mappedValue);
    };

    auto snapToLegalValueFunction =
        [range] (double currentRangeStart, double currentRangeEnd, double mappedValue) mutable
    {
        range.start = (float) currentRangeStart;
        range.end = (float) currentRangeEnd;
        return (double) range.snapToLegalValue ((float) mappedValue);
    };

    juce::NormalisableRange<double> newRange { (double) range.start, (double) range.end,
                                               std::move (convertFrom0To1Function), std::move (convertTo0To1Function),
                                               std::move (snapToLegalValueFunction) };
    // Interval and skew are copied too, so the slider's own snapping and its skew-dependent drag
    // match the parameter's.
    newRange.interval = range.interval;
    newRange.skew = range.skew;
    newRange.symmetricSkew = range.symmetricSkew;

    slider.setNormalisableRange (newRange);

    // The initial value is shown before the listener is added, so it is not written back to the
    // parameter.
    sendInitialUpdate();
    // Runs the slider's own valueChanged() hook once for the initial value, before this attachment
    // listens.
    slider.valueChanged();
    slider.addListener (this);
}

PolledSliderAttachment::~PolledSliderAttachment()
{
    slider.removeListener (this);
}

void PolledSliderAttachment::sendInitialUpdate()
{
    setValue (attachment.getDenormalisedValue());
}

void PolledSliderAttachment::followParameter()
{
    // Never under the user's pointer; the slider catches up at the first
    // tick after the drag.
    if (attachment.isInGesture())
        return;

    // The slider changes, and notifies, only when the value differs from
    // the one it shows.
    setValue (attachment.getDenormalisedValue());
}

void PolledSliderAttachment::setValue (float newDenormalisedValue)
{
    // While set, sliderValueChanged() ignores the notification, so following the parameter never
    // writes it back.
    const juce::ScopedValueSetter<bool> svs (ignoreCallbacks, true);
    // The notification is synchronous so that it arrives while the guard is still set.
    slider.setValue (newDenormalisedValue, juce::sendNotificationSync);
}

void PolledSliderAttachment::sliderValueChanged (juce::Slider*)
{
    // During a drag, each change goes out inside the gesture opened by sliderDragStarted().
    if (! ignoreCallbacks)
        attachment.setValueAsPartOfGesture ((float) slider.getValue());
}

void PolledSliderAttachment::sliderDragStarted (juce::Slider*)
{
    attachment.beginGesture();
}

void PolledSliderAttachment::sliderDragEnded (juce::Slider*)
{
    attachment.endGesture();
}

//==============================================================================
PolledButtonAttachment::PolledButtonAttachment (juce::RangedAudioParameter& param, juce::Button& b,
                                                juce::UndoManager* um)
    : button (b),
      attachment (param, um)
{
    sendInitialUpdate();
    button.addListener (this);
}

PolledButtonAttachment::~PolledButtonAttachment()
{
    button.removeListener (this);
}

void PolledButtonAttachment::sendInitialUpdate()
{
    setValue (attachment.getDenormalisedValue());
}

void PolledButtonAttachment::followParameter()
{
    // The button changes, and notifies, only when its state differs.
    setValue (attachment.getDenormalisedValue());
}

void PolledButtonAttachment::setValue (float newDenormalisedValue)
{
    const juce::ScopedValueSetter<bool> svs (ignoreCallbacks, true);
    // The threshold puts a value of exactly 0.5 in the on state.
    button.setToggleState (newDenormalisedValue >= 0.5f, juce::sendNotificationSync);
}

void PolledButtonAttachment::buttonClicked (juce::Button*)
{
    if (ignoreCallbacks)
        return;

    // By the time of the click the button has already changed its toggle state, so the new state
    // is written as 1 or 0.
    attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}
