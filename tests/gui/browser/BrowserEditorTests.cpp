// The browser and the wave menus inside the editor, on the generated factory data directory:
// what a choice does to the processor, end to end.
#include "arp/ArpFiles.h"
#include "gui/browser/BrowserTestSupport.h"
#include "gui/editor/ArpSection.h"
#include "gui/editor/BrowserSection.h"
#include "gui/editor/EditorTestSupport.h"
#include "gui/editor/WaveMenuSection.h"
#include "processor/AppFolder.h"
#include "processor/OfflineRender.h"
#include "processor/ZorVoice.h"

using namespace quenrith;

namespace
{
// QUENRITH_FACTORY_DATA in the environment overrides the directory built into the tests.
juce::File factoryData()
{
    if (const char* dir = std::getenv ("QUENRITH_FACTORY_DATA"))
        return juce::File (dir);
    return juce::File (QUENRITH_FACTORY_DATA_DIR);
}

// Two seconds of a chord on a freshly prepared processor, with repeatable unison phases.
juce::AudioBuffer<float> renderChord (ZorvaneV2AudioProcessor& p)
{
    // Seeding voice i with i + 1 gives the same unison phases in every processor rendered this
    // way, which the exact comparisons below rely on.
    for (int i = 0; i < p.synth.getNumVoices(); ++i)
        if (auto* v = dynamic_cast<ZorVoice*> (p.synth.getVoice (i)))
            v->setRandomSeed (i + 1);
    // Renders at 48 kHz in blocks of 512 samples.
    OfflineRender render (p, 48000.0, 512);
    juce::MidiBuffer midi;
    // Notes 48, 55 and 64 at velocity 100 start at sample 0 and stop at 48000, one second in. The
    // render runs to 96000 so the release is included.
    for (int note : { 48, 55, 64 })
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, note), 48000);
    }
    return render.render (midi, 96000).audio;
}

// Returns the largest absolute sample difference over the first two channels of a; b must have at
// least as many samples and channels.
float difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float worst = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = juce::jmax (worst, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return worst;
}
} // namespace

class BrowserEditorTest : public EditorTest
{
protected:
    // The data directory is pointed at the factory data before the processor is made, so its data
    // list comes from those files. Without a presets folder the test stops at once and prints the
    // path.
    void SetUp() override
    {
        AppDirFixture::SetUp();
        ASSERT_TRUE (factoryData().getChildFile ("presets").isDirectory()) << factoryData().getFullPathName();
        pointDataDirTo (factoryData());
        processor = std::make_unique<ZorvaneV2AudioProcessor>();
    }

    // Valid only after openEditor, because it dereferences the section found in the current
    // editor.
    BrowserSection& browserSection() { return *editor->findSection<BrowserSection>(); }
    BrowserGUI& browser() { return browserSection().getBrowser(); }
    WaveMenuSection& menus() { return *editor->findSection<WaveMenuSection>(); }

    // Double-clicks the grid's item named `name` (the browser's list must show it).
    void chooseItem (const juce::String& name)
    {
        auto& grid = browser().getItemList();
        for (int i = 0; i < grid.getNumRows(); ++i)
            if (grid.getRow (i)->name == name)
            {
                grid.selectedRow = i;
                grid.actions.sendActionMessage (cList::kMultiListChange);
                settle();
                return;
            }
        FAIL() << "no item " << name;
    }

    // Works like chooseItem but on the category column, with kSingleListChange.
    void chooseCategory (const juce::String& name)
    {
        auto& column = browser().getCategoryList();
        for (int i = 0; i < column.getNumRows(); ++i)
            if (column.getRow (i)->name == name)
            {
                column.selectedRow = i;
                column.actions.sendActionMessage (cList::kSingleListChange);
                settle();
                return;
            }
        FAIL() << "no category " << name;
    }

