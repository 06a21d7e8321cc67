// The editor's commands: the main menu, preset files, the Loaded refresh, the data-directory
// check, and what its controls write into the processor.
#include "gui/editor/EditorTestSupport.h"
#include "processor/FactoryDataSearch.h"
#include "gui/editor/FilterSection.h"
#include "gui/editor/LfoSection.h"
#include "gui/editor/MasterSection.h"
#include "gui/editor/ModulationSection.h"
#include "gui/editor/OscillatorSection.h"

using Editor = ZorvaneV2AudioProcessorEditor;
using namespace quenrith;

namespace
{
// The ticked items of a menu and its sub-menus, by text.
juce::StringArray tickedItems (const juce::PopupMenu& menu)
{
    juce::StringArray ticked;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked && it.getItem().subMenu == nullptr)
            ticked.add (it.getItem().text);
    return ticked;
}

juce::File factoryData()
{
    return juce::File (QUENRITH_FACTORY_DATA_DIR);
}
} // namespace

class EditorCommandTest : public EditorTest
{
protected:
    // A processor that starts with the factory data directory.
    void useFactoryData()
    {
        closeEditor();
        pointDataDirTo (factoryData());
        processor = std::make_unique<ZorvaneV2AudioProcessor>();
    }

    // One timer tick of an editor that does not ask for a data directory.
    void tick()
    {
        editor->skipDataDirectoryCheck();
        editor->timerCallback();
    }

    // Waits for a load the editor started, and lets the timer's Loaded refresh end it.
    void finishLoad()
    {
        ASSERT_TRUE (guitest::runUntil ([this] { return processor->loadState.load() == ZorvaneV2AudioProcessor::Loaded; }));
        tick();
        EXPECT_EQ (processor->loadState.load(), ZorvaneV2AudioProcessor::Idle);
    }
};

TEST_F (EditorCommandTest, VelocityCurveMenuSetsTheCurveAndTicksItsPercentage)
{
    auto& e = openEditor();
    EXPECT_EQ (tickedItems (e.createMainMenu()), juce::StringArray ({ "50%" })); // the default 0.5

    e.mainMenuChosen (3); // "90%"
    EXPECT_FLOAT_EQ (value (Param::VELCURVE), 0.9f);
    EXPECT_EQ (tickedItems (e.createMainMenu()), juce::StringArray ({ "90%" }));

    e.mainMenuChosen (12); // "0%"
    EXPECT_FLOAT_EQ (value (Param::VELCURVE), 0.0f);
    EXPECT_EQ (tickedItems (e.createMainMenu()), juce::StringArray ({ "0%" }));

    // A curve between the steps ticks nothing.
    setValue (Param::VELCURVE, 0.33f);
    EXPECT_TRUE (tickedItems (e.createMainMenu()).isEmpty());
}

TEST_F (EditorCommandTest, LoadedRefreshShowsValuesTheListsHoldAndEmptiesTheOthers)
{
    auto& e = openEditor();
    auto& osc = *e.findSection<quenrith::OscillatorSection>();
    auto& master = *e.findSection<quenrith::MasterSection>();

    setValue (oscParam (1, kUniVoices), 9.0f);
    setValue (Param::VCECNT, 32.0f);
    setValue (oscParam (2, kOscFmType), 5.0f);
    setValue (Param::KEYMDE, 1.0f);
    processor->loadState = ZorvaneV2AudioProcessor::Loaded;
    e.getProgressArea().setVisible (true);
    tick();
    EXPECT_EQ (osc.getOscillator (1).unisonVoices.getSelectedText(), "9");
    EXPECT_EQ (master.getVoiceCount().getSelectedText(), "32");
    EXPECT_EQ (osc.getOscillator (2).fmType.getSelectedText(), "NOISE");
    EXPECT_FALSE (master.getMonoPoly().getToggleState());
    EXPECT_FALSE (master.getVoiceCount().isEnabled());
    EXPECT_FALSE (e.getProgressArea().isVisible());
    EXPECT_EQ (processor->loadState.load(), ZorvaneV2AudioProcessor::Idle);

    // Values no item stands for: nothing selected.
    setValue (oscParam (1, kUniVoices), 5.0f);
    setValue (Param::VCECNT, 12.0f);
    processor->loadState = ZorvaneV2AudioProcessor::Loaded;
    tick();
    EXPECT_EQ (osc.getOscillator (1).unisonVoices.getSelectedId(), 0);
    EXPECT_EQ (osc.getOscillator (1).unisonVoices.getSelectedText(), "");
    EXPECT_EQ (master.getVoiceCount().getSelectedId(), 0);

    // Idle: nothing is refreshed.
    setValue (Param::VCECNT, 4.0f);
    tick();
    EXPECT_EQ (master.getVoiceCount().getSelectedId(), 0);
}

