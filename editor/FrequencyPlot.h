#pragma once

// The editor's large display. The spectrum view draws, on a logarithmic
// frequency axis and a level axis in dB, the smoothed target and source
// averages and the matching curve, or the live spectrum instead while "Live"
// is on, with a grid, labels and a read-out of the levels under the pointer.
// The impulse-response view draws the export impulse response as a waveform.
//
// Every paint reads the engine afresh through its copying readers, never its
// fields, so nothing here races with the worker. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SpectrumMatchEngine;

class FrequencyPlot : public juce::Component
{
public:
    FrequencyPlot();
    ~FrequencyPlot() override;

    // The engine to show; not owned, and it must outlive the plot. Set before
    // the plot is first painted.
    void setEngine (SpectrumMatchEngine* engineToShow) noexcept { engine = engineToShow; }

    void setShowImpulseResponse (bool shouldShow) noexcept { showImpulseResponse = shouldShow; }
    bool isShowingImpulseResponse() const noexcept { return showImpulseResponse; }

    // The repaint rule. Each paint records the engine's update counter first;
    // the editor's timer repaints the plot when the engine's counter has moved
    // away from it. Lowering the recorded value by 100 makes the next tick
    // repaint even when the engine has not moved (a change of view).
    int getLastSeenUpdateCounter() const noexcept { return lastSeenUpdateCounter; }
    bool needsRepaint() const noexcept;
    void lowerLastSeenUpdateCounter() noexcept { lastSeenUpdateCounter -= 100; }

    // x of the pointer in the plot's own coordinates, -1 while it is not over
    // the plot. The mouse callbacks set it; setting it repaints.
    int getHoverX() const noexcept { return hoverX; }
    void setHoverX (int x);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    enum Curve
    {
        targetCurve,
        sourceCurve,
        matchCurve,
        liveCurve,
        curveCount
    };

    void paintSpectrumView (juce::Graphics& g);
    void paintImpulseResponseView (juce::Graphics& g);
    void paintGridAndLabels (juce::Graphics& g) const;
    void readCurves (bool live);
    float* curveData (int curve) noexcept;
    float* unsmoothedData (int side) noexcept;

    bool showImpulseResponse = false;
    int hoverX = -1;
    SpectrumMatchEngine* engine = nullptr;
    int lastSeenUpdateCounter = -1;

    // The two unsmoothed sides and the four curves, 16384 floats each: held
    // for the plot's life so that no paint allocates them or puts 384 KB on
    // the message thread's stack.
    std::vector<float> workingArrays;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyPlot)
};
