// The editor's size rules, one table: every edge case of the rules, the
// drags, the reset, the grip and the limits' guards.

#include "EditorSizeRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace
{
DisplayAreas display (int totalWidth, int totalHeight, int userWidth, int userHeight)
{
    return { { 0, 0, totalWidth, totalHeight }, { 0, 0, userWidth, userHeight } };
}

const auto hd = display (1920, 1080, 1920, 1040);
const auto uhd = display (3840, 2160, 3840, 2100);
const auto small = display (1280, 720, 1280, 680);
const std::optional<DisplayAreas> none;
const ResizeLimits initial; // 800, 4000, 3000

ResizeLimits limitsAt (const std::optional<DisplayAreas>& d, float scale)
{
    return computeResizeLimits (d, scale, initial);
}

using Numbers = std::vector<int>;

Numbers numbers (const ResizeLimits& l)
{
    return { l.minWidth, l.maxWidth, l.maxHeight };
}

Numbers numbers (EditorSize s)
{
    return { s.width, s.height };
}

Numbers numbers (const StoredSizeStep& step)
{
    return { step.size.width, step.size.height, step.widthToStore.value_or (-1) };
}

Numbers numbers (const juce::Rectangle<int>& r)
{
    return { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
}

struct SizeCase
{
    const char* name;
    std::function<Numbers()> actual;
    Numbers expected; // limits: min, max width, max height; sizes: width, height (, width stored or -1)
};

constexpr int intMax = std::numeric_limits<int>::max();

const SizeCase sizeCases[] = {
    // 1920 x 1080, user area 1920 x 1040.
    { "HdLimitsAtScale1", [] { return numbers (limitsAt (hd, 1.0f)); }, { 600, 1724, 936 } },
    { "HdDefaultWidth", [] { return Numbers { defaultEditorWidth (hd) }; }, { 1400 } },
    { "HdOpensAtTheBaseSize", [] { return numbers (initialEditorSize (-1, hd, limitsAt (hd, 1.0f))); }, { 1400, 760 } },
    { "HdLimitsAtScale1_5", [] { return numbers (limitsAt (hd, 1.5f)); }, { 400, 1149, 624 } },
    // No width stored, editor at 1400 x 760: stores 1400, then shrinks.
    { "HdStoredSizeStepAtScale1_5",
      [] { return numbers (storedSizeStep (-1, 1.5f, 1400, hd, limitsAt (hd, 1.5f))); },
      { 1149, 623, 1400 } },
    { "HdStoredWidth5000", [] { return numbers (initialEditorSize (5000, hd, limitsAt (hd, 1.0f))); }, { 1724, 935 } },
    { "HdStoredWidth500", [] { return numbers (initialEditorSize (500, hd, limitsAt (hd, 1.0f))); }, { 600, 325 } },

    // 3840 x 2160, user area 3840 x 2100.
    { "UhdLimitsAtScale1", [] { return numbers (limitsAt (uhd, 1.0f)); }, { 800, 3456, 1876 } },
    { "UhdDefaultWidth", [] { return Numbers { defaultEditorWidth (uhd) }; }, { 2304 } },
    { "UhdOpensAtTheDefault",
      [] { return numbers (initialEditorSize (-1, uhd, limitsAt (uhd, 1.0f))); },
      { 2304, 1250 } },
    { "UhdLimitsAtScale2", [] { return numbers (limitsAt (uhd, 2.0f)); }, { 400, 1728, 938 } },
    { "UhdDefaultAtScale2", [] { return numbers (initialEditorSize (-1, uhd, limitsAt (uhd, 2.0f))); }, { 1728, 938 } },

    // 1280 x 720, user area 1280 x 680: smaller than the base size, the
    // height truncated below the maximum height.
    { "SmallLimitsAtScale1", [] { return numbers (limitsAt (small, 1.0f)); }, { 600, 1127, 612 } },
    { "SmallOpensBelowTheBaseSize",
      [] { return numbers (initialEditorSize (-1, small, limitsAt (small, 1.0f))); },
      { 1127, 611 } },

    // Drags from 1400 on the hd display at scale 1: the larger distance counts.
    { "DragRightAndDown",
      [] { return numbers (applyWidthLimits (dragWidth (1400, 100, 30), limitsAt (hd, 1.0f))); },
      { 1500, 814 } },
    { "DragLeftAndUp",
      [] { return numbers (applyWidthLimits (dragWidth (1400, -50, -80), limitsAt (hd, 1.0f))); },
      { 1350, 732 } },
    { "DragFarBeyondTheMaximum",
      [] { return numbers (applyWidthLimits (dragWidth (1400, 3000, 10), limitsAt (hd, 1.0f))); },
      { 1724, 935 } },
    { "DragFarBelowTheMinimum",
      [] { return numbers (applyWidthLimits (dragWidth (1400, -1300, -1000), limitsAt (hd, 1.0f))); },
      { 600, 325 } },

    // "Reset UI Size" ignores the limits; the next stored-size step (the
    // editor hidden and shown again: scale 0) brings the stored width back
    // within them and stores nothing.
    { "ResetAtScale1_5", [] { return numbers (resetEditorSize (hd)); }, { 1400, 760 } },
    { "StoredSizeStepAfterReset",
      [] { return numbers (storedSizeStep (1400, 0.0f, 1400, hd, limitsAt (hd, 1.5f))); },
      { 1149, 623, -1 } },
    { "ResetOnUhd", [] { return numbers (resetEditorSize (uhd)); }, { 2304, 1250 } },

    // A first opening stores nothing; the step stores only after the host
    // has set a non-zero scale.
    { "StoredSizeStepWithoutScale",
      [] { return numbers (storedSizeStep (-1, 0.0f, 1400, hd, limitsAt (hd, 1.0f))); },
      { 1400, 760, -1 } },
    { "StoredSizeStepWithStoredWidth",
      [] { return numbers (storedSizeStep (1500, 1.0f, 1400, hd, limitsAt (hd, 1.0f))); },
      { 1500, 814, -1 } },

    // The minimum is applied last and wins over the maximum.
    { "MinimumWinsInTheClamp",
      [] {
          return numbers (applyWidthLimits (1000, { 800, 700, 380 }));
      },
      { 800, 434 } },
    { "MinimumWinsInTheLimits",
      [] { return numbers (limitsAt (display (640, 480, 640, 440), 1.0f)); },
      { 600, 600, 325 } },
    { "HeightLimitNarrowsTheWidth",
      [] {
          return numbers (applyWidthLimits (1500, { 600, 2000, 700 }));
      },
      { 1289, 700 } },

    // Without a display: the base width, the limits unchanged.
    { "NoDisplayDefaultWidth", [] { return Numbers { defaultEditorWidth (none) }; }, { 1400 } },
    { "NoDisplayKeepsTheLimits",
      [] {
          return numbers (computeResizeLimits (none, 1.5f, { 600, 1724, 936 }));
      },
      { 600, 1724, 936 } },
    { "NoDisplayFirstLimits", [] { return numbers (limitsAt (none, 1.0f)); }, { 800, 4000, 3000 } },
    { "NoDisplayReset", [] { return numbers (resetEditorSize (none)); }, { 1400, 760 } },
    { "NoDisplayOpens", [] { return numbers (initialEditorSize (-1, none, initial)); }, { 1400, 760 } },
    { "DisplayLookupFoundNothing", [] { return Numbers { displayAreasOf (nullptr).has_value() ? 1 : 0 }; }, { 0 } },

    // Scales that are no scale keep the limits; a tiny one saturates
    // instead of overflowing.
    { "ScaleNotANumber",
      [] {
          return numbers (computeResizeLimits (hd, std::numeric_limits<float>::quiet_NaN(), { 1, 2, 3 }));
      },
      { 1, 2, 3 } },
    { "ScaleInfinite",
      [] {
          return numbers (computeResizeLimits (hd, std::numeric_limits<float>::infinity(), { 1, 2, 3 }));
      },
      { 1, 2, 3 } },
    { "ScaleNegative",
      [] {
          return numbers (computeResizeLimits (hd, -1.0f, { 1, 2, 3 }));
      },
      { 1, 2, 3 } },
    { "ScaleZero",
      [] {
          return numbers (computeResizeLimits (hd, 0.0f, { 1, 2, 3 }));
      },
      { 1, 2, 3 } },
    { "ScaleTiny",
      []
      {
          const auto l = limitsAt (hd, 1e-9f);
          return Numbers { l.minWidth, l.maxWidth };
      },
      { intMax, intMax } },

    // The grip: 34 up to the width 1441, then growing with the editor.
    { "GripAt800", [] { return Numbers { gripSizeForWidth (800) }; }, { 34 } },
    { "GripAt1400", [] { return Numbers { gripSizeForWidth (1400) }; }, { 34 } },
    { "GripAt1441", [] { return Numbers { gripSizeForWidth (1441) }; }, { 34 } },
    { "GripAt1442", [] { return Numbers { gripSizeForWidth (1442) }; }, { 35 } },
    { "GripAt1724", [] { return Numbers { gripSizeForWidth (1724) }; }, { 41 } },
    { "GripAt2800", [] { return Numbers { gripSizeForWidth (2800) }; }, { 68 } },
    { "GripBoundsAt1724",
      [] {
          return numbers (gripBounds ({ 1724, 935 }));
      },
      { 1683, 894, 41, 41 } },
    { "GripBoundsAt600",
      [] {
          return numbers (gripBounds ({ 600, 325 }));
      },
      { 566, 291, 34, 34 } },
};

// Failures name the case instead of dumping its bytes.
void PrintTo (const SizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorSizeRules : public ::testing::TestWithParam<SizeCase>
{
};
} // namespace

TEST_P (EditorSizeRules, Case)
{
    EXPECT_EQ (GetParam().actual(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, EditorSizeRules, ::testing::ValuesIn (sizeCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (EditorSizeRulesScale, ChildrenScaleWithTheWidth)
{
    EXPECT_EQ (childScale (1400), 1.0f);
    EXPECT_EQ (childScale (2800), 2.0f);
    EXPECT_EQ (childScale (700), 0.5f);
}
