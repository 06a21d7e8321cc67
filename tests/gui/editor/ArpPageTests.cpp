// The arpeggiator page in the editor: its controls and their parameters, the pattern presets,
// and end to end through the processor: an edited pattern and a dropped MIDI file are what the
// arpeggiator plays.
#include "gui/editor/ArpSection.h"
#include "gui/editor/EditorTestSupport.h"
#include "processor/RenderProbe.h"

#include "arp/ArpFiles.h"

using namespace quenrith;

namespace
{
const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

// A pattern preset with a value of every kind away from its default, and a clip.
ArpPreset samplePreset (int mode)
{
    ArpPreset p;
    p.sync = 11;
    p.length = 12;
    p.octaves = 3;
    p.mode = mode;
    for (int k = 0; k < ArpPreset::kNumSteps; ++k)
    {
        auto& s = p.steps[(size_t) k];
        s.octave = k % 5 - 2;
        s.semitone = (k * 7) % 25 - 12;
        s.velocity = (float) ((k * 13) % 128) / 127.0f;
        s.gate = (float) (25 + (k * 11) % 76) / 100.0f;
        s.on = k % 3 != 0;
    }
    p.clip.add ({ 60, true, 100 / 127.0f, 0, 96 });
    p.clip.add ({ 60, false, 0.0f, 40000, 96 });
    p.clip.add ({ 67, true, 1.0f, 96, 96 });
    return p;
}
} // namespace

class ArpPageTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        dataDir = root.getChildFile ("data");
        presets = dataDir.getChildFile ("arp_presets");
        presets.createDirectory();
        pointDataDirTo (dataDir);
    }

    // The editor on the arpeggiator page, over a processor at rest (no load to refresh after).
    ArpSection& openArpPage()
    {
        processor->bottomPage = ZorvaneV2AudioProcessorEditor::kArpPage;
        processor->loadState = ZorvaneV2AudioProcessor::Idle;
        openEditor();
        auto* section = editor->findSection<ArpSection>();
        if (section == nullptr)
            throw std::runtime_error ("no arpeggiator section");
        return *section;
    }

    // Picks a drop-down item as the menu would.
    static void choose (ZorDropdown& box, int id)
    {
        box.menuFinished (id);
        settle();
    }

    static void click (juce::Button& b)
    {
        b.triggerClick();
        settle();
    }

    juce::File dataDir, presets;
};

TEST_F (ArpPageTest, ControlsSitAtTheirLayoutPlacesAndTheModeShowsOneEditor)
{
    auto& arp = openArpPage();
    const auto& page = editor->getLowerPage (ZorvaneV2AudioProcessorEditor::kArpPage);
    for (auto* name : { "active", "randomise", "preset", "mode", "rate", "octave", "length", "pattern", "noteViewer" })
    {
        auto* c = find (juce::String ("arp.") + name);
        ASSERT_NE (c, nullptr) << name;
        EXPECT_EQ (c->getParentComponent(), &page) << name;
        EXPECT_EQ (c->getBounds(), layout::bounds (layout::entry (layout::arp, name))) << name;
    }
    EXPECT_TRUE (showing ("arp.pattern"));
    EXPECT_FALSE (showing ("arp.noteViewer"));

    choose (arp.getModeBox(), ArpSection::kMidiPlayerMode);
    EXPECT_EQ ((int) value (Param::ARPMODE), 6);
    EXPECT_EQ (processor->arp.mode.load(), 6);
    EXPECT_TRUE (showing ("arp.noteViewer"));
    EXPECT_FALSE (showing ("arp.pattern"));

    choose (arp.getModeBox(), 2);
    EXPECT_EQ ((int) value (Param::ARPMODE), 2);
    EXPECT_EQ (arp.getModeBox().getSelectedText(), "PTN - DOWN");
    EXPECT_TRUE (showing ("arp.pattern"));

    // A host moving the mode moves the page with it at the next tick.
    setValue (Param::ARPMODE, 6.0f);
    editor->timerCallback();
    EXPECT_EQ (arp.getModeBox().getSelectedText(), "MIDI PLAYER");
    EXPECT_TRUE (showing ("arp.noteViewer"));
}