    // Lets a preset load started by the editor finish, then runs the timer step that takes it in
    // (the tests' editor has its timer stopped).
    void finishLoad()
    {
        // Waits for the background load to reach Loaded. The data directory check is skipped so
        // this timer step only takes in the loaded state, which must leave the processor Idle and
        // the progress area hidden.
        ASSERT_TRUE (guitest::runUntil ([&] { return processor->loadState.load() == ZorvaneV2AudioProcessor::Loaded; }));
        editor->skipDataDirectoryCheck();
        editor->timerCallback();
        EXPECT_EQ (processor->loadState.load(), ZorvaneV2AudioProcessor::Idle);
        EXPECT_FALSE (editor->getProgressArea().isVisible());
    }

    juce::File factoryFile (const char* relative) { return factoryData().getChildFile (relative); }
};

TEST_F (BrowserEditorTest, PopulateDataNumbersFilesByDataListPosition)
{
    openEditor();
    const auto list = processor->getDataList();
    int presets = 0;
    // Counts the .zv2 entries in the processor's data list, which is the number of presets the
    // browser should hold.
    for (int i = 0; i < list->size(); ++i)
        if (juce::File ((*list)[i][0].toString()).getFileExtension() == ".zv2")
            ++presets;
    EXPECT_EQ (browser().presetList.size(), presets);
    EXPECT_FALSE (browser().presetCategories.contains ("presets", true)) << "presets/init.zv2 adds no category";
    EXPECT_TRUE (browser().presetCategories.contains ("Bass"));
    EXPECT_FALSE (browser().midiCategories.contains ("midi", true));

    const auto& entries = browserSection().getMenuEntries();
    ASSERT_FALSE (entries.waves.isEmpty());
    ASSERT_FALSE (entries.samples.isEmpty());
    // Menu ids are 100 plus the position in the data list, so each id leads back to the path of
    // its entry.
    for (const auto* kind : { &entries.waves, &entries.samples })
        for (const auto& e : *kind)
            EXPECT_EQ ((*list)[e.id - 100][0].toString(), e.path) << e.name;
    // Oscillator menu 0 steps through every wave and sample plus one more entry.
    EXPECT_EQ (menus().getMenu (0).getSteppingList().size(), entries.waves.size() + entries.samples.size() + 1);

    // A second editor fills the lists again from scratch, and the wave list keeps one entry per id.
    const auto firstWave = entries.waves.getFirst();
    openEditor();
    EXPECT_EQ (browser().presetList.size(), presets);
    EXPECT_EQ (processor->getWave (firstWave.id), ZorvaneV2AudioProcessor::loadZVW (firstWave.path));
}

