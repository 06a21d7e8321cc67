/*
 * The arpeggiator page: an on/off switch, a randomise button, a preset drop-down, mode, rate and
 * octave drop-downs, a length control, a step pattern and a note viewer. User choices go to
 * processor parameters through setParameterFromUser, and the step pattern goes to processor.arp
 * through sendPattern. tick polls the engine's playback and the parameters. Each shown* field
 * holds the value its drop-down was last set to, so polling moves a box only when the parameter
 * itself has changed. Presets are .zpa files found under the data directory's arp_presets folder.
 * The MIDI player mode swaps the step pattern for the note viewer.
 */
#include "gui/editor/ArpSection.h"

#include "arp/ArpFiles.h"
#include "gui/editor/ListedChoice.h"
#include "gui/editor/OscillatorSection.h"
#include "gui/editor/PluginEditor.h"
#include "gui/editor/TabGroup.h"
#include "gui/look/SkinSet.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

namespace quenrith
{
namespace
{
// Randomising touches only the first 32 columns; any later steps keep their settings.
constexpr int kNumRandomSteps = 32;
// A random pattern that plays: every step on, notes of a minor pentatonic scale within an octave
// either way, an octave shift now and then, accents between 70 and 127, gates of a third to a
// whole step.
constexpr int kRandomSemitones[] = { -12, -5, -2, 0, 0, 0, 3, 5, 7, 7, 10, 12 };
// Repeated entries weight the draw: 0 is four of the six, so most steps stay in the middle octave.
constexpr int kRandomOctaves[] = { -1, 0, 0, 0, 0, 1 };
// In the pattern's 0 to 1 velocity units, 70/127 is about 0.551, so random velocities fall between
// about 0.551 and 1.
constexpr float kRandomVelocityMin = 70.0f / 127.0f;
constexpr float kRandomGateMin = 0.33f;

const layout::Entry& arpEntry (const char* name) { return layout::entry (layout::arp, name); }
} // namespace

// The arpeggiator's lists number their items as the parameters store them (ids from 1).
void ArpSection::addModes (ZorDropdown& d)
{
    // Because the ids equal the stored values, changeListenerCallback can write getSelectedId
    // straight into the parameter.
    ListedChoice (ValueLists::arpModes()).fill (d);
}

void ArpSection::addRates (ZorDropdown& d)
{
    // Per note value its dotted, straight and triplet step: "256d" = 1, "256" = 2, "256t" = 3 ... "1t" = 27.
    ListedChoice (ValueLists::arpRates()).fill (d);
}

//==============================================================================
ArpSection::ArpSection (ZorvaneV2AudioProcessorEditor& owner) : EditorSection (owner)
{
    // Every control is placed on the arpeggiator's lower page, each at its layout entry.
    auto& page = editor.getLowerPage (ZorvaneV2AudioProcessorEditor::kArpPage);

    // The button toggles on click, so buttonClicked reads the state after the click.
    active.setClickingTogglesState (true);
    active.setTooltip ("Arpeggiator on/off");
    active.addListener (this);
    place (page, active, arpEntry ("active"), "arp.active");

    randomise.setTooltip ("Randomise the first 32 steps of the pattern");
    randomise.addListener (this);
    place (page, randomise, arpEntry ("randomise"), "arp.randomise");

    // Built before it is placed, and built again by dataDirectoryChanged.
    buildPresetList();
    presetBox.setTooltip ("Arpeggiator pattern presets");
    presetBox.addChangeListener (this);
    place (page, presetBox, arpEntry ("preset"), "arp.preset");

    addModes (modeBox);
    modeBox.addChangeListener (this);
    place (page, modeBox, arpEntry ("mode"), "arp.mode");

    addRates (rateBox);
    rateBox.addChangeListener (this);
    place (page, rateBox, arpEntry ("rate"), "arp.rate");

    ListedChoice (ValueLists::arpOctaves()).fill (octaveBox);
    octaveBox.addChangeListener (this);
    place (page, octaveBox, arpEntry ("octave"), "arp.octave");

    // The length shows its parameter's own range, whole steps.
    lengthControl.setParameter (processor.getParam (Param::ARPLEN));
    place (page, lengthControl, arpEntry ("length"), "arp.length");

    pattern.addChangeListener (this);
    place (page, pattern, arpEntry ("pattern"), "arp.pattern");

    noteViewer.addActionListener (&editor);
    place (page, noteViewer, arpEntry ("noteViewer"), "arp.noteViewer");
    // Hidden until showModeEditor sees kMidiPlayerMode.
    noteViewer.setVisible (false);

    editor.getMessages().onType ("ArpMidiLoad", [this] (const juce::StringArray& elements) {
        // Only elements with the "filename:" prefix count, in any case; for example
        // "FILENAME:clip.mid" passes "clip.mid", which then fails the absolute-path test in
        // loadMidiToArp.
        for (const auto& e : elements)
            if (e.startsWithIgnoreCase ("filename:"))
                loadMidiToArp (e.substring (juce::String ("filename:").length()));
    });
}

ArpSection::~ArpSection()
{
    // Detaches the listeners on the pattern, the drop-downs and the note viewer, which were
    // attached in the constructor.
    noteViewer.removeActionListener (&editor);
    pattern.removeChangeListener (this);
    for (auto* box : { &presetBox, &modeBox, &rateBox, &octaveBox })
        box->removeChangeListener (this);
}

void ArpSection::applyTheme (const SkinSet& skin)
{
    TabGroup::setButtonImages (active, skin.cell (skin::Id::toggle, 0), skin.cell (skin::Id::toggle, 1));
    for (auto* box : { &presetBox, &modeBox, &rateBox, &octaveBox })
        box->setArrowImage (skin[skin::Id::dropArrow]);
}

//==============================================================================
int ArpSection::wholeValue (int parameterIndex) const
{
    // Truncates toward zero; the stored values are whole numbers, so 3.0 gives 3.
    return (int) processor.paramValue (parameterIndex);
}

void ArpSection::tick()
{
    // Playback for the step highlight and the note viewer's play column.
    const auto position = (juce::int64) processor.arp.position.load();
    const auto patternLength = (juce::int64) processor.arp.patternLength.load();
    const auto stepLength = processor.arp.stepLength.load();
    pattern.setPlayback (position, patternLength);
    // Step index = position / stepLength; for example 1500 / 500 gives step 3. A zero step length
    // or a position of 0 or below gives step 0 and avoids dividing by zero.
    noteViewer.setPlayback (stepLength > 0 && position > 0 ? (int) (position / stepLength) : 0, wholeValue (Param::ARPLEN));

    showPatternLength();

    // A host automating the switch or the drop-downs' parameters.
    const bool on = processor.paramValue (Param::ARPACTIVE) == 1.0f;
    // Set without notification, so buttonClicked does not write the host's value back as a user
    // change.
    if (active.getToggleState() != on)
        active.setToggleState (on, juce::dontSendNotification);
    followParameter (modeBox, Param::ARPMODE, shownMode);
    followParameter (rateBox, Param::ARPSYNC, shownSync);
    followParameter (octaveBox, Param::ARPOCT, shownOctaves);
}

void ArpSection::followParameter (ZorDropdown& box, int parameterIndex, int& shown)
{
    // Only a change of the parameter moves the drop-down: a choice the user just made and whose
    // notification is still on its way is not undone.
    const int value = wholeValue (parameterIndex);
    if (value == shown)
        return;

    shown = value;
    box.clearSelection();
    // Item index = value - 1 because the ids start at 1: a stored mode of 2 selects the second
    // item.
    box.setSelectedItemIndex (value - 1, false);
    // A mode change also decides which editor is visible.
    if (&box == &modeBox)
        showModeEditor (value);
}

void ArpSection::showPatternLength()
{
    const int length = wholeValue (Param::ARPLEN);
    // setLength runs only when the length differs; the lane count is set on every call.
    if (length != pattern.getLength())
        pattern.setLength (length);
    pattern.getLane().setCount (length);
}

void ArpSection::showModeEditor (int mode)
{
    noteViewer.setVisible (mode == kMidiPlayerMode);
    pattern.setVisible (mode != kMidiPlayerMode);
}

void ArpSection::refreshFromProcessor()
{
    active.setToggleState (processor.paramValue (Param::ARPACTIVE) == 1.0f, juce::dontSendNotification);
    // -1 matches no stored value, since the lists start at 1, so all three boxes are selected
    // again.
    shownMode = shownSync = shownOctaves = -1;
    followParameter (modeBox, Param::ARPMODE, shownMode);
    followParameter (rateBox, Param::ARPSYNC, shownSync);
    followParameter (octaveBox, Param::ARPOCT, shownOctaves);
    showPatternLength();
    showStepsFromEngine();
    noteViewer.setNotes (ConvertNotes (processor.arp.getClip()));
}

void ArpSection::showStepsFromEngine()
{
    const auto& steps = processor.arp.getSteps();
    for (int k = 0; k < PatternArp::kNumSteps; ++k)
    {
        const auto& s = steps[(size_t) k];
        auto& column = pattern.getColumn (k);
        column.setOctave (s.octave);
        column.setSemitone (s.semitone);
        // At the resolution of the files, so a refreshed pattern saves as it shows.
        pattern.setVelocity (k, (float) velocityToStored (s.velocity) / 127.0f);
        column.setLengthSetting (lengthSettingFromGate ((float) gateToStored (s.gate) / 100.0f));
        column.setOn (s.stepOn);
    }
}

void ArpSection::dataDirectoryChanged()
{
    buildPresetList();
}

//==============================================================================
void ArpSection::sendPattern()
{
    // The whole pattern goes to the engine on every change, not just the column that changed.
    processor.arp.setNotes (pattern.getNotes());
}

void ArpSection::randomisePattern()
{
    juce::Random random; // seeded randomly
    auto pick = [&random] (const auto& table) { return table[random.nextInt ((int) std::size (table))]; };
    for (int k = 0; k < kNumRandomSteps; ++k)
    {
        auto& column = pattern.getColumn (k);
        column.setOn (true);
        column.setOctave (pick (kRandomOctaves));
        column.setSemitone (pick (kRandomSemitones));
        // Gates run from 0.33 up to just under 1; a draw of 0.5 gives 0.33 + 0.67 × 0.5 = 0.665.
        const float gate = kRandomGateMin + (1.0f - kRandomGateMin) * random.nextFloat();
        column.setLengthSetting (lengthSettingFromGate (gate));
        pattern.setVelocity (k, kRandomVelocityMin + (1.0f - kRandomVelocityMin) * random.nextFloat());
    }
    // The engine receives all the new steps in a single call once the loop is done.
    sendPattern();
}

void ArpSection::setMode (int mode)
{
    setParameterFromUser (processor, Param::ARPMODE, (float) mode);
    // The engine's mode field is set directly, besides the parameter.
    processor.arp.mode = mode;
    // Read back from the parameter rather than copied from mode, so tick compares against the
    // value the parameter actually holds.
    shownMode = wholeValue (Param::ARPMODE);
    showModeEditor (mode);
}

void ArpSection::buttonClicked (juce::Button* b)
{
    if (b == &active)
    {
        // The processor hands held keys over and ends what sounded (a host's switch alike).
        setParameterFromUser (processor, Param::ARPACTIVE, active.getToggleState() ? 1.0f : 0.0f);
    }
    else if (b == &randomise)
    {
        randomisePattern();
    }
}

void ArpSection::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &pattern)
        sendPattern();
    else if (source == &presetBox)
        presetChosen();
    else if (source == &modeBox && modeBox.getSelectedId() > 0)
        setMode (modeBox.getSelectedId());
    else if (source == &rateBox && rateBox.getSelectedId() > 0)
    {
        setParameterFromUser (processor, Param::ARPSYNC, (float) rateBox.getSelectedId());
        // Recorded so the next tick sees no change and leaves the box as the user set it.
        shownSync = wholeValue (Param::ARPSYNC);
    }
    else if (source == &octaveBox && octaveBox.getSelectedId() > 0)
    {
        setParameterFromUser (processor, Param::ARPOCT, (float) octaveBox.getSelectedId());
        shownOctaves = wholeValue (Param::ARPOCT);
    }
}