TEST_F (ArpPageTest, RateOctaveAndLengthSetTheirParameters)
{
    auto& arp = openArpPage();

    // Rate: dotted, straight and triplet of each value; the id is what ARPSYNC stores.
    const std::pair<int, const char*> rates[] = { { 1, "256d" }, { 2, "256" }, { 14, "16" }, { 15, "16t" }, { 27, "1t" } };
    for (auto [id, text] : rates)
    {
        choose (arp.getRateBox(), id);
        EXPECT_EQ ((int) value (Param::ARPSYNC), id) << text;
        EXPECT_EQ (arp.getRateBox().getSelectedText(), text);
    }

    choose (arp.getOctaveBox(), 3);
    EXPECT_EQ ((int) value (Param::ARPOCT), 3);

    // A dismissed menu changes nothing.
    choose (arp.getOctaveBox(), 0);
    EXPECT_EQ ((int) value (Param::ARPOCT), 3);

    // The length: 0.4 steps a pixel; the pattern and its lane follow at the next tick.
    setValue (Param::ARPLEN, 8.0f);
    guitest::drag (arp.getLengthControl(), { 20, 8 }, { { 20, -12 } });
    EXPECT_EQ ((int) value (Param::ARPLEN), 16);
    editor->timerCallback();
    EXPECT_EQ (arp.getPattern().getLength(), 16);
    EXPECT_EQ (arp.getPattern().getLane().getCount(), 16);
}

// RANDOM makes the first 32 steps a pattern that plays: all on, scale notes, audible accents.
TEST_F (ArpPageTest, RandomiseGivesTheFirst32StepsAPlayablePatternAndLeavesTheRest)
{
    auto& arp = openArpPage();
    auto& pattern = arp.getPattern();
    for (int k = 0; k < 64; ++k)
    {
        auto& c = pattern.getColumn (k);
        c.setOn (k % 2 == 0);
        c.setOctave (2);
        c.setSemitone (12);
        c.setLengthSetting (1.0f);
        pattern.setVelocity (k, 1.0f);
    }

    for (int round = 0; round < 3; ++round)
    {
        click (arp.getRandomiseButton());
    }

    int changed = 0;
    for (int k = 0; k < 64; ++k)
    {
        const auto& c = pattern.getColumn (k);
        EXPECT_EQ (c.isOn(), k < 32 || k % 2 == 0) << k;
        if (k >= 32)
        {
            EXPECT_EQ (c.getOctave(), 2) << k;
            EXPECT_EQ (c.getSemitone(), 12) << k;
            EXPECT_EQ (c.getLengthSetting(), 1.0f) << k;
            EXPECT_EQ (c.getVelocity(), 1.0f) << k;
            continue;
        }
        EXPECT_GE (c.getOctave(), -1);
        EXPECT_LE (c.getOctave(), 1);
        EXPECT_TRUE (juce::Array<int> ({ -12, -5, -2, 0, 3, 5, 7, 10, 12 }).contains (c.getSemitone())) << c.getSemitone();
        EXPECT_GE (c.getLengthSetting(), 1.0f);
        EXPECT_LE (c.getLengthSetting(), lengthSettingFromGate (0.33f) + 1e-5f);
        EXPECT_GE (c.getVelocity(), 70.0f / 127.0f);
        EXPECT_EQ (pattern.getLane().getValue (k), c.getVelocity());
        changed += c.getOctave() != 2 ? 1 : 0;
    }
    EXPECT_EQ (changed, 32);

    // The engine has the randomised steps.
    const auto& steps = processor->arp.getSteps();
    for (int k = 0; k < 64; ++k)
    {
        const auto& c = pattern.getColumn (k);
        EXPECT_EQ (steps[(size_t) k].semitone, c.getSemitone()) << k;
        EXPECT_FLOAT_EQ (steps[(size_t) k].gate, gateFromLengthSetting (c.getLengthSetting())) << k;
        EXPECT_EQ (steps[(size_t) k].stepOn, c.isOn()) << k;
    }
}

TEST_F (ArpPageTest, PresetDropDownListsThePresetFilesInNaturalOrder)
{
    for (auto* name : { "b/Pattern 10.zpa", "Pattern 9.zpa", "Pattern 2.zpa", "not a preset.ZPA", "notes.txt" })
    {
        auto f = presets.getChildFile (name);
        f.getParentDirectory().createDirectory();
        writeArpPreset (f, samplePreset (1));
    }
    auto& arp = openArpPage();

    juce::StringArray shown;
    for (const auto& item : arp.getPresetBox().getItems())
        shown.add (item.isSeparator ? "|" : item.text + "=" + juce::String (item.id));
    EXPECT_EQ (shown, juce::StringArray ({ "Load=1", "Save=2", "|", "---=4", "Pattern 2=5", "Pattern 9=6", "Pattern 10=7" }));
    EXPECT_EQ (arp.getPresetBox().getSelectedText(), "---");
}

