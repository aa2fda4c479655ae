// The editor's size: limits from the display and the host's scale, the
// width clamp with the fixed aspect ratio, the corner drag, "Reset UI Size",
// the stored width and the scaling of the children. The rules themselves are
// the pure functions of EditorSizeRules.h.

#include "DunmarrowAudioProcessorEditor.h"

#include "PluginSettings.h"

std::optional<DisplayAreas> DunmarrowAudioProcessorEditor::currentDisplay() const
{
    // The editor's position within its parent, taken as a point on the screen.
    return displayAreasOf (juce::Desktop::getInstance().getDisplays().getDisplayForPoint (getPosition()));
}

void DunmarrowAudioProcessorEditor::computeResizeLimits (float scale)
{
    limits = ::computeResizeLimits (currentDisplay(), scale, limits);
}

void DunmarrowAudioProcessorEditor::applyWidthLimits (int requestedWidth)
{
    const auto size = ::applyWidthLimits (requestedWidth, limits);
    setSize (size.width, size.height);
}

void DunmarrowAudioProcessorEditor::storeWidth (int width)
{
    pluginSettings().setPluginWidth (width);
    pluginSettings().save();
}

void DunmarrowAudioProcessorEditor::resized()
{
    // The children keep their base-layout bounds and are drawn scaled; only
    // the grip is placed in the editor's own pixels.
    const auto transform = juce::AffineTransform::scale (childScale (getWidth()));

    for (auto* child : getChildren())
        if (child != &cornerHandle)
            child->setTransform (transform);

    cornerHandle.setBounds (gripBounds ({ getWidth(), getHeight() }));
}

void DunmarrowAudioProcessorEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (! isResizing)
        return;

    applyWidthLimits (dragWidth (dragStartWidth, e.getDistanceFromDragStartX(), e.getDistanceFromDragStartY()));
}

void DunmarrowAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    const bool wasResizing = isResizing;
    isResizing = false;
    dragStartWidth = 0;

    if (wasResizing)
        storeWidth (getWidth());
}

void DunmarrowAudioProcessorEditor::onEditorMenuResult (int result)
{
    if (result != 1)
        return;

    // The one path that ignores the limits.
    const auto size = resetEditorSize (currentDisplay());
    setSize (size.width, size.height);
    storeWidth (size.width);
}

void DunmarrowAudioProcessorEditor::setScaleFactor (float newScale)
{
    if (newScale != 0.0f)
    {
        computeResizeLimits (newScale);
        juce::AudioProcessorEditor::setScaleFactor (newScale);
    }

    // The host can close the editor before the step runs.
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<DunmarrowAudioProcessorEditor> (this), newScale]
        {
            if (safe != nullptr)
                safe->applyStoredSize (newScale);
        });
}

void DunmarrowAudioProcessorEditor::applyStoredSize (float scale)
{
    const auto step = storedSizeStep (pluginSettings().getPluginWidth(), scale, getWidth(), currentDisplay(), limits);

    if (step.widthToStore)
        storeWidth (*step.widthToStore);

    setSize (step.size.width, step.size.height);
    repaint();
}