TEST_F (EditorCommandTest, ControlsWriteTheirParameters)
{
    auto& e = openEditor();
    auto& o = e.findSection<quenrith::OscillatorSection>()->getOscillator (3);
    auto& master = *e.findSection<quenrith::MasterSection>();

    struct Case
    {
        ZorDropdown* dropdown;
        int index;     // item chosen (selected id - 1)
        int parameter;
        float expected;
    };
    const Case cases[] = {
        { &o.fmType, 5, oscParam (3, kOscFmType), 5.0f },       // "NOISE" (id 6): the modulator's noise
        { &o.fmMode, 2, oscParam (3, kOscFmMode), 3.0f },       // "OCTAVE", id 3
        { &o.unisonMode, 2, oscParam (3, kUniMode), 2.0f },     // "HYPER", by index
        { &o.unisonVoices, 3, oscParam (3, kUniVoices), 7.0f }, // the fourth item, 7 voices
        { &o.unisonVoices, 5, oscParam (3, kUniVoices), 12.0f },
        { &master.getVoiceCount(), 4, Param::VCECNT, 32.0f },    // the text as a number
    };
    for (const auto& c : cases)
    {
        c.dropdown->setSelectedItemIndex (c.index, true);
        settle();
        EXPECT_FLOAT_EQ (value (c.parameter), c.expected) << c.dropdown->getSelectedText();
    }

    // A menu dismissed while nothing is selected writes nothing.
    const float before = value (oscParam (3, kUniVoices));
    o.unisonVoices.clearSelection();
    o.unisonVoices.menuFinished (0);
    settle();
    EXPECT_FLOAT_EQ (value (oscParam (3, kUniVoices)), before);

    // The filter type: the parameter takes the index, the sketch its curve (index mod 3).
    auto& filter = *e.findSection<quenrith::FilterSection>();
    filter.getTypeBox().setSelectedItemIndex (7, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value (Param::FILTYP), 7.0f);
    EXPECT_EQ (filter.getView().getCurveType(), 1);

    // Switches.
    get<juce::Button> ("osc1.onOff").triggerClick();
    get<juce::Button> ("lfo2.retrig").triggerClick();
    get<juce::Button> ("master.monoPoly").triggerClick();
    settle();
    EXPECT_EQ (value (oscParam (1, kOscActive)), get<juce::Button> ("osc1.onOff").getToggleState() ? 1.0f : 0.0f);
    EXPECT_EQ (value (Param::LFO2RETRIG), 1.0f);
    EXPECT_EQ (value (Param::KEYMDE), 1.0f); // poly (on) switched to mono
    EXPECT_FALSE (master.getVoiceCount().isEnabled());
}

TEST_F (EditorCommandTest, LfoSyncSwitchesTheSpeedToNoteValues)
{
    auto& e = openEditor();
    auto& lfo = e.findSection<quenrith::LfoSection>()->getLfo (1);

    get<juce::Button> ("lfo2.sync").triggerClick();
    settle();
    EXPECT_EQ (value (Param::LFO2SYN), 1.0f);
    EXPECT_TRUE (processor->lfoSynced[1]);
    EXPECT_FALSE (lfo.free.getToggleState());
    lfo.speed->setValue (0.0, juce::dontSendNotification);
    EXPECT_EQ (lfo.speed->getStringBubble(), "1/16");
    lfo.speed->setValue (1.0, juce::dontSendNotification);
    EXPECT_EQ (lfo.speed->getStringBubble(), "4/1");

    get<juce::Button> ("lfo2.free").triggerClick();
    settle();
    EXPECT_EQ (value (Param::LFO2SYN), 0.0f);
    EXPECT_FALSE (processor->lfoSynced[1]);
    // Set again after settling: the controls' refresh timer may have put the knob back to the
    // parameter's value meanwhile.
    lfo.speed->setValue (1.0, juce::dontSendNotification);
    EXPECT_EQ (lfo.speed->getStringBubble(), "30.1 Hz");

    // The waveform list writes its index; the view shows the shape.
    lfo.waveform.setSelectedItemIndex (2, true); // "SAW", falling from +1
    settle();
    EXPECT_EQ (value (Param::LFO2WAVE), 2.0f);
    EXPECT_NEAR (lfo.view.getSamples()[0], 1.0, 1e-3);
}