TEST_F (ArpPageTest, ChoosingAPresetLoadsItIntoTheControlsAndTheEngine)
{
    const auto file = presets.getChildFile ("sub/Bounce.zpa");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (writeArpPreset (file, samplePreset (1)));
    ArpPreset preset; // as the file holds it
    ASSERT_TRUE (readArpPreset (file, preset));
    auto& arp = openArpPage();
    auto& pattern = arp.getPattern();
    processor->arp.setClip ({ arp_note {} });

    choose (arp.getPresetBox(), ArpSection::kFirstPresetId);

    EXPECT_EQ (arp.getPresetBox().getSelectedText(), "Bounce");
    EXPECT_EQ ((int) value (Param::ARPSYNC), 11);
    EXPECT_EQ ((int) value (Param::ARPLEN), 12);
    EXPECT_EQ ((int) value (Param::ARPOCT), 3);
    EXPECT_EQ ((int) value (Param::ARPMODE), 1);
    EXPECT_EQ (arp.getRateBox().getSelectedText(), "32");
    EXPECT_EQ (arp.getOctaveBox().getSelectedText(), "3");
    EXPECT_EQ (arp.getModeBox().getSelectedText(), "PTN - UP");
    EXPECT_EQ (pattern.getLength(), 12);
    EXPECT_EQ (pattern.getLane().getCount(), 12);

    const auto& steps = processor->arp.getSteps();
    for (int k = 0; k < 64; ++k)
    {
        const auto& s = preset.steps[(size_t) k];
        const auto& c = pattern.getColumn (k);
        EXPECT_EQ (c.getOctave(), s.octave) << k;
        EXPECT_EQ (c.getSemitone(), s.semitone) << k;
        EXPECT_FLOAT_EQ (c.getVelocity(), s.velocity) << k;
        EXPECT_FLOAT_EQ (pattern.getLane().getValue (k), s.velocity) << k;
        EXPECT_EQ (c.isOn(), s.on) << k;
        // The engine plays the gate the file holds.
        EXPECT_NEAR (steps[(size_t) k].gate, s.gate, 1e-6) << k;
        EXPECT_EQ (steps[(size_t) k].stepOn, s.on) << k;
    }
    // A pattern mode: the clip is shown but the engine's is emptied.
    EXPECT_EQ (arp.getNoteViewer().getNotes(), preset.clip);
    EXPECT_TRUE (processor->arp.getClip().isEmpty());

    // Editing the pattern, then dismissing the drop-down's menu, keeps the edit.
    pattern.getColumn (0).setSemitone (5);
    choose (arp.getPresetBox(), 0);
    EXPECT_EQ (pattern.getColumn (0).getSemitone(), 5);

    // A preset of the MIDI player brings its clip to the engine.
    writeArpPreset (file, samplePreset (6));
    choose (arp.getPresetBox(), ArpSection::kFirstPresetId);
    EXPECT_TRUE (showing ("arp.noteViewer"));
    EXPECT_EQ (ConvertNotes (processor->arp.getClip()), preset.clip);
    EXPECT_TRUE (processor->arp.reloadPending.load());

    // A file that went away changes nothing.
    file.deleteFile();
    pattern.getColumn (0).setSemitone (-3);
    choose (arp.getPresetBox(), ArpSection::kFirstPresetId);
    EXPECT_EQ (pattern.getColumn (0).getSemitone(), -3);
    EXPECT_EQ ((int) value (Param::ARPMODE), 6);
}

