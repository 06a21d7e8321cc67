#pragma once

#include <utility>
#include <vector>

#include "arp/editor/ArpEditor.h"
#include "arp/editor/PatternArp.h"
#include "gui/controls/DragNumControl.h"
#include "gui/controls/ZorButton.h"
#include "gui/controls/ZorDropdown.h"
#include "gui/editor/EditorSection.h"

namespace quenrith
{
// Lower page 2, the arpeggiator: its switch, the pattern randomiser, the pattern preset drop-down
// (".zpa" files of the data directory's "arp_presets" folder), mode, rate, octave and length, and
// either the pattern editor or, in the MIDI player mode, the note viewer.
//
// Every pattern edit reaches the engine through Arp::setNotes, which hands it to the audio thread
// without making it wait. Clips (a dropped or browsed MIDI file, a pattern preset of the MIDI
// player) go to the engine through Arp::setClip the same way.
class ArpSection : public EditorSection, private juce::Button::Listener, private juce::ChangeListener
{
public:
    static constexpr int kMidiPlayerMode = 6;
    // Ids of the preset drop-down's fixed items; the preset names follow from kFirstPresetId.
    enum PresetItem : int { kLoadItem = 1, kSaveItem = 2, kNoneItem = 4, kFirstPresetId = 5 };

    explicit ArpSection (ZorvaneV2AudioProcessorEditor&);
    ~ArpSection() override;

    void applyTheme (const SkinSet&) override;
    void tick() override;
    void refreshFromProcessor() override;
    void dataDirectoryChanged() override;

    // Reads a pattern preset into the parameters, drop-downs, pattern editor, note viewer and
    // engine. False, with nothing changed, when it cannot be read. The caller hands the pattern to
    // the engine afterwards (sendPattern).
    bool loadArpPreset (const juce::File& file);
    // Writes the settings, the 64 steps and the shown clip; false when the file cannot be written.
    bool saveArpPreset (const juce::File& file);
    // Reads a Standard MIDI File into the note viewer and the MIDI player's clip.
    void loadMidiToArp (const juce::String& path);

    // Hands the pattern editor's 64 steps to the engine.
    void sendPattern();
    // New random octave, semitone, length and velocity for the first 32 steps.
    void randomisePattern();
    // The mode drop-down's choice: the parameter, the engine and which editor shows.
    void setMode (int mode);

    // The folder of pattern presets, and the presets the drop-down lists (name, file), in order.
    juce::File presetFolder() const;
    const std::vector<std::pair<juce::String, juce::File>>& getPresetFiles() const noexcept { return presetFiles; }

    juce::Button& getActiveButton() noexcept { return active; }
    ZorButton& getRandomiseButton() noexcept { return randomise; }
    ZorDropdown& getPresetBox() noexcept { return presetBox; }
    ZorDropdown& getModeBox() noexcept { return modeBox; }
    ZorDropdown& getRateBox() noexcept { return rateBox; }
    ZorDropdown& getOctaveBox() noexcept { return octaveBox; }
    DragNumControl& getLengthControl() noexcept { return lengthControl; }
    PatternArp& getPattern() noexcept { return pattern; }
    ArpEditor& getNoteViewer() noexcept { return noteViewer; }

    // The drop-downs' lists.
    static void addModes (ZorDropdown&);
    static void addRates (ZorDropdown&);

private:
    juce::ImageButton active { "Arpeggiator on/off" };
    ZorButton randomise { "RANDOM" };
    ZorDropdown presetBox, modeBox, rateBox, octaveBox;
    DragNumControl lengthControl;
    PatternArp pattern;
    ArpEditor noteViewer;

    std::vector<std::pair<juce::String, juce::File>> presetFiles;
    // Parameter values as the drop-downs last followed them.
    int shownMode = -1, shownSync = -1, shownOctaves = -1;

    void buildPresetList();
    void showPresetNone();
    void presetChosen();
    void choosePresetFile (bool save);
    void showPatternLength();
    void showModeEditor (int mode);
    void followParameter (ZorDropdown& box, int parameterIndex, int& shown);
    void showStepsFromEngine();
    int wholeValue (int parameterIndex) const;

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
};
} // namespace quenrith