TEST_F (EditorCommandTest, SoloKeepsOneOscillatorOn)
{
    auto& e = openEditor();
    for (int n = 0; n < 4; ++n)
        setValue (oscParam (n, kOscActive), 1.0f);
    processor->loadState = ZorvaneV2AudioProcessor::Loaded;
    tick();

    e.findSection<quenrith::OscillatorSection>()->tabMenuChosen (2, 1); // "SOLO" on oscillator 3
    for (int n = 0; n < 4; ++n)
    {
        EXPECT_EQ (value (oscParam (n, kOscActive)), n == 2 ? 1.0f : 0.0f) << n;
        EXPECT_EQ (get<juce::Button> ("osc" + juce::String (n) + ".onOff").getToggleState(), n == 2) << n;
    }

    // "INITIALIZE" asks the wave menus' owner for the sine.
    std::pair<int, int> asked { -1, 0 };
    e.selectWaveMenuItem = [&] (int osc, int id) { asked = { osc, id }; };
    e.findSection<quenrith::OscillatorSection>()->tabMenuChosen (1, 2);
    EXPECT_EQ (asked, std::make_pair (1, -5));
}

TEST_F (EditorCommandTest, ModulationRoutingSavesLoadsAndResets)
{
    auto& e = openEditor();
    auto& mod = *e.findSection<quenrith::ModulationSection>();
    const auto file = root.getChildFile ("routing.qenmod");

    // Distinct values in every slot; sources and destinations through their drop-downs.
    for (int k = 0; k < 8; ++k)
    {
        mod.getSlot (k).source.setSelectedItemIndex (k == 7 ? 11 : k, true);      // id 12: "MOD ENV 3"
        mod.getSlot (k).destination.setSelectedItemIndex (20 + 40 * k - 1, true); // id 20 + 40k
        setValue (modRangeParam (k), -0.9f + 0.25f * (float) k);
    }
    settle();
    std::array<float, 24> saved {};
    for (int k = 0; k < 8; ++k)
    {
        saved[(size_t) (3 * k)] = value (modSourceParam (k));
        saved[(size_t) (3 * k + 1)] = value (modRangeParam (k));
        saved[(size_t) (3 * k + 2)] = value (modDestParam (k));
    }
    EXPECT_EQ (saved[3 * 7], 12.0f);
    EXPECT_EQ (saved[3 * 7 + 2], 300.0f);

    dialogs->answers.push_back (file);
    mod.tabMenuChosen (quenrith::ModulationSection::kSave);
    ASSERT_EQ (dialogs->requests.back().title, "Save Modulation Routing");
    EXPECT_EQ (dialogs->requests.back().patterns, "*.qenmod");
    EXPECT_EQ (dialogs->requests.back().mode, quenrith::EditorDialogs::Mode::saveFile);
    EXPECT_EQ (file.getSize(), 96);

    mod.tabMenuChosen (quenrith::ModulationSection::kReset);
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (value (modSourceParam (k)), 1.0f);
        EXPECT_EQ (value (modRangeParam (k)), 0.0f);
        EXPECT_EQ (value (modDestParam (k)), 1.0f);
        EXPECT_EQ (mod.getSlot (k).source.getSelectedText(), "---");
        EXPECT_EQ (mod.getSlot (k).destination.getSelectedText(), "---");
    }

    dialogs->answers.push_back (file);
    mod.tabMenuChosen (quenrith::ModulationSection::kLoad);
    EXPECT_EQ (dialogs->requests.back().title, "Load Modulation Routing");
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (value (modSourceParam (k)), saved[(size_t) (3 * k)]) << k;
        EXPECT_FLOAT_EQ (value (modRangeParam (k)), saved[(size_t) (3 * k + 1)]) << k;
        EXPECT_EQ (value (modDestParam (k)), saved[(size_t) (3 * k + 2)]) << k;
        EXPECT_EQ (mod.getSlot (k).source.getSelectedId(), (int) saved[(size_t) (3 * k)]) << k;
        EXPECT_EQ (mod.getSlot (k).destination.getSelectedId(), (int) saved[(size_t) (3 * k + 2)]) << k;
    }
    EXPECT_EQ (mod.getSlot (7).source.getSelectedText(), "MOD ENV 3");

    // A file that cannot be opened, and a cancelled chooser, change nothing.
    mod.tabMenuChosen (quenrith::ModulationSection::kReset);
    EXPECT_FALSE (mod.loadRouting (root.getChildFile ("missing.qenmod")));
    mod.tabMenuChosen (quenrith::ModulationSection::kLoad);
    EXPECT_EQ (value (modDestParam (3)), 1.0f);
}

