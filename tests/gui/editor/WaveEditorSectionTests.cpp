// The wave editor page inside the editor: what its messages do to the processor, the oscillators'
// wave views, and end to end that an edited wave is what the oscillator or LFO then plays.
#include "gui/editor/EditorTestSupport.h"

#include "gui/editor/LfoSection.h"
#include "gui/editor/WaveEditorSection.h"
#include "gui/editor/WaveViewSection.h"
#include "host/HostRig.h"
#include "processor/RenderProbe.h"
#include "tests/gui/waveeditor/WaveEditorTestSupport.h"

#include <complex>

using namespace quenrith;

namespace
{
constexpr int kSlot = ZorvaneV2AudioProcessor::kFirstWaveSlot;

class WavePageTest : public EditorTest
{
protected:
    // The editor of a processor that has its sound (Idle: no first refresh replaces what a test
    // set up).
    void open()
    {
        processor->loadState = ZorvaneV2AudioProcessor::Idle;
        openEditor();
        settle();
    }

    WaveEditorSection& section() { return *editor->findSection<WaveEditorSection>(); }
    WaveEditor& waveEditor() { return section().getWaveEditor(); }

    // Oscillator `osc` on, playing its custom wavetable (as choosing "CUSTOM WAVETABLE" does).
    void playCustomWave (int osc)
    {
        processor->oscWaveNames[(size_t) osc] = "CUSTOM WAVETABLE";
        processor->applyOscillatorSource (osc);
        probe::setReal (*processor, oscParam (osc, kOscActive), 1.0f);
    }

    void chooseSource (int source) // 1..6
    {
        waveEditor().getSourceSelector().setSelectedItemIndex (source - 1, true);
        settle();
    }

    static juce::Array<float> asFloats (const juce::Array<double>& wave)
    {
        juce::Array<float> f;
        for (int i = 0; i < 2048; ++i)
            f.add ((float) wave[i]);
        return f;
    }
    static juce::Array<double> asDoubles (const juce::Array<float>& wave)
    {
        juce::Array<double> d;
        for (float v : wave)
            d.add ((double) v);
        return d;
    }

    // Runs the message loop until slot `id` holds the editor's wave (2048 points, single
    // precision), then until every reload it started is done.
    void waitUntilStored (int id)
    {
        const auto expected = asDoubles (asFloats (waveEditor().waveSamples));
        ASSERT_TRUE (guitest::runUntil ([&] { return processor->getWave (id) == expected; }));
        ASSERT_TRUE (section().getLoader().waitUntilIdle (guitest::kHangGuardMs));
    }

    // One held note, rendered at probe's rate.
    juce::AudioBuffer<float> playNote (int note, double seconds, double holdSeconds)
    {
        processor->loadState = ZorvaneV2AudioProcessor::Idle;
        OfflineRender render (*processor, probe::kRate, 512);
        return render.render (probe::notes ({ { note, 0.0, holdSeconds } }), probe::samples (seconds)).audio;
    }
};

// |harmonic k| of one cycle.
double harmonic (const juce::Array<double>& cycle, int k)
{
    std::complex<double> sum;
    for (int i = 0; i < cycle.size(); ++i)
        sum += cycle[i] * std::polar (1.0, -2.0 * M_PI * k * i / cycle.size());
    return std::abs (sum);
}

// The first eight harmonics of what note 48 plays, relative to its fundamental, match the wave's.
void expectSpectrumOf (const juce::AudioBuffer<float>& audio, const juce::Array<double>& wave, const char* what)
{
    const double f0 = PitchTable::freq (48.0);
    const int from = probe::samples (0.3), to = probe::samples (0.9);
    const double played1 = probe::toneAmplitude (audio, 0, from, to, f0);
    const double wave1 = harmonic (wave, 1);
    ASSERT_GT (played1, 0.01) << what;
    for (int k = 2; k <= 8; ++k)
    {
        const double expected = harmonic (wave, k) / wave1;
        const double played = probe::toneAmplitude (audio, 0, from, to, k * f0) / played1;
        EXPECT_NEAR (played, expected, 0.02 + 0.03 * expected) << what << ": harmonic " << k;
    }
}
} // namespace

