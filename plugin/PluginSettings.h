#pragma once

// Choices that outlive every plug-in instance: the editor width and the
// folders that the file dialogs offer first, kept in "Settings.json" under
// the user's application-data folder.

#include <juce_core/juce_core.h>

#include <mutex>

class PluginSettings
{
public:
    // Width -1 (none stored yet); both folders the user's Documents folder,
    // or the home folder when there is none.
    PluginSettings();

    PluginSettings (const PluginSettings&) = delete;
    PluginSettings& operator= (const PluginSettings&) = delete;

    // The record is shared by every processor and editor of the process, on
    // whatever threads the host uses, so every access takes the lock.
    int getPluginWidth() const;
    void setPluginWidth (int width);
    juce::String getIrSavePath() const;
    void setIrSavePath (const juce::String& path);
    juce::String getSpectrumSavePath() const;
    void setSpectrumSavePath (const juce::String& path);

    // Reads the settings file into the record, or writes it from the record
    // when there is none. Unreadable or invalid content changes nothing;
    // paths are taken as written.
    void load();
    // Writes the record to the settings file; failures are silent.
    void save();

    // <application data>/Pellowick/Corvalume, built afresh on every call.
    static juce::String getSettingsFolder();
    // Creates the maker, settings and "Presets" folders where missing.
    static void ensureUserFolders();
    // The Documents folder, or the home folder when Documents does not exist.
    static juce::String getDefaultFolder();
    // The folder a file dialog opens in for a stored path: the path itself
    // when it names an existing folder from the root, else the default
    // folder. The stored path stays as written: its drive may only be
    // unmounted for now.
    static juce::String folderToOpen (const juce::String& storedPath);

private:
    void saveLocked() const;

    mutable std::mutex lock;
    int pluginWidth = -1;
    juce::String irSavePath;
    juce::String spectrumSavePath;
};

// The one record of the module, created on first use (not while the module
// is being loaded, when the host may not have set up its environment yet).
PluginSettings& pluginSettings();