TEST_F (ArpPageTest, ASavedPatternLoadedBackSavesTheSameBytes)
{
    const auto original = presets.getChildFile ("Original.zpa");
    writeArpPreset (original, samplePreset (6));
    auto& arp = openArpPage();

    // Load through the drop-down's "Load" with the file chooser, then save through "Save".
    dialogs->answers.push_back (original);
    choose (arp.getPresetBox(), ArpSection::kLoadItem);
    ASSERT_EQ (dialogs->requests.size(), 1u);
    EXPECT_EQ (dialogs->requests[0].title, "Load Preset");
    EXPECT_EQ (dialogs->requests[0].start, presets);
    EXPECT_EQ (dialogs->requests[0].patterns, "*.zpa");
    EXPECT_EQ (arp.getPresetBox().getSelectedText(), "---");

    const auto saved = presets.getChildFile ("Saved"); // typed without its extension
    dialogs->answers.push_back (saved);
    choose (arp.getPresetBox(), ArpSection::kSaveItem);
    ASSERT_EQ (dialogs->requests.size(), 2u);
    EXPECT_EQ (dialogs->requests[1].title, "Save Preset");
    EXPECT_EQ (dialogs->requests[1].mode, EditorDialogs::Mode::saveFile);
    EXPECT_EQ (arp.getPresetBox().getSelectedText(), "---");

    const auto savedFile = saved.withFileExtension (".zpa");
    juce::MemoryBlock a, b;
    ASSERT_TRUE (original.loadFileAsData (a));
    ASSERT_TRUE (savedFile.loadFileAsData (b));
    EXPECT_EQ (b.getSize(), 648u + 30u);
    EXPECT_TRUE (a == b);

    // And again from what was saved, through the editor's own operation.
    editor->loadArpPreset (savedFile);
    ASSERT_TRUE (arp.saveArpPreset (presets.getChildFile ("Again.zpa")));
    juce::MemoryBlock c;
    ASSERT_TRUE (presets.getChildFile ("Again.zpa").loadFileAsData (c));
    EXPECT_TRUE (a == c);

    // A cancelled chooser changes nothing and returns to "---".
    choose (arp.getPresetBox(), ArpSection::kLoadItem);
    EXPECT_EQ (arp.getPresetBox().getSelectedText(), "---");
    EXPECT_TRUE (dialogs->messages.isEmpty());
}

TEST_F (ArpPageTest, ASwitchOfTheArpeggiatorReleasesItsNotes)
{
    auto& arp = openArpPage();
    probe::plainSine (*processor);
    OfflineRender render (*processor, probe::kRate, 512, 120.0);
    for (int k = 0; k < 64; ++k)
    {
        arp.getPattern().getColumn (k).setOn (true);
        arp.getPattern().setVelocity (k, 1.0f);
    }
    arp.sendPattern();

    click (arp.getActiveButton());
    EXPECT_EQ (value (Param::ARPACTIVE), 1.0f);
    const auto first = render.render (probe::notes ({ { 60, 0.0, -1 } }), probe::samples (0.03)).audio;
    ASSERT_GT (probe::rmsAt (first, 0.005, 0.03), 0.01); // the first step sounds
    ASSERT_EQ (processor->arp.getNumHeld(), 1);

    click (arp.getActiveButton());
    EXPECT_EQ (value (Param::ARPACTIVE), 0.0f);
    const auto after = render.render ({}, probe::samples (0.5)).audio;
    EXPECT_LT (probe::rmsAt (after, 0.3, 0.5), 1e-5);

    // Back on with the key still down, the arpeggiator takes it again; once it is up, nothing
    // from before is left.
    click (arp.getActiveButton());
    const auto again = render.render ({}, probe::samples (0.03)).audio;
    EXPECT_EQ (processor->arp.getNumHeld(), 1);
    EXPECT_GT (probe::rmsAt (again, 0.005, 0.03), 0.01);
    juce::MidiBuffer release;
    release.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    render.render (release, 512);
    EXPECT_EQ (processor->arp.getNumHeld(), 0);
}

// A new instance's pattern plays: a chord held with the arpeggiator off sounds as a chord;
// switched on, the arpeggiator takes the keys over and plays them one at a time on its steps
// (16ths at 120 bpm, half a step long) instead of falling silent.
TEST_F (ArpPageTest, OnOverAHeldChordPlaysTheInitialPatternOverIt)
{
    auto& arp = openArpPage();
    probe::plainSine (*processor, 5.0f);
    for (int k = 0; k < 16; ++k)
        EXPECT_TRUE (arp.getPattern().getColumn (k).isOn()) << k;

    OfflineRender render (*processor, probe::kRate, 512, 120.0);
    const auto chord = render.render (probe::notes ({ { 60, 0.0, -1 }, { 64, 0.0, -1 }, { 67, 0.0, -1 } }),
                                      probe::samples (0.2)).audio;
    ASSERT_GT (probe::rmsAt (chord, 0.1, 0.2), 0.01);

    click (arp.getActiveButton());
    const auto audio = render.render ({}, probe::samples (1.0)).audio;
    EXPECT_EQ (processor->arp.getNumHeld(), 3);
    int sounding = 0, silentGaps = 0;
    for (int s = 1; s < 8; ++s)
    {
        const double start = 0.125 * s;
        sounding += probe::rmsAt (audio, start + 0.01, start + 0.05) > 0.01 ? 1 : 0;
        silentGaps += probe::rmsAt (audio, start + 0.08, start + 0.12) < 1e-3 ? 1 : 0;
    }
    EXPECT_EQ (sounding, 7);   // every step plays
    EXPECT_EQ (silentGaps, 7); // one note at a time, half a step long
}