TEST_F (WavePageTest, TheLowerPageHoldsTheWaveEditorAndTheSourceFollowsWvsrc)
{
    juce::Array<float> lfo2;
    for (int i = 0; i < 2048; ++i)
        lfo2.add ((float) i / 4096.0f);
    processor->setWaveSamples (kSlot + 5, lfo2);
    setValue (Param::WVSRC, 5.0f);

    open();
    EXPECT_EQ (windowBounds (*find ("waveEditor")), juce::Rectangle<int> (1, 317, 777, 249));
    EXPECT_EQ (waveEditor().getSourceSelector().getSelectedText(), "LFO2");
    EXPECT_EQ (waveEditor().waveSamples, asDoubles (lfo2));
    EXPECT_EQ (waveEditor().getCanvas().getPoints(), asDoubles (lfo2));

    // Choosing a source sets WVSRC and shows that slot.
    chooseSource (2);
    EXPECT_EQ (value (Param::WVSRC), 1.0f);
    EXPECT_EQ (waveEditor().waveSamples, processor->getWave (kSlot + 1));

    // After a preset load the refresh shows the slot WVSRC names.
    processor->setParameterSilently (Param::WVSRC, processor->getParam (Param::WVSRC)->convertTo0to1 (5.0f));
    section().refreshFromProcessor();
    EXPECT_EQ (waveEditor().getSourceSelector().getSelectedId(), 6);
    EXPECT_EQ (waveEditor().getCanvas().getPoints(), asDoubles (lfo2));

    // Every entry stores the value the host names with the entry's word.
    const auto& items = waveEditor().getSourceSelector().getItems();
    ASSERT_EQ ((int) items.size(), WaveEditor::kNumSources);
    for (const auto& item : items)
    {
        auto* p = processor->getParam (Param::WVSRC);
        EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (p)->getText (p->convertTo0to1 ((float) (item.id - 1)), 32), item.text);
    }
}

TEST_F (WavePageTest, EveryEditIsStoredIntoTheSlotWhichKeepsItsLength)
{
    open();
    chooseSource (3);

    waveEditor().generateChosen (WaveEditor::genSquare);
    waitUntilStored (kSlot + 2);
    EXPECT_EQ (processor->getWave (kSlot + 2)[1025], -1.0);
    EXPECT_EQ (value (Param::WVSRC), 2.0f);

    // 3000 points: the slot keeps the first 2048; 100 points: the rest of the slot becomes 0.
    const auto file = juce::File::createTempFile (".qew");
    test::writeQewFile (file, juce::Array<double> ({ 0.5, 0.25 }));
    juce::Array<double> longWave;
    longWave.insertMultiple (0, 0.75, 3000);
    waveEditor().waveSamples = longWave;
    waveEditor().loadPresetFile (file);
    waveEditor().generateChosen (0); // a dismissed menu stores the wave again
    settle();
    auto stored = processor->getWave (kSlot + 2);
    ASSERT_EQ (stored.size(), 2048);
    EXPECT_EQ (stored[0], 0.5);
    EXPECT_EQ (stored[2047], 0.75);

    waveEditor().waveSamples = juce::Array<double> ({ 0.5 });
    waveEditor().generateChosen (0);
    settle();
    stored = processor->getWave (kSlot + 2);
    EXPECT_EQ (stored[0], 0.5);
    EXPECT_EQ (stored[1], 0.0);
    file.deleteFile();
}

TEST_F (WavePageTest, AGeneratedOrDrawnWaveForOscillator1IsWhatItPlays)
{
    playCustomWave (0);
    open();
    chooseSource (1);

    // Generated: a saw, harmonics falling as 1 / k.
    waveEditor().generateChosen (WaveEditor::genSaw);
    waitUntilStored (kSlot);
    expectSpectrumOf (playNote (48, 1.0, 0.95), waveEditor().waveSamples, "generated saw");

    // Drawn: a line over the first half from the top to the bottom, the second half flattened.
    auto& canvas = waveEditor().getCanvas();
    canvas.setTool (SampleFormer::drawLine);
    guitest::drag (canvas, { 0.0f, 0.0f }, { { 385.0f, 215.0f } });
    canvas.setTool (SampleFormer::cutFlatten);
    for (float x : { 400.0f, 500.0f, 600.0f, 700.0f })
    {
        canvas.mouseMove (guitest::mouseEvent (canvas, { x, 10.0f }, { x, 10.0f }, false, {}));
        guitest::drag (canvas, { x, 10.0f }, { { x + 1.0f, 10.0f } });
    }
    const auto drawn = canvas.getPoints();
    EXPECT_GT (harmonic (drawn, 2) / harmonic (drawn, 1), 0.3); // not a saw any more
    // The canvas's last "ON_CHANGE" brings the drawing into the wave editor.
    ASSERT_TRUE (guitest::runUntil ([&] { return waveEditor().waveSamples == drawn; }));
    waitUntilStored (kSlot);
    expectSpectrumOf (playNote (48, 1.0, 0.95), drawn, "drawn wave");
}