TEST_F (EditorCommandTest, LoadPresetLoudRefusesFoldersAndLoadsFilesInTheBackground)
{
    auto& e = openEditor();

    e.loadPresetLoud (root);
    ASSERT_EQ (dialogs->messages.size(), 1);
    EXPECT_TRUE (dialogs->messages[0].contains ("\"" + root.getFileName() + "\" was not loaded: it is a folder"));
    EXPECT_FALSE (e.getProgressArea().isVisible());

    // A preset written by the processor, loaded back over a changed sound.
    setValue (Param::FILCUT, 1234.0f);
    setValue (Param::VCECNT, 16.0f);
    const auto file = root.getChildFile ("Warm Keys.zv2");
    const auto block = processor->putMemoryPreset();
    file.replaceWithData (block.getData(), block.getSize());
    setValue (Param::FILCUT, 9000.0f);
    setValue (Param::VCECNT, 4.0f);
    tick();

    e.loadPresetLoud (file);
    EXPECT_TRUE (e.getProgressArea().isVisible());
    finishLoad();
    EXPECT_NEAR (value (Param::FILCUT), 1234.0f, 0.5f);
    EXPECT_EQ (e.findSection<quenrith::MasterSection>()->getVoiceCount().getSelectedText(), "16");
    EXPECT_EQ (e.getPresetNameShown(), "Warm Keys");
    EXPECT_FALSE (e.getProgressArea().isVisible());
    EXPECT_EQ (processor->loadProgress.load(), 0.0);
    EXPECT_TRUE (processor->lastLoadProblem.isEmpty());
}

