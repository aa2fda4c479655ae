#pragma once

// The mouse handling that the flat buttons and the knobs share, as mix-ins
// over the framework class a widget derives from (so that the widget stays
// one of those): each widget knows whether the pointer is over it, to draw
// itself brighter, and the buttons take no click from the right button.

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps whether the pointer is over the component; the framework's own
// handling of entering and leaving runs as before.
template <typename ComponentType>
class HoverTracking : public ComponentType
{
public:
    using ComponentType::ComponentType;

    void mouseEnter (const juce::MouseEvent& e) override
    {
        hovered = true;
        ComponentType::mouseEnter (e);
    }

    void mouseExit (const juce::MouseEvent& e) override
    {
        hovered = false;
        ComponentType::mouseExit (e);
    }

    bool isHovered() const noexcept { return hovered; }

private:
    bool hovered = false;
};

// A hover-tracking button that a release with the right button held neither
// clicks nor toggles: the context menus use that button.
template <typename ButtonType>
class LeftClickOnly : public HoverTracking<ButtonType>
{
public:
    using HoverTracking<ButtonType>::HoverTracking;

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (e.mods.isRightButtonDown())
            return;

        ButtonType::mouseUp (e);
    }
};