TEST_F (WavePageTest, AnImportedAudioFileIsWhatTheOscillatorPlays)
{
    playCustomWave (1);
    open();
    chooseSource (2);

    // One cycle over the file's first 2048 frames: harmonics 1 and 3 at 2 : 1.
    const auto file = juce::File::createTempFile (".wav");
    juce::WavAudioFormat wav;
    test::writeAudio (wav, file, 1, 4000, [] (int, int i)
    {
        const double t = 2.0 * M_PI * i / 2048.0;
        return (float) (0.6 * std::sin (t) + 0.3 * std::sin (3.0 * t));
    });
    dialogs->answers.push_back (file);
    waveEditor().generateChosen (WaveEditor::importAudio);
    EXPECT_EQ (dialogs->requests.back().title, "Import Audio File");
    waitUntilStored (kSlot + 1);

    probe::setReal (*processor, oscParam (0, kOscActive), 0.0f);
    const auto audio = playNote (48, 1.0, 0.95);
    expectSpectrumOf (audio, waveEditor().waveSamples, "imported file");
    const double f0 = PitchTable::freq (48.0);
    EXPECT_NEAR (probe::toneAmplitude (audio, 0, probe::samples (0.3), probe::samples (0.9), 3 * f0)
                     / probe::toneAmplitude (audio, 0, probe::samples (0.3), probe::samples (0.9), f0),
                 0.5, 0.02);
    file.deleteFile();
}

TEST_F (WavePageTest, AnOscillatorPlayingAnotherWaveKeepsItUntilItsCustomWaveIsChosen)
{
    probe::setReal (*processor, oscParam (0, kOscActive), 1.0f); // oscillator 1 plays "Sine"
    open();
    chooseSource (1);
    waveEditor().generateChosen (WaveEditor::genSquare);
    waitUntilStored (kSlot);

    const double f0 = PitchTable::freq (48.0);
    auto audio = playNote (48, 1.0, 0.95);
    const auto third = [&] { return probe::toneAmplitude (audio, 0, probe::samples (0.3), probe::samples (0.9), 3 * f0)
                                    / probe::toneAmplitude (audio, 0, probe::samples (0.3), probe::samples (0.9), f0); };
    EXPECT_LT (third(), 0.01);

    // Choosing the custom wavetable loads the stored square.
    playCustomWave (0);
    audio = playNote (48, 1.0, 0.95);
    EXPECT_NEAR (third(), 1.0 / 3.0, 0.02);
}

TEST_F (WavePageTest, AnLfoSlotEditChangesTheLfoShapeInTheSound)
{
    // LFO 1 plays its custom shape at 2 Hz from each note start and opens and closes the amp gain:
    // where it is +1 the gain goes to 0, at 0 it stays.
    probe::plainSine (*processor);
    probe::setReal (*processor, Param::LFO1WAVE, 4.0f);
    probe::setReal (*processor, Param::LFO1SPD, 2.0f / 30.0f);
    probe::setReal (*processor, Param::LFO1VOL, 1.0f);
    probe::setReal (*processor, Param::LFO1RETRIG, 1.0f);
    probe::route (*processor, 0, 2, 160, 1.0f);
    open();
    auto& lfo = editor->findSection<LfoSection>()->getLfo (0);
    lfo.waveform.setSelectedItemIndex (LfoSection::kCustomWave, false);

    const auto halves = [&]
    {
        const auto audio = playNote (60, 0.6, 0.5);
        return probe::rmsAt (audio, 0.3, 0.45) / juce::jmax (1.0e-9, probe::rmsAt (audio, 0.05, 0.2));
    };
    EXPECT_NEAR (halves(), 1.0, 0.05); // the empty slot: no modulation

    chooseSource (5);
    waveEditor().generateChosen (WaveEditor::genSquare); // +1 for the first half cycle
    waitUntilStored (kSlot + 4);
    EXPECT_GT (halves(), 20.0);
    EXPECT_EQ (lfo.view.getSamples()[0], 1.0); // the LFO view shows the new shape at once
    EXPECT_EQ (lfo.view.getSamples()[2047], -1.0);

    waveEditor().generateChosen (WaveEditor::genSilence);
    waitUntilStored (kSlot + 4);
    EXPECT_NEAR (halves(), 1.0, 0.05);
    EXPECT_EQ (lfo.view.getSamples()[0], 0.0);

    // An LFO playing a basic shape keeps it: the edit reaches only its custom wave.
    probe::setReal (*processor, Param::LFO1WAVE, 0.0f); // sine
    waveEditor().generateChosen (WaveEditor::genSquare);
    waitUntilStored (kSlot + 4);
    EXPECT_EQ (processor->oscillators[0].getSourceType(), Oscillator::kBasic);
}

