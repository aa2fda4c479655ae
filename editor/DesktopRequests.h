#pragma once

// What the editor asks of the desktop beyond its own window: a web page in
// the default browser, a message box, a popup menu and a file dialog. Each
// request goes through one function here, and each of those can be replaced
// (tests answer the requests themselves, so no browser, window or dialog
// process starts). Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

struct MessageBoxRequest
{
    juce::MessageBoxIconType icon = juce::MessageBoxIconType::InfoIcon;
    juce::String title;
    juce::String message;
    // Empty: one "OK" button. Otherwise a confirming button of this text and
    // "Cancel".
    juce::String confirmButton;
};

struct FileDialogRequest
{
    juce::String title;
    juce::String initialFolder;
    juce::String pattern;
    int flags = 0; // juce::FileBrowserComponent flags
};

// The answer of a message box: true for OK or the confirming button.
using MessageBoxAnswer = std::function<void (bool confirmed)>;
// The answer of a menu: the chosen item's ID, 0 when it was dismissed.
using MenuAnswer = std::function<void (int result)>;
// The answer of a file dialog: the chosen file, or a file with an empty name
// when it was cancelled.
using FileDialogAnswer = std::function<void (const juce::File& chosen)>;

// Replacements for the requests; an empty one leaves the framework's own way.
struct DesktopReplacements
{
    std::function<void (const juce::URL&)> openUrl;
    std::function<void (const MessageBoxRequest&, juce::Component* associatedComponent, MessageBoxAnswer)>
        showMessageBox;
    std::function<void (const juce::PopupMenu&, MenuAnswer)> showMenu;
    std::function<void (const FileDialogRequest&, FileDialogAnswer)> chooseFile;
};

DesktopReplacements& desktopReplacements();

namespace desktop
{
// Opens the page in the default browser; whether a browser started is not
// reported.
void openUrl (const juce::URL& url);

// An asynchronous box centred on the component; the answer (if any) comes
// when it is closed.
void showMessageBox (const MessageBoxRequest& request, juce::Component* associatedComponent,
                     MessageBoxAnswer answer = {});

// An asynchronous menu at the mouse position.
void showMenu (const juce::PopupMenu& menu, MenuAnswer answer);

// An asynchronous native file dialog (the framework's own where the desktop
// has none). The chooser is kept in holder, replacing the previous one, so
// that its owner ends it.
void chooseFile (const FileDialogRequest& request, std::unique_ptr<juce::FileChooser>& holder, FileDialogAnswer answer);
} // namespace desktop