//==============================================================================
// End to end: mouse edits on the pattern page are what the processor plays. A4 held, 120 bpm,
// 16th-note steps of 0.125 s, four steps, each gate a quarter of its step:
//   step 0 +7 semitones (E5), step 1 +1 octave (A5), step 2 off, step 3 at half velocity (A4).
TEST_F (ArpPageTest, AnEditedPatternIsWhatTheArpeggiatorPlays)
{
    auto& arp = openArpPage();
    auto& p = *processor;
    probe::plainSine (p, 5.0f);
    probe::setReal (p, Param::VELCURVE, 0.0f);

    click (arp.getActiveButton());
    choose (arp.getModeBox(), 1);
    choose (arp.getRateBox(), 14);
    choose (arp.getOctaveBox(), 1);
    setValue (Param::ARPLEN, 8.0f);
    guitest::drag (arp.getLengthControl(), { 20, 8 }, { { 20, 18 } }); // 10 pixels down: 4 steps
    ASSERT_EQ ((int) value (Param::ARPLEN), 4);
    editor->timerCallback();
    auto& pattern = arp.getPattern();
    ASSERT_EQ (pattern.getLength(), 4);

    for (int k = 0; k < 4; ++k)
    {
        auto& c = pattern.getColumn (k);
        c.setOn (true);
        c.setOctave (0);
        c.setSemitone (0);
        pattern.setVelocity (k, 1.0f);
    }
    auto& c0 = pattern.getColumn (0);
    auto& c1 = pattern.getColumn (1);
    auto& c2 = pattern.getColumn (2);
    const float w = (float) c0.getWidth(), h = (float) c0.getHeight(), row = (float) c0.rowHeight();
    for (int k = 0; k < 4; ++k) // the shortest length: the whole width to the left
        guitest::drag (pattern.getColumn (k), { w - 1, 2.5f * row }, { { -1, 2.5f * row } });
    guitest::drag (c0, { w / 2, h / 2 + 15 }, { { w / 2, h / 2 + 15 - 70 } });
    guitest::click (c1, { w / 2, 1.5f * row });
    c2.mouseDown (guitest::mouseEvent (c2, { w / 2, 10 }, { w / 2, 10 }, false, rightButton));
    c2.mouseUp (guitest::mouseEvent (c2, { w / 2, 10 }, { w / 2, 10 }, false, {}));
    auto& lane = pattern.getLane();
    const float laneX = pattern.getColumn (3).getX() + w / 2;
    lane.mouseDrag (guitest::mouseEvent (lane, { laneX, lane.getHeight() * 0.5f }, { laneX, 10 }, true));
    settle();

    ASSERT_EQ (c0.getSemitone(), 7);
    ASSERT_EQ (c1.getOctave(), 1);
    ASSERT_FALSE (c2.isOn());
    ASSERT_FLOAT_EQ (pattern.getColumn (3).getVelocity(), 0.5f);
    ASSERT_FLOAT_EQ (c0.getLengthSetting(), 4.0f);

    OfflineRender render (p, probe::kRate, 512, 120.0);
    const auto audio = render.render (probe::notes ({ { 69, 0.0, -1 } }), probe::samples (1.0)).audio;

    const double step = 0.125;
    const int expected[] = { 76, 81, -1, 69 };
    double level[4] {};
    for (int s = 0; s < 8; ++s)
    {
        const double start = s * step;
        const int note = expected[s % 4];
        const int from = probe::samples (start - 0.002), to = probe::samples (start + 0.01);
        if (note < 0)
        {
            EXPECT_LT (probe::rmsAt (audio, start + 0.002, start + step - 0.002), 1e-4) << "step " << s;
            continue;
        }
        // On the grid: sound begins within a millisecond of the step's start, after a silent gap.
        const int onsetAt = probe::onset (audio, 0, juce::jmax (0, from), to, 1e-3f);
        EXPECT_NEAR (onsetAt, probe::samples (start), probe::samples (0.001)) << "step " << s;
        EXPECT_NEAR (probe::pitchHz (audio, start + 0.003, start + 0.028), PitchTable::freq ((double) note), 1.0) << "step " << s;
        // The gate: a quarter of the step, then the 5 ms release.
        EXPECT_LT (probe::rmsAt (audio, start + 0.045, start + step - 0.002), 1e-4) << "step " << s;
        level[s % 4] = probe::rmsAt (audio, start + 0.012, start + 0.028);
    }

    // Velocity: as loud as the same notes played from the keyboard at the velocities the steps
    // give (the key's 127 is 100 at curve 0; step 3 halves it to 50).
    probe::Rig keyboard (120.0);
    probe::plainSine (keyboard.processor, 5.0f);
    probe::setReal (keyboard.processor, Param::VELCURVE, 0.0f);
    const auto played = keyboard.play (probe::notes ({ { 76, 0.0, 0.03 }, { 69, 0.5, 0.53, 64 } }), 1.0);
    EXPECT_NEAR (level[0] / probe::rmsAt (played, 0.012, 0.028), 1.0, 0.005);
    EXPECT_NEAR (level[3] / probe::rmsAt (played, 0.512, 0.528), 1.0, 0.005);
    EXPECT_NEAR (level[3] / level[0], 0.25, 0.01); // the voice's level goes with velocity squared
}

