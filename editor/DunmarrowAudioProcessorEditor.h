#pragma once

// The plug-in's window. It lays its controls out in base coordinates of a
// 1400 x 760 window and scales them with the window's width; binds the
// parameter controls to the processor's parameters; shows the value and
// sample-rate read-outs and two notices; moves the controls to their
// parameters' values and repaints the plot when the engine's data has moved
// (a 30 Hz timer); and carries the capture, spectrum and file actions.
// Message thread only.
//
// The implementation is split by concern: the window itself here, its size
// rules in EditorSizing.cpp, the user's actions in EditorActions.cpp.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "CornerHandlePw.h"
#include "CustomLookAndFeel.h"
#include "DesktopRequests.h"
#include "EditorSizeRules.h"
#include "FlatButton.h"
#include "FlatToggleButton.h"
#include "FrequencyPlot.h"
#include "ParameterMapping.h"
#include "PolledParameterAttachments.h"
#include "RotaryKnobPw.h"
#include "RotaryKnobSmall.h"
#include "SpectrumFileFormat.h"
#include "SpectrumMatchEngine.h"
#include "StereoButton.h"

#include <array>
#include <memory>
#include <optional>

class DunmarrowAudioProcessor;

class DunmarrowAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                            public juce::Timer
{
public:
    // The maker's product page, opened by a click on the header's title.
    static constexpr const char* productPageAddress = "https://www.example.com/corvalume";

    explicit DunmarrowAudioProcessorEditor (DunmarrowAudioProcessor& processor);
    ~DunmarrowAudioProcessorEditor() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    // The host's scale: new limits and the framework's transform (not for 0,
    // which the editor posts itself when shown or hidden), then the stored
    // width is applied again on the message thread.
    void setScaleFactor (float newScale) override;

    void timerCallback() override;

private:
    friend struct EditorTestAccess;

    //==========================================================================
    // The window (DunmarrowAudioProcessorEditor.cpp).
    void attachSlider (juce::Slider& slider, int parameterIndex);
    void attachButton (juce::Button& button, int parameterIndex);
    void followParameters();
    void takeReadouts();
    bool isInHeaderHotSpot (juce::Point<int> position) const;
    void showEditorMenu();
    void showSideMenu (SpectrumSide side);
    SpectrumMatchEngine& engine() const noexcept;

    //==========================================================================
    // Size rules (EditorSizing.cpp).
    std::optional<DisplayAreas> currentDisplay() const;
    void computeResizeLimits (float scale);
    void applyWidthLimits (int requestedWidth);
    void applyStoredSize (float scale);
    void onEditorMenuResult (int result);
    void storeWidth (int width);

    //==========================================================================
    // The user's actions (EditorActions.cpp).
    void setUpClickHandlers();
    void captureClicked (SpectrumSide side);
    void showSpectrumView();
    void swapClicked();
    void viewModeClicked();
    void handleSideMenuResult (SpectrumSide side, int result);

    // Dialogs: each answer reaches the editor only while it exists. A save
    // dialog's file gets the extension when it has none. The editor repaints
    // when a dialog or a box closes: without a compositor the closed
    // window's picture stays over it until then.
    void launchFileDialog (const FileDialogRequest& request, FileDialogAnswer answer);
    void launchSaveDialog (const FileDialogRequest& request, const juce::String& extension, FileDialogAnswer answer);
    void launchSaveSpectrumChooser (SpectrumFileData content);
    void launchLoadWavChooser (SpectrumSide side);
    void launchLoadSpectrumChooser (SpectrumSide side);
    void launchExportChooser();

    // What happens with a chosen file (an empty name: the dialog was cancelled).
    void writeSpectrumFile (const SpectrumFileData& content, const juce::File& chosen);
    void readSpectrumFile (SpectrumSide side, const juce::File& chosen);
    void loadWavAsSpectrum (SpectrumSide side, const juce::File& chosen);
    void writeImpulseResponseFile (const juce::File& chosen);

    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);
    void showMessageBox (const MessageBoxRequest& request, MessageBoxAnswer answer);

    //==========================================================================
    std::array<juce::Label, 6> valueLabels;
    juce::Label clippingLabel;
    juce::Label mismatchLabel;
    juce::Label sampleRateLabel;
    std::unique_ptr<juce::FileChooser> fileChooser;
    DunmarrowAudioProcessor& audioProcessor;
    // Held by the constructor's body, every tick and the destructor's removal
    // of the look-and-feel; all on the message thread.
    juce::CriticalSection lock;
    // Before every control, so that it outlives them.
    CustomLookAndFeel lookAndFeel;
    juce::WavAudioFormat wavFormat;
    FrequencyPlot frequencyPlot;
    FlatToggleButton targetButton;
    FlatToggleButton sourceButton;
    FlatButton clearTargetButton;
    FlatButton clearSourceButton;
    FlatButton swapButton;
    FlatToggleButton liveButton;
    FlatToggleButton viewModeButton;
    FlatButton exportButton;
    StereoButton stereoButton;
    FlatToggleButton outputLevelButton;
    FlatToggleButton auditionButton;
    std::array<RotaryKnobPw, 6> knobs;
    RotaryKnobSmall gainTargetKnob;
    RotaryKnobSmall gainSourceKnob;
    CornerHandlePw cornerHandle;
    bool isResizing = false;
    int dragStartWidth = 0;
    ResizeLimits limits; // 800, 4000, 3000 until a display is found
    // After the controls, so that each is released before the control it binds.
    std::array<std::unique_ptr<PolledSliderAttachment>, ParameterIndex::count> sliderAttachments;
    std::array<std::unique_ptr<PolledButtonAttachment>, ParameterIndex::count> buttonAttachments;
    juce::Image backgroundImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DunmarrowAudioProcessorEditor)
};