// Every preset file that cannot be loaded says so, with its name and the reason, and changes
// nothing: the name shown, the sound and the controls stay those of the sound that plays.
TEST_F (EditorCommandTest, AFailedPresetLoadSaysWhyAndChangesNothing)
{
    auto& e = openEditor();
    // Whatever load the processor started by itself ends first.
    ASSERT_TRUE (guitest::runUntil ([this] { return processor->loadState.load() != ZorvaneV2AudioProcessor::Loading; }));
    tick();
    setValue (Param::FILCUT, 1234.0f);
    const auto good = root.getChildFile ("Warm Keys.zv2");
    const auto block = processor->putMemoryPreset();
    good.replaceWithData (block.getData(), block.getSize());
    e.loadPresetLoud (good);
    finishLoad();
    ASSERT_EQ (e.getPresetNameShown(), "Warm Keys");
    settle(); // the host hears of the load's values first
    const auto nameBefore = processor->presetName;

    juce::MemoryBlock noise (4000);
    juce::Random random (35);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);
    struct Case { const char* name; juce::MemoryBlock bytes; const char* reason; };
    const Case cases[] = {
        { "Noise.zv2", noise, "it is not a preset file" },
        { "Half.zv2", juce::MemoryBlock (block.getData(), block.getSize() / 2), "the file is cut short" },
        { "Empty.zv2", juce::MemoryBlock(), "the file is empty" },
        { "Missing.zv2", juce::MemoryBlock(), "the file does not exist" },
    };
    setValue (oscParam (2, kOscFmType), 5.0f);
    processor->loadState = ZorvaneV2AudioProcessor::Loaded;
    tick();
    auto& fmType = e.findSection<quenrith::OscillatorSection>()->getOscillator (2).fmType;
    ASSERT_EQ (fmType.getSelectedText(), "NOISE");
    const auto shownBefore = e.getPresetNameShown();
    for (const auto& c : cases)
    {
        const auto file = root.getChildFile (c.name);
        if (c.bytes.getSize() > 0)
            file.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        else if (juce::String (c.name) == "Empty.zv2")
            file.create(); // writing no data would delete the file
        dialogs->messages.clear();
        e.loadPresetLoud (file);
        if (e.getProgressArea().isVisible())
            finishLoad();
        ASSERT_EQ (dialogs->messages.size(), 1) << c.name;
        EXPECT_EQ (dialogs->messages[0], "Error loading preset: \"" + juce::String (c.name) + "\" was not loaded: "
                                             + c.reason + ". The sound is unchanged.");
        EXPECT_EQ (e.getPresetNameShown(), shownBefore) << c.name;
        EXPECT_EQ (processor->presetName, nameBefore) << c.name;
        EXPECT_NEAR (value (Param::FILCUT), 1234.0f, 0.5f) << c.name;
        EXPECT_EQ (value (oscParam (2, kOscFmType)), 5.0f) << c.name;
        EXPECT_EQ (fmType.getSelectedText(), "NOISE") << c.name;
        EXPECT_FALSE (e.getProgressArea().isVisible()) << c.name;
    }

    // The next good load is reported as loaded again.
    dialogs->messages.clear();
    e.loadPresetLoud (good);
    finishLoad();
    EXPECT_TRUE (dialogs->messages.isEmpty());
    EXPECT_NEAR (value (Param::FILCUT), 1234.0f, 0.5f);
}

TEST_F (EditorCommandTest, PresetFilesThroughTheHeaderButtons)
{
    useFactoryData();
    auto& e = openEditor();
    const auto file = root.getChildFile ("My Sound.zv2");

    setValue (Param::GLIDE, 0.25f);
    dialogs->answers.push_back (file);
    e.getSaveButton().triggerClick();
    settle();
    ASSERT_EQ (dialogs->requests.size(), 1u);
    EXPECT_EQ (dialogs->requests[0].title, "Save Preset");
    EXPECT_EQ (dialogs->requests[0].patterns, "*.zv2");
    EXPECT_EQ (dialogs->requests[0].start, factoryData().getChildFile ("presets"));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (processor->presetName, "My Sound");
    EXPECT_EQ (e.getPresetNameShown(), "My Sound");

    setValue (Param::GLIDE, 0.75f);
    dialogs->answers.push_back (file);
    e.getLoadButton().triggerClick();
    settle();
    EXPECT_EQ (dialogs->requests[1].title, "Load Preset");
    finishLoad();
    EXPECT_NEAR (value (Param::GLIDE), 0.25f, 1e-6f);

    // "Initialize": the sound a new instance starts with, under the name a new instance shows.
    e.mainMenuChosen (Editor::kMenuInitialize);
    finishLoad();
    ZorvaneV2AudioProcessor fresh;
    ASSERT_TRUE (guitest::runUntil ([&fresh] { return fresh.loadState.load() != ZorvaneV2AudioProcessor::Loading; }));
    EXPECT_EQ (fresh.presetName, "init");
    EXPECT_EQ (processor->presetName, fresh.presetName);
    EXPECT_EQ (e.getPresetNameShown(), fresh.presetName);
    EXPECT_NEAR (value (Param::GLIDE), fresh.paramValue (Param::GLIDE), 1e-6f);
}

