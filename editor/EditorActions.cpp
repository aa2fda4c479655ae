// The user's actions: capture, clear, swap, the view mode, the side menus,
// and the file dialogs with what happens to the chosen file. The handlers
// work through the engine's operations and the parameters; the dialogs only
// gather the file and show the outcome, the file functions do the work.

#include "DunmarrowAudioProcessorEditor.h"

#include "DunmarrowAudioProcessor.h"
#include "ExportResponse.h"
#include "ParameterTable.h"
#include "PluginSettings.h"
#include "SpectrumFiles.h"
#include "SpectrumToSave.h"
#include "WavFile24.h"
#include "WavImport.h"

namespace
{
constexpr int saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting;
constexpr int openFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

bool wasCancelled (const juce::File& chosen)
{
    return chosen.getFileName().isEmpty();
}

juce::String folderOf (const juce::File& chosen)
{
    return chosen.getParentDirectory().getFullPathName();
}

// Off through the host, as one gesture, so that the host records the change.
void switchOffThroughHost (DunmarrowAudioProcessor& processor, int parameterIndex)
{
    if (auto* parameter = processor.parameterTree.getParameter (parameterIDs[(size_t) parameterIndex]))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (0.0f);
        parameter->endChangeGesture();
    }
}
} // namespace

void DunmarrowAudioProcessorEditor::setUpClickHandlers()
{
    targetButton.onClick = [this] { captureClicked (SpectrumSide::target); };
    sourceButton.onClick = [this] { captureClicked (SpectrumSide::source); };
    clearTargetButton.onClick = [this] { engine().clearSpectrum (SpectrumSide::target); };
    clearSourceButton.onClick = [this] { engine().clearSpectrum (SpectrumSide::source); };
    swapButton.onClick = [this] { swapClicked(); };
    viewModeButton.onClick = [this] { viewModeClicked(); };
    exportButton.onClick = [this] { launchExportChooser(); };
}

// The button already shows its new state: on starts this side's capture
// (and ends the other's), off ends it. Auditioning and the live spectrum are
// switched off on every click and stay unavailable while a capture runs.
void DunmarrowAudioProcessorEditor::captureClicked (SpectrumSide side)
{
    auto& own = side == SpectrumSide::target ? targetButton : sourceButton;
    auto& other = side == SpectrumSide::target ? sourceButton : targetButton;
    const bool capturing = own.getToggleState();

    switchOffThroughHost (audioProcessor, ParameterIndex::audition);
    auditionButton.setEnabled (! capturing);
    switchOffThroughHost (audioProcessor, ParameterIndex::live);
    liveButton.setEnabled (! capturing);

    if (capturing)
        engine().startCapture (side);
    else
        engine().stopCapture();

    other.setToggleState (false, juce::dontSendNotification);
    viewModeButton.setToggleState (false, juce::dontSendNotification);
    showSpectrumView();
}

void DunmarrowAudioProcessorEditor::showSpectrumView()
{
    frequencyPlot.setShowImpulseResponse (false);
    frequencyPlot.lowerLastSeenUpdateCounter();
}

void DunmarrowAudioProcessorEditor::viewModeClicked()
{
    frequencyPlot.setShowImpulseResponse (viewModeButton.getToggleState());
    // The next tick repaints even when the engine has not moved.
    frequencyPlot.lowerLastSeenUpdateCounter();
}

// The spectra change sides in the engine; the gains change sides through
// their knobs, whose attachments tell the host. Both happen within the click,
// so each spectrum keeps the gain it had. The knobs first catch up with their
// parameters: one still showing the value it is given would not notify its
// attachment, and its parameter would keep the other side's gain.
void DunmarrowAudioProcessorEditor::swapClicked()
{
    engine().swapSpectra();
    followParameters();

    const auto& parameters = audioProcessor.getParameters();
    const float a = parameters[ParameterIndex::gainTarget]->getValue();
    const float b = parameters[ParameterIndex::gainSource]->getValue();
    gainTargetKnob.setValue ((double) b, juce::sendNotificationSync);
    gainSourceKnob.setValue ((double) a, juce::sendNotificationSync);
}