TEST_F (BrowserEditorTest, WaveMenuChoicesSetTheOscillatorsSource)
{
    openEditor();
    auto& menu = menus().getMenu (1);
    auto& osc = processor->oscillators[3];

    // Each Shape pairs a popup item with the name expected in oscWaveNames[1] and the basic
    // waveform number. Every choice moves away from the one before it.
    struct Shape
    {
        int popupItem;
        const char* name;
        int waveform;
    };
    for (auto s : { Shape { 3, "saw", 2 }, Shape { 5, "noise", 5 }, Shape { 2, "triangle", 1 }, Shape { 1, "sine", 0 } })
    {
        menu.popupChosen (s.popupItem);
        settle();
        EXPECT_EQ (processor->oscWaveNames[1], s.name);
        EXPECT_EQ (osc.getBasicWave(), s.waveform) << s.name;
        EXPECT_EQ (osc.getSourceType(), (int) Oscillator::kBasic);
    }

    const auto& entries = browserSection().getMenuEntries();
    const auto wave = entries.waves.getFirst();
    // A wave is chosen by its menu id, the id that its position in the data list gives.
    menu.popupChosen (wave.id);
    settle();
    EXPECT_EQ (processor->oscWaveNames[1], juce::File (wave.path).getFileName());
    EXPECT_EQ (osc.getSourceType(), (int) Oscillator::kWavetable);

    // The timer pauses for the instrument and runs again after it (it was running).
    editor->startTimer (ZorvaneV2AudioProcessorEditor::kTimerMs);
    const auto instrument = entries.samples.getFirst();
    menu.popupChosen (instrument.id);
    settle();
    EXPECT_EQ (processor->oscWaveNames[1], juce::File (instrument.path).getFileName());
    EXPECT_EQ (osc.getSourceType(), (int) Oscillator::kSample);
    EXPECT_FALSE (processor->synthSuspended.load());
    EXPECT_TRUE (editor->isTimerRunning());
    editor->stopTimer();

    // The custom wavetable choice also switches the bottom page to the wave editor.
    menu.popupChosen (cMenu::kCustomWavetableId);
    settle();
    EXPECT_EQ (processor->oscWaveNames[1], "CUSTOM WAVETABLE");
    EXPECT_EQ (osc.getSourceType(), (int) Oscillator::kWavetable);
    EXPECT_EQ (processor->bottomPage, ZorvaneV2AudioProcessorEditor::kWaveEditorPage);

    // "Browse..." opens the sound sources for this oscillator.
    menu.popupChosen (cMenu::kBrowseId);
    settle();
    EXPECT_TRUE (browser().isVisible());
    EXPECT_EQ (browser().mode, BrowserGUI::kSoundSourceMode);
    EXPECT_EQ (browser().targetOscillator, 1);

    // A preset load brings the menus to the loaded names without sending anything.
    processor->oscWaveNames[1] = juce::File (wave.path).getFileName();
    processor->loadState = ZorvaneV2AudioProcessor::Loaded;
    editor->timerCallback();
    EXPECT_EQ (menu.getSelectedId(), wave.id);
}

TEST_F (BrowserEditorTest, AWaveChosenInTheBrowserPlaysOnItsOscillator)
{
    openEditor();
    const auto wave = browserSection().getMenuEntries().waves.getFirst();
    const auto waveFile = juce::File (wave.path).getFileName();

    // Only oscillator 3 sounds, playing the sine; a second processor goes the same way.
    ZorvaneV2AudioProcessor direct;
    // Only index 2 is active in both processors, so each render plays that oscillator alone.
    for (auto* p : { processor.get(), &direct })
        for (int k = 0; k < 4; ++k)
            p->setParameter (oscParam (k, kOscActive), k == 2 ? 1.0f : 0.0f);
    const auto sine = renderChord (*processor);
    // The direct processor renders once too, so both processors have the same history before the
    // renders that are compared.
    renderChord (direct);

    // Opening the browser from the Browse entry of menu 2 targets oscillator 2.
    menus().applyMenuChoice (2, cMenu::kBrowseId);
    chooseCategory ("WAVES:" + wave.category);
    chooseItem (wave.name);
    settle();
    EXPECT_FALSE (browser().isVisible());
    EXPECT_EQ (processor->oscWaveNames[2], waveFile);
    EXPECT_EQ (menus().getMenu (2).getDisplayText(), wave.name);
    const auto chosen = renderChord (*processor);

    // The same wave put on the oscillator directly.
    direct.oscWaveNames[2] = waveFile;
    direct.applyOscillatorSource (2);
    const auto expected = renderChord (direct);

    // With the same seeds and the same wave the outputs must match exactly, and they must differ
    // clearly from the sine render.
    EXPECT_EQ (difference (chosen, expected), 0.0f);
    EXPECT_GT (difference (chosen, sine), 0.05f) << "not the sine any more";

    // A wave whose file is gone falls back to the sine.
    const auto copy = root.getChildFile ("gone/Vanished.zvw");
    copy.getParentDirectory().createDirectory();
    juce::File (wave.path).copyFileTo (copy);
    browser().currentSelection = { wave.name, copy.getFullPathName(), "gone", {} };
    copy.deleteFile();
    browser().targetOscillator = 0;
    processor->oscWaveNames[0] = "saw";
    browser().actions.sendActionMessage (BrowserGUI::kLoadOsc);
    settle();
    EXPECT_EQ (processor->oscWaveNames[0], "sine");
}