//==============================================================================
juce::File ArpSection::presetFolder() const
{
    const auto dir = processor.getDataDir();
    // An empty or relative data directory gives no folder; the list then holds only Load, Save and
    // "---".
    if (! juce::File::isAbsolutePath (dir))
        return {};
    return juce::File (dir).getChildFile ("arp_presets");
}

void ArpSection::buildPresetList()
{
    presetFiles.clear();
    const auto folder = presetFolder();
    if (folder.isDirectory())
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*.zpa"))
            if (f.getFileExtension() == ".zpa")
                presetFiles.emplace_back (f.getFileNameWithoutExtension(), f);

    // A natural order puts "p2" before "p10". Being stable, it keeps equal names, such as one name
    // in two sub-folders, in the order they were found.
    std::stable_sort (presetFiles.begin(), presetFiles.end(),
                      [] (const auto& a, const auto& b) { return a.first.compareNatural (b.first) < 0; });

    presetBox.clear();
    // The items get ids counting up from kLoadItem.
    presetBox.addItemList ({ "Load", "Save" }, kLoadItem);
    presetBox.addSeparator();
    presetBox.addItemList ({ "---" }, kNoneItem);
    juce::StringArray names;
    for (const auto& [name, file] : presetFiles)
        names.add (name);
    // Preset i gets the id kFirstPresetId + i, which is the index presetChosen maps back into
    // presetFiles.
    presetBox.addItemList (names, kFirstPresetId);
    showPresetNone();
}