void DunmarrowAudioProcessorEditor::handleSideMenuResult (SpectrumSide side, int result)
{
    switch (result)
    {
        case 1: launchLoadWavChooser (side); break;
        case 2: launchLoadSpectrumChooser (side); break;
        case 3:
            // The average and its rate as they stand now; frames captured
            // while the dialog is open do not reach the file.
            if (auto content = takeSpectrumToSave (engine(), side))
                launchSaveSpectrumChooser (std::move (*content));
            break;
        default: break;
    }
}

//==============================================================================
void DunmarrowAudioProcessorEditor::launchFileDialog (const FileDialogRequest& request, FileDialogAnswer answer)
{
    desktop::chooseFile (request, fileChooser,
                         [safe = juce::Component::SafePointer<DunmarrowAudioProcessorEditor> (this),
                          answer = std::move (answer)] (const juce::File& chosen)
                         {
                             if (safe == nullptr)
                                 return;

                             answer (chosen);

                             // Cancelled or not, the dialog's window is gone;
                             // without a compositor its picture is not.
                             if (safe != nullptr)
                                 safe->repaint();
                         });
}

void DunmarrowAudioProcessorEditor::launchSaveDialog (const FileDialogRequest& request, const juce::String& extension,
                                                      FileDialogAnswer answer)
{
    launchFileDialog (request,
                      [this, extension, answer = std::move (answer)] (const juce::File& chosen)
                      {
                          if (wasCancelled (chosen) || chosen.getFileExtension().isNotEmpty())
                          {
                              answer (chosen);
                              return;
                          }

                          const auto named = chosen.withFileExtension (extension);

                          if (! named.exists())
                          {
                              answer (named);
                              return;
                          }

                          // The dialog's overwrite warning was about the name as typed.
                          const MessageBoxRequest confirm { juce::MessageBoxIconType::WarningIcon, "File Exists",
                                                            named.getFullPathName() + "\nalready exists. Replace it?",
                                                            "Replace" };
                          showMessageBox (confirm,
                                          [answer, named] (bool replace)
                                          {
                                              if (replace)
                                                  answer (named);
                                          });
                      });
}

void DunmarrowAudioProcessorEditor::launchSaveSpectrumChooser (SpectrumFileData content)
{
    launchSaveDialog ({ "Save Spectrum", PluginSettings::folderToOpen (pluginSettings().getSpectrumSavePath()),
                        "*.spectrum", saveFlags },
                      ".spectrum",
                      [this, content = std::move (content)] (const juce::File& chosen)
                      { writeSpectrumFile (content, chosen); });
}

void DunmarrowAudioProcessorEditor::launchLoadWavChooser (SpectrumSide side)
{
    launchFileDialog (
        { "Load Spectrum", PluginSettings::folderToOpen (pluginSettings().getSpectrumSavePath()), "*.wav", openFlags },
        [this, side] (const juce::File& chosen) { loadWavAsSpectrum (side, chosen); });
}

void DunmarrowAudioProcessorEditor::launchLoadSpectrumChooser (SpectrumSide side)
{
    launchFileDialog ({ "Load Spectrum", PluginSettings::folderToOpen (pluginSettings().getSpectrumSavePath()),
                        "*.spectrum", openFlags },
                      [this, side] (const juce::File& chosen) { readSpectrumFile (side, chosen); });
}

void DunmarrowAudioProcessorEditor::launchExportChooser()
{
    // The response is designed once the file is chosen, not at the click.
    launchSaveDialog ({ "Save Impulse Response", PluginSettings::folderToOpen (pluginSettings().getIrSavePath()),
                        "*.wav", saveFlags },
                      ".wav", [this] (const juce::File& chosen) { writeImpulseResponseFile (chosen); });
}

//==============================================================================
// Each completed file action stores the file's folder for the next dialog and
// writes the settings, whatever its outcome; a cancelled dialog does neither.

