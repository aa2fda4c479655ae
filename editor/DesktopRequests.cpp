/*
 * Routes the editor's desktop requests (opening a link, message boxes, pop-up menus, file dialogs)
 * either to a replacement function set in the shared table or to the framework's own asynchronous
 * windows. Every answer comes back through a callback, and an empty callback is simply not called.
 */
#include "DesktopRequests.h"

DesktopReplacements& desktopReplacements()
{
    // A function-local static, so the table is built on first use and one instance is shared by
    // every caller.
    static DesktopReplacements replacements;
    return replacements;
}

namespace desktop
{
void openUrl (const juce::URL& url)
{
    // When a replacement is set it takes the request in place of the desktop and the framework
    // path below is skipped.
    if (const auto& replacement = desktopReplacements().openUrl)
    {
        replacement (url);
        return;
    }

    url.launchInDefaultBrowser();
}

void showMessageBox (const MessageBoxRequest& request, juce::Component* associatedComponent, MessageBoxAnswer answer)
{
    if (const auto& replacement = desktopReplacements().showMessageBox)
    {
        replacement (request, associatedComponent, std::move (answer));
        return;
    }

    auto options = juce::MessageBoxOptions()
                       .withIconType (request.icon)
                       .withTitle (request.title)
                       .withMessage (request.message)
                       .withAssociatedComponent (associatedComponent);

    // An empty confirm label gives a plain notice with one OK button; any other label gives that
    // label plus Cancel.
    if (request.confirmButton.isEmpty())
        options = options.withButton ("OK");
    else
        options = options.withButton (request.confirmButton).withButton ("Cancel");

    // With two buttons the first gives 1 and the second 0; a box with one
    // button gives 0 whichever way it closes.
    const bool confirming = request.confirmButton.isNotEmpty();
    juce::AlertWindow::showAsync (options,
                                  [answer = std::move (answer), confirming] (int result)
                                  {
                                      // A notice always answers true; a confirmation answers true
                                      // only when the first button, result 1, closed it.
                                      if (answer)
                                          answer (confirming ? result == 1 : true);
                                  });
}

void showMenu (const juce::PopupMenu& menu, MenuAnswer answer)
{
    if (const auto& replacement = desktopReplacements().showMenu)
    {
        replacement (menu, std::move (answer));
        return;
    }

    // showMenuAsync is not const; the menu is copied into the open window anyway.
    juce::PopupMenu shown (menu);
    shown.showMenuAsync (juce::PopupMenu::Options(),
                         [answer = std::move (answer)] (int result)
                         {
                             if (answer)
                                 answer (result);
                         });
}

void chooseFile (const FileDialogRequest& request, std::unique_ptr<juce::FileChooser>& holder, FileDialogAnswer answer)
{
    if (const auto& replacement = desktopReplacements().chooseFile)
    {
        replacement (request, std::move (answer));
        return;
    }

    // The native dialog (zenity or kdialog where installed); file packages
    // are not browsed as folders; no parent component.
    holder = std::make_unique<juce::FileChooser> (request.title, juce::File (request.initialFolder), request.pattern,
                                                  true, false, nullptr);
    holder->launchAsync (request.flags,
                         [answer = std::move (answer)] (const juce::FileChooser& chooser)
                         {
                             // The chooser's result is passed on as it is; a cancelled dialog's
                             // empty result is left to the answer to handle.
                             if (answer)
                                 answer (chooser.getResult());
                         });
}
} // namespace desktop