void ArpSection::showPresetNone()
{
    presetBox.setSelectedItemIndex (kNoneItem - 1, false);
}

void ArpSection::presetChosen()
{
    // A dismissed menu leaves the last choice selected: it is not a new command.
    if (presetBox.getLastMenuResult() == 0)
        return;

    // Load and Save first put "---" back, so the box never stays on a command.
    const int id = presetBox.getSelectedId();
    if (id == kLoadItem || id == kSaveItem)
    {
        showPresetNone();
        choosePresetFile (id == kSaveItem);
    }
    else if (id >= kFirstPresetId && id - kFirstPresetId < (int) presetFiles.size())
    {
        // The file the item was found as, in the preset folder or one of its sub-folders.
        if (loadArpPreset (presetFiles[(size_t) (id - kFirstPresetId)].second))
            sendPattern();
    }
}

void ArpSection::choosePresetFile (bool save)
{
    EditorDialogs::Request request;
    request.title = save ? "Save Preset" : "Load Preset";
    request.start = presetFolder();
    request.patterns = "*.zpa";
    request.mode = save ? EditorDialogs::Mode::saveFile : EditorDialogs::Mode::openFile;

    // The callback can come after the page is gone; the SafePointer to presetBox, a member, tells
    // whether this still exists.
    editor.getDialogs().choose (request, [this, save, safe = juce::Component::SafePointer<ZorDropdown> (&presetBox)] (const juce::File& chosen) {
        if (safe == nullptr)
            return;
        // A default File means the dialog was cancelled; then only "---" is shown again.
        if (chosen != juce::File())
        {
            if (save)
            {
                // The drop-down lists ".zpa" files only: a name typed without an extension gets it.
                const auto file = chosen.getFileExtension().isEmpty() ? chosen.withFileExtension (".zpa") : chosen;
                if (! saveArpPreset (file))
                    editor.getDialogs().showMessage ("Save Preset", "The pattern could not be written to \"" + file.getFullPathName() + "\".");
            }
            else if (loadArpPreset (chosen))
            {
                sendPattern();
            }
            else
            {
                editor.getDialogs().showMessage ("Load Preset", "\"" + chosen.getFileName() + "\" could not be read as an arpeggiator pattern.");
            }
        }
        showPresetNone();
    });
}

