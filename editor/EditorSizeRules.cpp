/*
 * Computes the editor's sizes from plain values: display areas and the host's scale give the
 * resize limits, and a requested width is clamped to them while the height follows the fixed
 * aspect ratio. The opening size, the drag, the stored-width step and the reset all go through the
 * default width and the clamp. The grip's bounds follow from the width through the child scale.
 * Every int result passes through truncateToInt, so extreme scales saturate instead of
 * overflowing.
 */
#include "EditorSizeRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// (int) towards zero, held to the int range: a tiny scale must not make a
// limit overflow.
int truncateToInt (double x) noexcept
{
    // NaN gives 0, and values beyond the int range saturate, so a scale of 1e-9 yields the int
    // maximum rather than undefined behaviour.
    if (std::isnan (x))
        return 0;

    if (x >= static_cast<double> (std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();

    if (x <= static_cast<double> (std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();

    return static_cast<int> (x);
}

// The height for a width and the width for a height, in single precision.
int heightForWidth (int width) noexcept
{
    // Float division truncated, so a width of 1724 gives 935 (from 935.89), not a rounded 936.
    return truncateToInt (static_cast<float> (width) / editorsize::aspectRatio);
}

int widthForHeight (int height) noexcept
{
    return truncateToInt (static_cast<float> (height) * editorsize::aspectRatio);
}

constexpr int widthCap = 99999;
// heightCap is what heightForWidth gives for widthCap: 99999 / 1.8421053 ≈ 54285.2, truncated.
constexpr int heightCap = 54285;
} // namespace

std::optional<DisplayAreas> displayAreasOf (const juce::Displays::Display* display)
{
    if (display == nullptr)
        return std::nullopt;

    return DisplayAreas { display->totalArea, display->userArea };
}

int defaultEditorWidth (const std::optional<DisplayAreas>& display)
{
    if (! display)
        return editorsize::baseWidth;

    return std::max (editorsize::baseWidth, truncateToInt (static_cast<double> (display->totalArea.getWidth()) * 0.6));
}

ResizeLimits computeResizeLimits (const std::optional<DisplayAreas>& display, float scale, const ResizeLimits& current)
{
    if (! display || ! std::isfinite (scale) || scale <= 0.0f)
        return current;

    ResizeLimits limits;

    // Example: a 1920-wide display with a 1920 x 1040 user area at scale 1 gives minWidth 600,
    // fitWidth 1728 and fitHeight 936. The width pass gives 1728 x 938, which is too tall, so the
    // height pass gives 1724 x 936.
    const float smallest = display->totalArea.getWidth() >= 2800 ? 800.0f : 600.0f;
    limits.minWidth = truncateToInt (smallest / scale);

    // 90 % of the user area at this scale, in double.
    const auto s = static_cast<double> (scale);
    const int fitWidth = truncateToInt (static_cast<double> (display->userArea.getWidth()) * 0.9 / s);
    const int fitHeight = truncateToInt (static_cast<double> (display->userArea.getHeight()) * 0.9 / s);

    int w = widthCap;
    int h = heightCap;

    if (fitWidth < widthCap)
    {
        w = fitWidth;
        h = heightForWidth (fitWidth);
    }

    if (h > fitHeight)
    {
        w = widthForHeight (fitHeight);
        h = fitHeight;
    }

    // Checked last, so the minimum width wins even when the height no longer fits.
    if (w < limits.minWidth)
    {
        w = limits.minWidth;
        h = heightForWidth (limits.minWidth);
    }

    limits.maxWidth = w;
    limits.maxHeight = h;
    return limits;
}

EditorSize applyWidthLimits (int requestedWidth, const ResizeLimits& limits)
{
    int w = requestedWidth;
    int h = heightForWidth (w);

    if (w > limits.maxWidth)
    {
        w = limits.maxWidth;
        h = heightForWidth (limits.maxWidth);
    }

    // Example with limits 1724 x 936: a request of 2000 is cut to 1724, whose height of 935
    // already fits, so the result is 1724 x 935.
    if (h > limits.maxHeight)
    {
        w = widthForHeight (limits.maxHeight);
        h = limits.maxHeight;
    }

    if (w < limits.minWidth)
    {
        w = limits.minWidth;
        h = heightForWidth (limits.minWidth);
    }

    return { w, h };
}

EditorSize initialEditorSize (int storedWidth, const std::optional<DisplayAreas>& display, const ResizeLimits& limits)
{
    return applyWidthLimits (storedWidth == -1 ? defaultEditorWidth (display) : storedWidth, limits);
}

int dragWidth (int dragStartWidth, int distanceX, int distanceY)
{
    // A drag of (50, 80) adds 80; negative distances shrink the width.
    return dragStartWidth + std::max (distanceX, distanceY);
}

EditorSize resetEditorSize (const std::optional<DisplayAreas>& display)
{
    const int width = defaultEditorWidth (display);
    return { width, truncateToInt (static_cast<double> (width) / editorsize::aspectRatioDouble) };
}

StoredSizeStep storedSizeStep (int storedWidth, float scale, int currentWidth,
                               const std::optional<DisplayAreas>& display, const ResizeLimits& limits)
{
    StoredSizeStep step;
    int width = storedWidth;

    // widthToStore gets the editor's current width, not the default width computed here.
    if (width == -1)
    {
        width = defaultEditorWidth (display);

        // Only once the host has set a scale; showing and hiding post 0.
        if (scale != 0.0f)
            step.widthToStore = currentWidth;
    }

    step.size = applyWidthLimits (width, limits);
    return step;
}

float childScale (int editorWidth)
{
    return static_cast<float> (editorWidth) / static_cast<float> (editorsize::baseWidth);
}

int gripSizeForWidth (int editorWidth)
{
    const float s = childScale (editorWidth);

    if (s <= 1.0f)
        return editorsize::gripSize;

    // Example: a width of 2100 gives scale 1.5 and a 51-pixel grip.
    return truncateToInt (static_cast<double> (s) * static_cast<double> (editorsize::gripSize));
}

juce::Rectangle<int> gripBounds (EditorSize editor)
{
    const int n = gripSizeForWidth (editor.width);
    return { editor.width - n, editor.height - n, n, n };
}