TEST_F (EditorCommandTest, InitializeHelpAndAboutWithoutTheirFiles)
{
    auto& e = openEditor();
    e.mainMenuChosen (Editor::kMenuInitialize); // no data directory, nothing built in: nothing changes
    finishLoad();
    EXPECT_FALSE (e.getProgressArea().isVisible());
    EXPECT_TRUE (dialogs->messages.isEmpty());

    // No manual anywhere: the message says which file was looked for, and where.
    e.mainMenuChosen (Editor::kMenuHelp);
    EXPECT_TRUE (dialogs->opened.empty());
    ASSERT_EQ (dialogs->messages.size(), 1);
    EXPECT_TRUE (dialogs->messages[0].contains ("manual.html")) << dialogs->messages[0];
    // An old manual in the application folder still opens.
    appFolder.getChildFile ("KVL Quenrith Manual.pdf").replaceWithText ("%PDF");
    e.mainMenuChosen (Editor::kMenuHelp);
    ASSERT_EQ (dialogs->opened.size(), 1u);
    EXPECT_EQ (dialogs->opened[0].getFileName(), "KVL Quenrith Manual.pdf");

    e.mainMenuChosen (Editor::kMenuAbout);
    EXPECT_TRUE (e.getAboutScreen().isVisible());
    guitest::click (e.getAboutScreen(), { 400.0f, 300.0f });
    EXPECT_FALSE (e.getAboutScreen().isVisible());
}

TEST_F (EditorCommandTest, SettingsShowTheProcessorsQualitiesAndApplyChanges)
{
    auto& e = openEditor();
    processor->romQuality = 2;
    processor->waveQuality = 0;
    e.mainMenuChosen (Editor::kMenuSettings);
    settle();
    EXPECT_TRUE (e.getOptionsPanel().isVisible());
    EXPECT_EQ (e.getOptionsPanel().getRomQuality(), 2);
    EXPECT_EQ (e.getOptionsPanel().getWaveQuality(), 0);

    e.getOptionsPanel().getWaveQualityBox().setSelectedItemIndex (2, juce::sendNotificationSync);
    settle();
    EXPECT_EQ (processor->waveQuality.load(), 2);
    EXPECT_EQ (processor->oscillators[3].interpolation.load(), 2);
    EXPECT_EQ (processor->romQuality.load(), 2);
}

TEST_F (EditorCommandTest, SettingsShowTheBendRangeAndSetItForTheHost)
{
    auto& e = openEditor();
    auto setReal = [this] (int index, float v) { processor->setParameter (index, processor->getParam (index)->convertTo0to1 (v)); };
    setReal (Param::BENDUP, 12.0f);
    setReal (Param::BENDDOWN, 0.0f);
    e.mainMenuChosen (Editor::kMenuSettings);
    settle();
    auto& panel = e.getOptionsPanel();
    EXPECT_EQ (panel.getBendUp(), 12);
    EXPECT_EQ (panel.getBendDown(), 0);
    EXPECT_EQ (panel.getBendUpBox().getText(), "12 st");

    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        int begun = 0, values = 0;
        void parameterValueChanged (int, float) override { ++values; }
        void parameterGestureChanged (int, bool starting) override { begun += starting ? 1 : 0; }
    } host;
    processor->getParam (Param::BENDDOWN)->addListener (&host);
    panel.getBendDownBox().setSelectedItemIndex (5, juce::sendNotificationSync);
    settle();
    processor->getParam (Param::BENDDOWN)->removeListener (&host);
    EXPECT_FLOAT_EQ (processor->paramValue (Param::BENDDOWN), 5.0f);
    EXPECT_FLOAT_EQ (processor->paramValue (Param::BENDUP), 12.0f);
    EXPECT_EQ (host.begun, 1);
    EXPECT_EQ (host.values, 1);

    // A loaded sound's range shows once the editor takes the load in.
    setReal (Param::BENDUP, 3.0f);
    processor->loadState = ZorvaneV2AudioProcessor::Loaded;
    e.skipDataDirectoryCheck();
    e.timerCallback();
    EXPECT_EQ (panel.getBendUp(), 3);
}

