#pragma once

#include "gui/browser/BrowserData.h"
#include "gui/browser/BrowserGUI.h"
#include "gui/editor/EditorSection.h"

namespace quenrith
{
// The preset browser overlay and the lists it shows: the editor's populateData and updatePresets,
// the header buttons that open it (preset name, previous/next, the browser toggle) and the
// messages it sends ("LOAD_PRESET", "PLAY_MIDI", "CHANGE_LIST", tag edits). The wave menus' own
// section handles "LOAD_OSC" and the menus' "Browse...".
class BrowserSection : public EditorSection, private juce::Button::Listener
{
public:
    explicit BrowserSection (ZorvaneV2AudioProcessorEditor&);
    ~BrowserSection() override;

    BrowserGUI& getBrowser() noexcept { return browser; }

    // The wave menus' entries (".zvw" and ".zi2" files in data-list order).
    const browserdata::MenuEntries& getMenuEntries() const noexcept { return menuEntries; }

    // Fills the browser's lists, their categories and the menu entries from the data list; nothing
    // when the list is empty.
    void populateData();
    // Rebuilds the data list and the browser's preset list.
    void updatePresets();

    // Shows the browser in a mode: its remembered filter and selections come back.
    void show (int mode);
    // The sound sources, for oscillator k's wave menu.
    void showForOscillator (int k);

    // What the preset name button and previous/next do.
    void openPresets();
    void stepPreset (int delta);

    // Stops every note and lets the pedals go, as the sound is about to be replaced; never waits
    // for the voices.
    static void haltVoices (ZorvaneV2AudioProcessor&);

    void constructionFinished() override;
    void applyTheme (const SkinSet&) override;
    void tick() override;
    void refreshFromProcessor() override;
    void dataDirectoryChanged() override;
    void presetListChanged() override;

private:
    BrowserGUI browser;
    browserdata::MenuEntries menuEntries;

    void buttonClicked (juce::Button*) override;
    void fillPresetList();
    void restoreSelectionsFromProcessor();
    void loadPreset();
    void playMidi();
    void editTags (const juce::StringArray& elements, bool add);
    void refreshPresetTags();
};
} // namespace quenrith
