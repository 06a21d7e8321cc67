#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

#include "gui/controls/ZorDropdown.h"
#include "gui/waveeditor/SampleFormer.h"

namespace quenrith
{
class SkinSet;
}

// The wave editor page: picks one of the six editable wave slots (the custom wavetables of the
// four oscillators, the custom shapes of the two LFOs), shows it on the drawing canvas and changes
// it with the canvas's tools, seven generators, whole-wave edits, sub-waveforms written into an
// eighth of the wave, ".qew" wave files and the start of an audio file.
//
// It never touches the processor: the main editor listens to its action messages and does the
// storing.
//   "WAVE_EDIT_ON_SOURCE_CHANGE"  the source selector changed; the editor fills waveSamples with
//                                 the slot's wave and shows it (setSamples on the canvas)
//   "WAVE_EDIT_ON_CHANGE"         after every generate or edit menu (also a dismissed one), an
//                                 applied sub-waveform and every change on the canvas; the editor
//                                 stores waveSamples into the slot and reloads what plays it
//   "WAVE_EDIT_SHOW_CLICK_MENU"   the sub-waveform menu closed without a change (ignored)
// Every change goes through waveSamples and the canvas: generators, edits and files write
// waveSamples and then the canvas; drawing and sub-waveforms the canvas and then waveSamples.
class WaveEditor : public juce::Component,
                   private juce::Button::Listener,
                   private juce::ActionListener,
                   public juce::ActionBroadcaster,
                   private juce::ChangeListener
{
public:
    static constexpr juce::uint32 kTextColour = 0xFF46AFFF;
    static constexpr int kNumTools = 6;
    static constexpr int kNumSources = 6;
    static constexpr int kNoiseSeed = 495;

    // Generate menu ids.
    enum GenerateId : int
    {
        genSine = 1,
        genSaw,
        genSquare,
        genTriangle,
        genNoise,
        genAnalogSaw,
        genSilence,
        presetLoad,
        presetSave,
        importAudio
    };
    enum EditId : int
    {
        editInverse = 1,
        editReverse
    };

    // What the wave editor asks of the user: menus, file choosers and message boxes, all
    // asynchronous. The default shows JUCE's own; the editor plugs in its dialogs and tests answer
    // at once.
    class Dialogs
    {
    public:
        virtual ~Dialogs() = default;
        // Shows `menu` at `target`, or at the mouse when it is null; `done` receives the chosen id
        // (0 when dismissed).
        virtual void showMenu (const juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> done);
        // A file chooser starting in the current working directory; `done` receives the chosen
        // file, or File() when cancelled. Saving warns before overwriting.
        virtual void chooseFile (const juce::String& title, const juce::String& patterns, bool forSaving,
                                 std::function<void (const juce::File&)> done);
        virtual void showMessage (const juce::String& title, const juce::String& text);

    private:
        std::unique_ptr<juce::FileChooser> chooser;
    };

    WaveEditor();
    ~WaveEditor() override;

    // Not owned; must outlive the wave editor or be replaced first. Null restores the default.
    void setDialogs (Dialogs* d) noexcept { dialogs = d != nullptr ? d : &systemDialogs; }

    // The edited wave (the main editor reads and writes it directly).
    juce::Array<double> waveSamples;

    SampleFormer& getCanvas() noexcept { return canvas; }
    ZorDropdown& getSourceSelector() noexcept { return sourceSelector; }
    juce::Button& getGenerateButton() noexcept { return generateButton; }
    juce::Button& getEditButton() noexcept { return editButton; }
    juce::ImageButton& getToolButton (int index) { return *toolButtons[(size_t) index]; }
    static const char* toolTip (int index);

    // The menus as the buttons and the canvas show them.
    const juce::PopupMenu& getGenerateMenu() const noexcept { return generateMenu; }
    const juce::PopupMenu& getEditMenu() const noexcept { return editMenu; }
    const juce::PopupMenu& getSubWaveMenu() const noexcept { return subWaveMenu; }

    // The tool pictures of a theme.
    void applySkin (const quenrith::SkinSet& skin);

    // What each menu's result does (the buttons and the canvas's right click end here).
    void generateChosen (int id);
    void editChosen (int id);
    // Writes sub-waveform `id` (1..16) into segment `segment` of the canvas; false, and nothing
    // changed, when no sub-waveform was chosen or the segment is -1.
    bool applySubWaveform (int id, int segment);

    // The file steps of the generate menu, for a chosen file. Load and import change nothing and
    // say so in a message box when the file cannot be read.
    void loadPresetFile (const juce::File& file);
    void savePresetFile (const juce::File& file);
    void importAudioFile (const juce::File& file);

    void resized() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    SampleFormer canvas;
    ZorDropdown sourceSelector;
    juce::Label generateLabel { "Generate", "Generate" }, editLabel { "Edit", "Edit" };
    juce::ImageButton generateButton { "Generate" }, editButton { "Edit" };
    std::array<std::unique_ptr<juce::ImageButton>, kNumTools> toolButtons;
    juce::PopupMenu generateMenu, presetMenu, editMenu, subWaveMenu;

    Dialogs systemDialogs;
    Dialogs* dialogs = &systemDialogs;

    void buildMenus();
    void chooseFileFor (const juce::String& title, const juce::String& patterns, bool forSaving,
                        void (WaveEditor::*step) (const juce::File&));
    void useParentLook();
    void showCanvasWave();
    void sendChange() { sendActionMessage ("WAVE_EDIT_ON_CHANGE"); }
    void buttonClicked (juce::Button*) override;
    void actionListenerCallback (const juce::String& message) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveEditor)
};