TEST_F (EditorCommandTest, DataDirectoryCheckAsksOnceAndImportsInTheBackground)
{
    auto& e = openEditor();
    e.importPauseMs = 0;

    // No data directory: the chooser, behind the wait screen; cancelling hides it for good.
    e.timerCallback();
    ASSERT_EQ (dialogs->requests.size(), 1u);
    // It says what the folder is and where the factory data usually is, and opens there.
    const auto usual = quenrith::usualFactoryDataDir();
    EXPECT_TRUE (dialogs->requests[0].title.startsWith ("Please Select Quenrith Data Directory. It holds the presets"));
    EXPECT_TRUE (dialogs->requests[0].title.contains ("usually installed in " + usual.getFullPathName()));
    if (usual.isDirectory())
        EXPECT_EQ (dialogs->requests[0].start, usual);
    else
        EXPECT_EQ (dialogs->requests[0].start, juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    EXPECT_EQ (dialogs->requests[0].mode, quenrith::EditorDialogs::Mode::directory);
    EXPECT_FALSE (e.getWaitScreen().isVisible());
    e.timerCallback();
    EXPECT_EQ (dialogs->requests.size(), 1u);
    EXPECT_TRUE (e.isDataCheckDone());

    // A folder without "init.zv2": the message, and no pointer left behind.
    auto& second = openEditor();
    second.importPauseMs = 0;
    const auto empty = root.getChildFile ("empty");
    empty.createDirectory();
    dialogs->answers.push_back (empty);
    second.timerCallback();
    EXPECT_TRUE (second.getWaitScreen().isVisible());
    ASSERT_TRUE (guitest::runUntil ([&] { return ! second.getWaitScreen().isVisible(); }));
    EXPECT_EQ (dialogs->messages, juce::StringArray ({ "Init preset not found!: Searched path '"
                                                       + empty.getFullPathName() + "' found no init.zv2 file!" }));
    EXPECT_FALSE (appFolder.getChildFile ("data.zv").exists());

    // The factory folder is accepted: the pointer names it and the lists are rebuilt.
    auto& third = openEditor();
    third.importPauseMs = 0;
    dialogs->answers.push_back (factoryData());
    third.timerCallback();
    ASSERT_TRUE (guitest::runUntil ([&] { return ! third.getWaitScreen().isVisible(); }));
    EXPECT_TRUE (dialogs->messages.isEmpty());
    EXPECT_EQ (appFolder.getChildFile ("data.zv").loadFileAsString(), "DATA_DIR=" + factoryData().getFullPathName());
    EXPECT_GT (processor->getDataList()->size(), 10);

    // With a data directory, a new editor asks nothing; MENU "Choose Data Folder..." asks at any
    // time, and a cancel there changes nothing.
    auto& fourth = openEditor();
    fourth.importPauseMs = 0;
    fourth.timerCallback();
    EXPECT_TRUE (dialogs->requests.empty());
    juce::StringArray items;
    const auto menu = fourth.createMainMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        items.add (it.getItem().text);
    EXPECT_TRUE (items.contains ("Choose Data Folder..."));
    fourth.mainMenuChosen (Editor::kMenuChooseDataFolder);
    ASSERT_EQ (dialogs->requests.size(), 1u);
    EXPECT_EQ (dialogs->requests[0].mode, quenrith::EditorDialogs::Mode::directory);
    EXPECT_FALSE (fourth.getWaitScreen().isVisible());
    EXPECT_EQ (appFolder.getChildFile ("data.zv").loadFileAsString(), "DATA_DIR=" + factoryData().getFullPathName());

    const auto copy = root.getChildFile ("copy");
    ASSERT_TRUE (factoryData().copyDirectoryTo (copy));
    dialogs->answers.push_back (copy);
    fourth.mainMenuChosen (Editor::kMenuChooseDataFolder);
    ASSERT_TRUE (guitest::runUntil ([&] { return ! fourth.getWaitScreen().isVisible(); }));
    EXPECT_TRUE (dialogs->messages.isEmpty());
    EXPECT_EQ (appFolder.getChildFile ("data.zv").loadFileAsString(), "DATA_DIR=" + copy.getFullPathName());

    // MENU > Help opens the data folder's manual.
    fourth.mainMenuChosen (Editor::kMenuHelp);
    ASSERT_EQ (dialogs->opened.size(), 1u);
    EXPECT_EQ (dialogs->opened[0], copy.getChildFile ("manual.html"));
}
