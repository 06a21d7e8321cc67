/*
 * Implements the system-backed dialogs. choose turns the request's mode into FileBrowserComponent
 * flags and launches an asynchronous juce::FileChooser. showMessage opens an asynchronous warning
 * box, and openDocument starts the file with its system handler.
 */
#include "gui/editor/EditorDialogs.h"

namespace quenrith
{
EditorDialogs::~EditorDialogs() = default;

void EditorDialogs::choose (const Request& request, std::function<void (const juce::File&)> done)
{
    int flags = 0;
    // openFile and saveFile select files, with saveFile also warning before overwriting; directory
    // selects folders only.
    switch (request.mode)
    {
        case Mode::openFile: flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles; break;
        case Mode::saveFile:
            flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting;
            break;
        case Mode::directory:
            flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
            break;
    }

    // One chooser at a time: a new request replaces (and so dismisses) an older one.
    chooser = std::make_unique<juce::FileChooser> (request.title, request.start, request.patterns);
    // The callback owns `done`; an empty function is skipped, so the choice is simply dropped.
    chooser->launchAsync (flags, [done = std::move (done)] (const juce::FileChooser& fc) {
        if (done)
            done (fc.getResult());
    });
}

void EditorDialogs::showMessage (const juce::String& title, const juce::String& text)
{
    // The box has no callback, so closing it triggers nothing.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (title)
                                      .withMessage (text)
                                      .withButton ("OK")
                                      .withAssociatedComponent (owner.getComponent()),
                                  nullptr);
}

void EditorDialogs::openDocument (const juce::File& file)
{
    file.startAsProcess();
}
} // namespace quenrith