TEST_F (BrowserEditorTest, APresetChosenInTheBrowserSoundsLikeADirectLoad)
{
    openEditor();
    // The preset name button opens the browser in preset mode.
    editor->getPresetNameButton().triggerClick();
    settle();
    ASSERT_TRUE (browser().isVisible());
    EXPECT_EQ (browser().mode, BrowserGUI::kPresetMode);

    chooseCategory ("Bass");
    chooseItem ("Reese Unison");
    EXPECT_FALSE (browser().isVisible());
    finishLoad();
    EXPECT_EQ (editor->getPresetNameShown(), "Reese Unison");
    const auto viaBrowser = renderChord (*processor);

    ZorvaneV2AudioProcessor direct;
    juce::MemoryBlock block;
    ASSERT_TRUE (factoryFile ("presets/Bass/Reese Unison.zv2").loadFileAsData (block));
    // The file's bytes pass through scramblePresetBlock before memPresetLoad, which is how the
    // direct load is done here.
    ZorvaneV2AudioProcessor::scramblePresetBlock (block.getData(), block.getSize());
    direct.memPresetLoad (block);
    const auto expected = renderChord (direct);
    // A silent preset would let the comparison below pass without testing anything.
    EXPECT_GT (expected.getMagnitude (0, expected.getNumSamples()), 0.01f);
    EXPECT_LT (difference (viaBrowser, expected), 1.0e-6f);

    // The selections outlive the editor: a new one opens the preset list on the same category
    // with the loaded preset highlighted.
    const int categoryRow = browser().getCategoryList().selectedRow;
    openEditor();
    EXPECT_EQ (processor->browserCategorySelections[1], categoryRow);
    editor->getPresetNameButton().triggerClick();
    settle();
    auto& grid = browser().getItemList();
    ASSERT_NE (grid.getRow (grid.selectedRow), nullptr);
    EXPECT_EQ (grid.getRow (grid.selectedRow)->name, "Reese Unison");
    EXPECT_EQ (browser().getCategoryList().getRow (browser().getCategoryList().selectedRow)->name, "Bass");

    // Next loads the following preset of the category; at the last one it stays.
    const int count = grid.getNumRows();
    // Next is pressed once per row, and any load it starts is finished before the next press. One
    // more press, past the last row, must start no load.
    for (int i = 0; i < count; ++i)
    {
        editor->getNextButton().triggerClick();
        settle();
        if (editor->getProgressArea().isVisible())
            finishLoad();
    }
    editor->getNextButton().triggerClick();
    settle();
    EXPECT_FALSE (editor->getProgressArea().isVisible()) << "no load past the last preset";
    EXPECT_EQ (editor->getPresetNameShown(), grid.getRow (count - 1)->name);
    EXPECT_EQ (processor->browserItemSelections[1], count - 1);

    // A folder is no preset.
    editor->loadPresetLoud (factoryFile ("presets/Bass"));
    EXPECT_TRUE (dialogs->messages.contains (
        "Error loading preset: \"Bass\" was not loaded: it is a folder, not a preset file. The sound is unchanged."));
    EXPECT_FALSE (editor->getProgressArea().isVisible());
}