TEST_F (WavePageTest, WaveViewsShowTheOscillatorsAndSendTheirCycleToTheWaveEditor)
{
    probe::setReal (*processor, oscParam (2, kOscActive), 1.0f);
    processor->oscWaveNames[2] = "Square";
    processor->applyOscillatorSource (2);
    open();
    auto& views = *editor->findSection<WaveViewSection>();
    auto& view = views.getView (2);
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (0, 20, 215, 60));
    ASSERT_EQ (view.getSamples().size(), 2048);
    EXPECT_GT (view.getSamples()[500], 0.3);  // a square: high, then low
    EXPECT_LT (view.getSamples()[1500], -0.3);

    // "Send To Wave Editor" stores the shown cycle in the oscillator's slot and chooses its
    // custom wavetable in the wave menu.
    int chosenOsc = -1, chosenItem = 0;
    editor->selectWaveMenuItem = [&] (int osc, int item) { chosenOsc = osc; chosenItem = item; };
    view.showMenu = [] (const juce::PopupMenu&, std::function<void (int)> done) { done (1); };
    view.mouseDown (guitest::mouseEvent (view, { 5.0f, 5.0f }, { 5.0f, 5.0f }, false, juce::ModifierKeys::rightButtonModifier));
    ASSERT_TRUE (guitest::runUntil ([&] { return chosenOsc >= 0; }));
    EXPECT_EQ (chosenOsc, 2);
    EXPECT_EQ (chosenItem, 10010);
    EXPECT_EQ (processor->getWave (kSlot + 2), asDoubles (asFloats (view.getSamples())));

    // The views follow the oscillators while no preset load runs.
    processor->oscWaveNames[2] = "Saw";
    processor->applyOscillatorSource (2);
    editor->getOscTabs().select (2);
    views.idleTick();
    EXPECT_GT (view.getSamples()[10], view.getSamples()[1000] + 0.3); // a saw falls from +1
}

TEST_F (WavePageTest, ReloadsWhileNotesPlayNeitherAllocateNorWaitOnTheAudioThread)
{
    playCustomWave (0);
    probe::setReal (*processor, Param::LFO1WAVE, 4.0f);
    probe::route (*processor, 0, 2, 23, 0.2f); // LFO 1 moves oscillator 1's pitch
    open();

    host::HostRig rig (*processor);
    rig.prepare (48000.0, 256);
    rig.block (256, host::chordAt (0, { 48, 55, 60, 64 }));
    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        while (! stop.load())
            rig.block (256);
    });

    const int generators[] = { WaveEditor::genSaw, WaveEditor::genSquare, WaveEditor::genNoise, WaveEditor::genTriangle };
    for (int round = 0; round < 24; ++round)
    {
        chooseSource (round % 3 == 2 ? 5 : 1);
        waveEditor().generateChosen (generators[round % 4]);
        settle (10);
        if (round % 6 == 5)
            section().getLoader().waitUntilIdle (guitest::kHangGuardMs);
    }
    section().getLoader().waitUntilIdle (guitest::kHangGuardMs);
    stop = true;
    audio.join();

    // The last edit of each source was handed over whole to what plays it.
    EXPECT_EQ (processor->oscillators[2].custom.shareTables()->samples,
               CycleOsc::build (processor->getWave (kSlot), true)->samples);
    EXPECT_EQ (processor->oscillators[0].custom.shareTables()->samples,
               CycleOsc::build (processor->getWave (kSlot + 4), false)->samples);

    rig.stats.expectClean ("wave reloads");
    EXPECT_GT (rig.stats.blocks, 24);
    EXPECT_EQ (rig.stats.allocationsInSmallerBlocks, 0u) << rig.stats.where;
    if (test::ScopedLockWaitCounter::isAvailable())
    {
        EXPECT_EQ (rig.stats.lockWaits, 0u);
    }
}
