#pragma once

// The editor built on a processor for tests: access to its controls, the
// desktop requests answered by the test (no browser, window or dialog
// starts), and the message loop run until a definite event.

#include "DesktopRequests.h"
#include "DunmarrowAudioProcessor.h"
#include "DunmarrowAudioProcessorEditor.h"
#include "MessagePump.h"
#include "PluginSettings.h"
#include "RenderTestSupport.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// The editor's private parts, for tests.
struct EditorTestAccess
{
    explicit EditorTestAccess (DunmarrowAudioProcessorEditor& e) : editor (e) {}

    DunmarrowAudioProcessorEditor& editor;

    std::array<juce::Label, 6>& valueLabels() { return editor.valueLabels; }
    juce::Label& clippingLabel() { return editor.clippingLabel; }
    juce::Label& mismatchLabel() { return editor.mismatchLabel; }
    juce::Label& sampleRateLabel() { return editor.sampleRateLabel; }
    FrequencyPlot& plot() { return editor.frequencyPlot; }
    FlatToggleButton& targetButton() { return editor.targetButton; }
    FlatToggleButton& sourceButton() { return editor.sourceButton; }
    FlatButton& clearTargetButton() { return editor.clearTargetButton; }
    FlatButton& clearSourceButton() { return editor.clearSourceButton; }
    FlatButton& swapButton() { return editor.swapButton; }
    FlatToggleButton& liveButton() { return editor.liveButton; }
    FlatToggleButton& viewModeButton() { return editor.viewModeButton; }
    FlatButton& exportButton() { return editor.exportButton; }
    StereoButton& stereoButton() { return editor.stereoButton; }
    FlatToggleButton& outputLevelButton() { return editor.outputLevelButton; }
    FlatToggleButton& auditionButton() { return editor.auditionButton; }
    std::array<RotaryKnobPw, 6>& knobs() { return editor.knobs; }
    RotaryKnobSmall& gainTargetKnob() { return editor.gainTargetKnob; }
    RotaryKnobSmall& gainSourceKnob() { return editor.gainSourceKnob; }
    CornerHandlePw& cornerHandle() { return editor.cornerHandle; }
    const ResizeLimits& limits() const { return editor.limits; }
    void setLimits (const ResizeLimits& l) { editor.limits = l; }
    void tick() { editor.timerCallback(); }
};

namespace editortest
{
// Handles every message posted before this call (the queue is in order).
inline bool pumpPostedMessages()
{
    auto reached = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([reached] { *reached = true; });
    return pumpUntil ([reached] { return *reached; });
}

// Answers the editor's desktop requests in the test: records each one, and
// keeps the menus' and dialogs' answers for the test to give.
class DesktopRecorder
{
public:
    struct Menu
    {
        juce::PopupMenu menu;
        MenuAnswer answer;
    };

    struct Dialog
    {
        FileDialogRequest request;
        FileDialogAnswer answer;
    };

    struct Box
    {
        MessageBoxRequest request;
        MessageBoxAnswer answer;
        juce::Component* associatedComponent = nullptr;
    };

    DesktopRecorder()
    {
        auto& r = desktopReplacements();
        r.openUrl = [this] (const juce::URL& url) { urls.push_back (url.toString (true)); };
        r.showMessageBox = [this] (const MessageBoxRequest& request, juce::Component* associated,
                                   MessageBoxAnswer answer) {
            boxes.push_back ({ request, std::move (answer), associated });
        };
        r.showMenu = [this] (const juce::PopupMenu& menu, MenuAnswer answer) {
            menus.push_back ({ menu, std::move (answer) });
        };
        r.chooseFile = [this] (const FileDialogRequest& request, FileDialogAnswer answer) {
            dialogs.push_back ({ request, std::move (answer) });
        };
    }

    ~DesktopRecorder() { desktopReplacements() = {}; }

    DesktopRecorder (const DesktopRecorder&) = delete;
    DesktopRecorder& operator= (const DesktopRecorder&) = delete;

    // The items of a menu: ID, text, enabled.
    struct Item
    {
        int id;
        juce::String text;
        bool enabled;
    };

    static std::vector<Item> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<Item> items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.push_back ({ it.getItem().itemID, it.getItem().text, it.getItem().isEnabled });
        return items;
    }

    std::vector<juce::String> urls;
    std::vector<Box> boxes;
    std::vector<Menu> menus;
    std::vector<Dialog> dialogs;
};

// A processor with its editor, as a host opens it; the width stored by
// earlier tests is forgotten first.
struct EditorOnProcessor
{
    explicit EditorOnProcessor (int storedWidth = -1)
    {
        // The processor reads the settings file, which earlier tests may have
        // written; the width is set afterwards.
        processor = std::make_unique<DunmarrowAudioProcessor>();
        // Tests start from an engine whose first rebuild has finished, so that
        // nothing moves its counter behind their back.
        EXPECT_TRUE (waitUntil ([this] { return ! processor->engine.isRebuildPending(); }));
        pluginSettings().setPluginWidth (storedWidth);
        pluginSettings().save();
        openEditor();
    }

    ~EditorOnProcessor()
    {
        closeEditor();
        processor.reset();
    }

    EditorOnProcessor (const EditorOnProcessor&) = delete;
    EditorOnProcessor& operator= (const EditorOnProcessor&) = delete;

    void openEditor()
    {
        editor.reset (dynamic_cast<DunmarrowAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        if (editor != nullptr)
            access = std::make_unique<EditorTestAccess> (*editor);
    }

    void closeEditor()
    {
        access.reset();
        editor.reset();
    }

    EditorTestAccess& ui() { return *access; }
    SpectrumMatchEngine& engine() { return processor->engine; }
    juce::AudioProcessorParameter& parameter (int index) { return *processor->getParameters()[index]; }

    std::unique_ptr<DunmarrowAudioProcessor> processor;
    std::unique_ptr<DunmarrowAudioProcessorEditor> editor;
    std::unique_ptr<EditorTestAccess> access;
};

// A left-button press and release at the component's centre, as the
// framework delivers them.
inline void click (juce::Component& component,
                   juce::ModifierKeys buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    component.mouseDown (mouseEventFor (component, buttons));
    component.mouseUp (mouseEventFor (component, buttons));
}
} // namespace editortest