// A MIDI file dropped on the note viewer plays in the MIDI player mode: C6 on the first quarter,
// G6 on the second, each an eighth long; at 16th-note speed a quarter of the clip lasts 0.125 s.
TEST_F (ArpPageTest, AMidiFileDroppedOnTheNoteViewerPlaysInTheMidiPlayerMode)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, 84, (juce::uint8) 127), 0);
    track.addEvent (juce::MidiMessage::noteOff (1, 84), 48);
    track.addEvent (juce::MidiMessage::noteOn (1, 91, (juce::uint8) 127), 96);
    track.addEvent (juce::MidiMessage::noteOff (1, 91), 144);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (96);
    midi.addTrack (track);
    const auto file = dataDir.getChildFile ("two notes.mid");
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (midi.writeTo (out));
    }

    auto& arp = openArpPage();
    auto& p = *processor;
    probe::plainSine (p, 5.0f);
    click (arp.getActiveButton());
    choose (arp.getModeBox(), ArpSection::kMidiPlayerMode);
    choose (arp.getRateBox(), 14);

    auto& viewer = arp.getNoteViewer();
    ASSERT_TRUE (viewer.isInterestedInFileDrag ({ file.getFullPathName() }));
    viewer.filesDropped ({ file.getFullPathName() }, 100, 100);
    settle();
    ASSERT_EQ (viewer.getNotes().size(), 4);
    ASSERT_EQ (p.arp.getClip().size(), 4);
    EXPECT_TRUE (viewer.getMidiFile().existsAsFile());
    EXPECT_TRUE (dialogs->messages.isEmpty());

    OfflineRender render (p, probe::kRate, 512, 120.0);
    render.render ({}, 512); // the new clip's restart
    const auto audio = render.render (probe::notes ({ { 60, 0.0, -1 } }), probe::samples (0.5)).audio;
    EXPECT_NEAR (probe::pitchHz (audio, 0.005, 0.06), PitchTable::freq (84.0), 2.0);
    EXPECT_LT (probe::rmsAt (audio, 0.075, 0.12), 1e-4);
    EXPECT_NEAR (probe::pitchHz (audio, 0.13, 0.185), PitchTable::freq (91.0), 2.0);
    viewer.getMidiFile().deleteFile();

    // A file that is no MIDI file: an empty clip and a message; the viewer keeps its file.
    const auto bad = dataDir.getChildFile ("bad.mid");
    bad.replaceWithText ("not midi");
    editor->loadMidiToArp (bad.getFullPathName());
    EXPECT_TRUE (p.arp.getClip().isEmpty());
    EXPECT_TRUE (viewer.getNotes().isEmpty());
    EXPECT_EQ (dialogs->messages.size(), 1);
}