TEST_F (BrowserEditorTest, ATagAddedInTheBrowserIsSavedAndSurvivesARestart)
{
    openEditor();
    // Menu answer 1 is the add entry, and the prompt returns button 1 with "Zyzzyva", so the
    // right-click adds that tag to the clicked preset with no dialog shown.
    browser().showTagMenu = [] (const juce::StringArray&, std::function<void (int)> done) { done (1); };
    browser().askForText = [] (const juce::String&, const juce::String&, const juce::String&,
                               std::function<void (int, const juce::String&)> done) { done (1, "Zyzzyva"); };
    editor->getPresetNameButton().triggerClick();
    settle();
    chooseCategory ("Bass");
    auto& grid = browser().getItemList();
    const auto p = juce::Point<float> (20.0f, 10.0f);
    // A left click selects the first cell; the right-click then acts on that preset.
    guitest::click (grid, p);
    const auto tagged = grid.getRow (grid.selectedRow)->name;
    grid.mouseDown (guitest::mouseEvent (grid, p, p, false, juce::ModifierKeys::rightButtonModifier));
    settle();

    // The tag is written to the preset database file and can be read back from the processor.
    EXPECT_TRUE (getAppFile (kPresetDbFile).loadFileAsString().contains ("Zyzzyva"));
    EXPECT_EQ (processor->getPresetTags (tagged), juce::StringArray ({ "Zyzzyva" }));
    EXPECT_EQ (browser().selectedTags(), juce::StringArray ({ "Zyzzyva" })) << "shown above the grid at once";

    // Searchable at once.
    browser().getSearchBox().setText ("zyzz", true);
    settle();
    EXPECT_EQ (browser().getItemList().getNumRows(), 1);

    // A whole category, and "All".
    editor->actionListenerCallback (juce::JSON::toString (juce::var (juce::Array<juce::var> { "Type:addTags", "lowend", "List:Parent", "Bass" }), false));
    EXPECT_TRUE (processor->getPresetTags ("Acid Squelch").contains ("lowend"));
    EXPECT_FALSE (processor->getPresetTags ("Bell Pluck").contains ("lowend"));

    closeEditor();
    // A fresh processor reads the tags back from the file, in the order they were added.
    processor = std::make_unique<ZorvaneV2AudioProcessor>();
    EXPECT_EQ (processor->getPresetTags (tagged), juce::StringArray ({ "Zyzzyva", "lowend" }));
    openEditor();
    for (const auto& item : browser().presetList)
    {
        if (item.name == tagged)
        {
            EXPECT_TRUE (item.tags.contains ("Zyzzyva"));
        }
    }
}

TEST_F (BrowserEditorTest, BrowserToggleOpensTheMidiClipsOverTheOptionsPanel)
{
    openEditor();
    // The options panel is shown first so the test can check that the browser hides it.
    editor->getOptionsPanel().setVisible (true);
    editor->getBrowseButton().triggerClick();
    settle();
    EXPECT_TRUE (browser().isVisible());
    EXPECT_FALSE (editor->getOptionsPanel().isVisible());
    EXPECT_EQ (browser().mode, BrowserGUI::kMidiMode);
    EXPECT_TRUE (browser().getItemList().externalDragEnabled);
    // A timer step sets the browse button's toggle to match the browser's visibility.
    editor->timerCallback();
    EXPECT_TRUE (editor->getBrowseButton().getToggleState());
    editor->getBrowseButton().triggerClick();
    settle();
    EXPECT_FALSE (browser().isVisible());
}

// A clip chosen in the browser's MIDI list becomes the arpeggiator's clip and the note viewer's
// notes; the mode stays as it was, so the clip plays once the MIDI player is chosen.
TEST_F (BrowserEditorTest, AMidiClipChosenInTheBrowserGoesToTheArpeggiator)
{
    const auto clipFile = factoryFile ("midi/Bass Groove.mid");
    const auto expected = readMidiClip (clipFile);
    ASSERT_FALSE (expected.isEmpty());

    openEditor();
    // Choosing a clip must leave the arpeggiator mode unchanged.
    const auto modeBefore = processor->paramValue (Param::ARPMODE);
    editor->getBrowseButton().triggerClick();
    settle();
    ASSERT_EQ (browser().mode, BrowserGUI::kMidiMode);
    chooseItem ("Bass Groove");

    // The clip is stored in the processor with a reload pending and shown in the note viewer.
    EXPECT_EQ (ConvertNotes (processor->arp.getClip()), expected);
    EXPECT_TRUE (processor->arp.reloadPending.load());
    EXPECT_EQ (editor->findSection<ArpSection>()->getNoteViewer().getNotes(), expected);
    EXPECT_EQ (processor->paramValue (Param::ARPMODE), modeBefore);
}