//==============================================================================
bool ArpSection::loadArpPreset (const juce::File& file)
{
    ArpPreset preset;
    // A file that cannot be read changes nothing and returns false.
    if (! readArpPreset (file, preset))
        return false;

    // 1. The settings, with the drop-downs following (the mode also switches the editor).
    for (auto [index, value] : { std::pair { (int) Param::ARPSYNC, preset.sync }, std::pair { (int) Param::ARPLEN, preset.length },
                                 std::pair { (int) Param::ARPOCT, preset.octaves }, std::pair { (int) Param::ARPMODE, preset.mode } })
        setParameterFromUser (processor, index, (float) value);
    processor.arp.mode = preset.mode;
    // Reset to -1 so all three boxes are selected again; the mode comes last so that
    // showModeEditor follows the preset's mode.
    shownMode = shownSync = shownOctaves = -1;
    followParameter (rateBox, Param::ARPSYNC, shownSync);
    followParameter (octaveBox, Param::ARPOCT, shownOctaves);
    followParameter (modeBox, Param::ARPMODE, shownMode);

    // 2. The pattern length and the lane.
    showPatternLength();

    // 3. The 64 steps.
    for (int k = 0; k < ArpPreset::kNumSteps; ++k)
    {
        const auto& s = preset.steps[(size_t) k];
        auto& column = pattern.getColumn (k);
        column.setOctave (s.octave);
        column.setSemitone (s.semitone);
        pattern.setVelocity (k, s.velocity);
        column.setLengthSetting (lengthSettingFromGate (s.gate));
        column.setOn (s.on);
    }

    // 4. The clip into the note viewer.
    noteViewer.setNotes (preset.clip);
    noteViewer.repaint();
    // Broadcasts a change from the length control, since its parameter was set directly.
    lengthControl.sendChangeMessage();

    // 5. The engine starts over; only a MIDI player preset brings its clip.
    processor.arp.resetPlayback();
    if (preset.mode == kMidiPlayerMode)
    {
        processor.arp.reloadPending = true;
        processor.arp.setClip (ConvertNotes (preset.clip));
    }
    else
    {
        // Every other mode leaves the engine with an empty clip.
        processor.arp.setClip ({});
    }
    return true;
}

