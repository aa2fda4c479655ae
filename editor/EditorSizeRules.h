#pragma once

// The editor's size rules: its default width, the limits that follow from
// the display and the host's scale, the width clamp with the fixed aspect
// ratio, the grip, the drag and the reset. Plain functions of plain values,
// so that they can be checked without a display or a window.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// What the editor reads of a display, in logical pixels.
struct DisplayAreas
{
    juce::Rectangle<int> totalArea; // the whole display
    juce::Rectangle<int> userArea;  // less task bars and docks
};

struct ResizeLimits
{
    int minWidth = 800;
    int maxWidth = 4000;
    int maxHeight = 3000;
};

struct EditorSize
{
    int width = 0;
    int height = 0;

    bool operator== (const EditorSize& other) const noexcept { return width == other.width && height == other.height; }
};

namespace editorsize
{
constexpr int baseWidth = 1400;
constexpr int baseHeight = 760;
// 1400 / 760: the float nearest to it for the clamp and the limits, the
// double for the reset (and the background drawing).
constexpr float aspectRatio = 1.8421053f;
constexpr double aspectRatioDouble = 1.8421052631578947;
constexpr int gripSize = 34;
} // namespace editorsize

// The areas of a display found by the framework's lookup, or none.
std::optional<DisplayAreas> displayAreasOf (const juce::Displays::Display* display);

// 0.6 of the display's total width, at least the base width; the base width
// without a display.
int defaultEditorWidth (const std::optional<DisplayAreas>& display);

// The limits for the display at the host's scale: the largest size of the
// aspect ratio within 90 % of the user area, never below the minimum width
// (800 on displays at least 2800 wide, else 600, both divided by the scale).
// Without a display, or for a scale that is not a finite positive number,
// the current limits stay.
ResizeLimits computeResizeLimits (const std::optional<DisplayAreas>& display, float scale, const ResizeLimits& current);

// The size that the limits allow for a requested width: the height follows
// from the width; then the maximum width, the maximum height and last the
// minimum width (which wins over the maximum) are applied.
EditorSize applyWidthLimits (int requestedWidth, const ResizeLimits& limits);

// The size the editor opens at: the stored width (or the default width when
// none is stored, -1) within the limits.
EditorSize initialEditorSize (int storedWidth, const std::optional<DisplayAreas>& display, const ResizeLimits& limits);

// The width asked for while the grip is dragged: the width at the start of
// the drag plus the larger of the two distances from the drag's start.
int dragWidth (int dragStartWidth, int distanceX, int distanceY);

// "Reset UI Size": the default width and its height by the double aspect
// ratio, without the limits.
EditorSize resetEditorSize (const std::optional<DisplayAreas>& display);

// The step that runs after the host has set a scale (0 when the editor was
// only shown or hidden): without a stored width (-1) it uses the default
// width and, for a non-zero scale, stores the editor's current width; the
// size is then the width within the limits.
struct StoredSizeStep
{
    EditorSize size;
    std::optional<int> widthToStore;
};

StoredSizeStep storedSizeStep (int storedWidth, float scale, int currentWidth,
                               const std::optional<DisplayAreas>& display, const ResizeLimits& limits);

// The factor by which the base layout is drawn at an editor width.
float childScale (int editorWidth);

// The grip's side: 34 up to the base width, growing with the editor above it.
int gripSizeForWidth (int editorWidth);

// The grip's bounds in the editor's own pixels: its bottom-right corner.
juce::Rectangle<int> gripBounds (EditorSize editor);
