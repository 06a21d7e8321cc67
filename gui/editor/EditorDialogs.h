#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quenrith
{
// What the editor asks the user through the system: file and folder choosers, message boxes and
// opening a document. All asynchronous: the editor never blocks the message thread on a dialog.
// Tests replace it with one that answers at once.
class EditorDialogs
{
public:
    enum class Mode
    {
        openFile,
        saveFile, // warns before overwriting
        directory
    };

    struct Request
    {
        juce::String title;
        juce::File start;       // a folder to start in, or none
        juce::String patterns;  // e.g. "*.qenmod"; empty for any
        Mode mode = Mode::openFile;
    };

    // `owner` (the editor, or none) lends its look to the message boxes.
    explicit EditorDialogs (juce::Component* ownerComponent = nullptr) : owner (ownerComponent) {}
    virtual ~EditorDialogs();

    // `done` receives the choice, or a File() when the user cancels. It runs on the message
    // thread, and never after the dialogs object is gone.
    virtual void choose (const Request& request, std::function<void (const juce::File&)> done);

    // A message box with one button.
    virtual void showMessage (const juce::String& title, const juce::String& text);

    // Opens a document with the system's viewer.
    virtual void openDocument (const juce::File& file);

private:
    juce::Component::SafePointer<juce::Component> owner;
    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace quenrith