void DunmarrowAudioProcessorEditor::writeSpectrumFile (const SpectrumFileData& content, const juce::File& chosen)
{
    if (wasCancelled (chosen))
        return;

    pluginSettings().setSpectrumSavePath (folderOf (chosen));

    if (! saveSpectrumFile (chosen, content))
        showMessage (juce::MessageBoxIconType::WarningIcon, "Failed to save spectrum",
                     "The spectrum could not be written to\n" + chosen.getFullPathName());

    pluginSettings().save();
}

void DunmarrowAudioProcessorEditor::readSpectrumFile (SpectrumSide side, const juce::File& chosen)
{
    if (wasCancelled (chosen))
        return;

    pluginSettings().setSpectrumSavePath (folderOf (chosen));

    // A file that is not exactly 8192 values loads nothing and has no rate
    // to compare.
    if (auto loaded = loadSpectrumFile (chosen))
    {
        if (loaded->sampleRate != engine().getSampleRate())
            showMessage (juce::MessageBoxIconType::InfoIcon, "Samplerate Difference",
                         "The samplerate of this spectrum does not match your currently selected samplerate");

        // Loaded bin for bin, whatever the rate.
        if (side == SpectrumSide::target)
            engine().setTargetSpectrum (std::move (loaded->values));
        else
            engine().setSourceSpectrum (std::move (loaded->values));
    }
    else
    {
        showMessage (juce::MessageBoxIconType::WarningIcon, "Failed to load spectrum",
                     "The file could not be read as a spectrum:\n" + chosen.getFullPathName());
    }

    pluginSettings().save();
}

void DunmarrowAudioProcessorEditor::loadWavAsSpectrum (SpectrumSide side, const juce::File& chosen)
{
    if (wasCancelled (chosen))
        return;

    pluginSettings().setSpectrumSavePath (folderOf (chosen));

    const auto input = readWavForAnalysis (wavFormat, chosen);

    if (! input)
        showMessage (juce::MessageBoxIconType::WarningIcon, "Failed to load WAV",
                     "The file could not be read as a WAV file:\n" + chosen.getFullPathName());
    else if (! engine().analyseWavToSpectrum (input->samples, input->sampleRate, side == SpectrumSide::source))
        showMessage (juce::MessageBoxIconType::WarningIcon, "Failed to load WAV",
                     "The file was read, but its samples are so large that their spectrum cannot be used:\n"
                         + chosen.getFullPathName());

    pluginSettings().save();
}

void DunmarrowAudioProcessorEditor::writeImpulseResponseFile (const juce::File& chosen)
{
    if (wasCancelled (chosen))
        return;

    pluginSettings().setIrSavePath (folderOf (chosen));

    // The rate belongs to the response it was designed for.
    const auto response = buildExportResponse (engine());

    if (response.samples.empty())
    {
        // The new folder reaches the settings file with the next save.
        showMessage (juce::MessageBoxIconType::WarningIcon, "Failed to save IR",
                     "Failed to export IR. Unable to apply minimum phase transform correctly");
        return;
    }

    if (! writeWavFile24 (chosen.getFullPathName().toRawUTF8(), response.samples.data(), (int) response.samples.size(),
                          response.sampleRate))
        showMessage (juce::MessageBoxIconType::WarningIcon, "Failed to save IR",
                     "The impulse response could not be written to\n" + chosen.getFullPathName());

    pluginSettings().save();
}

void DunmarrowAudioProcessorEditor::showMessage (juce::MessageBoxIconType icon, const juce::String& title,
                                                 const juce::String& message)
{
    showMessageBox ({ icon, title, message, {} }, {});
}

// Every box of the editor: centred on it, and the editor repaints once the
// answer has run, over the closed box's picture.
void DunmarrowAudioProcessorEditor::showMessageBox (const MessageBoxRequest& request, MessageBoxAnswer answer)
{
    desktop::showMessageBox (request, this,
                             [safe = juce::Component::SafePointer<DunmarrowAudioProcessorEditor> (this),
                              answer = std::move (answer)] (bool confirmed)
                             {
                                 if (safe == nullptr)
                                     return;

                                 if (answer)
                                     answer (confirmed);

                                 if (safe != nullptr)
                                     safe->repaint();
                             });
}