bool ArpSection::saveArpPreset (const juce::File& file)
{
    ArpPreset preset;
    preset.sync = wholeValue (Param::ARPSYNC);
    preset.length = wholeValue (Param::ARPLEN);
    preset.octaves = wholeValue (Param::ARPOCT);
    preset.mode = wholeValue (Param::ARPMODE);

    const auto notes = pattern.getNotes();
    for (int k = 0; k < ArpPreset::kNumSteps; ++k)
    {
        // Each step's note is a five-element array, copied in order into the preset step's five
        // fields.
        const auto& v = *notes[k].getArray();
        preset.steps[(size_t) k] = { (int) v[0], (int) v[1], (float) (double) v[2], (float) (double) v[3], (bool) v[4] };
    }
    preset.clip = noteViewer.getNotes();

    return writeArpPreset (file, preset);
}

void ArpSection::loadMidiToArp (const juce::String& path)
{
    // A relative path becomes the default File, which does not open and is reported below.
    const juce::File file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

    // An unreadable file still empties the clip (and keeps the viewer's last file for dragging);
    // the user is told.
    juce::MidiFile check;
    juce::FileInputStream in (file);
    // The file must both open and parse as a MIDI file before readMidiClip is given it.
    const bool readable = in.openedOk() && check.readFrom (in, false);
    const auto clip = readable ? readMidiClip (file) : juce::Array<ArpNote>();

    noteViewer.setNotes (clip);
    // reloadPending is set even for an empty clip, so the engine also takes the clearing.
    processor.arp.reloadPending = true;
    processor.arp.setClip (ConvertNotes (clip));

    if (! readable)
        editor.getDialogs().showMessage ("MIDI Player", "\"" + path + "\" could not be read as a MIDI file.");
}
} // namespace quenrith

//==============================================================================
// The editor's arpeggiator operations.
void ZorvaneV2AudioProcessorEditor::loadArpPreset (const juce::File& file)
{
    // Without an arpeggiator section nothing happens; after a successful load the engine gets the
    // new steps.
    if (auto* arp = findSection<quenrith::ArpSection>())
        if (arp->loadArpPreset (file))
            arp->sendPattern();
}

void ZorvaneV2AudioProcessorEditor::loadMidiToArp (const juce::String& path)
{
    if (auto* arp = findSection<quenrith::ArpSection>())
        arp->loadMidiToArp (path);
}
