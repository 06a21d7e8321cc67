/*
 * Exercises the processor as a host sees it: fixed answers about name, buses, programs and MIDI,
 * the note-frequency table, and how setPolyMode and the VCECNT and KEYMDE parameters resize the
 * synth's voice set. The swap test renders on its own thread while setPolyMode runs, so the
 * calling side and the audio side meet during the swap. The state tests feed getStateInformation
 * and setStateInformation empty, random and real blocks. The last test checks that a null
 * editorFactory yields JUCE's generic editor.
 */
#include <gtest/gtest.h>

#include "processor/OfflineRender.h"
#include "processor/PluginProcessor.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace quenrith;

TEST (Lifecycle, HostAnswers)
{
    ZorvaneV2AudioProcessor p;
    EXPECT_EQ (p.getName(), "Quenrith");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), juce::String ("Quenrith")); // hosts list the one program by name
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    // A fresh processor starts with eight voices sharing one sound.
    EXPECT_EQ (p.synth.getNumVoices(), 8);
    EXPECT_EQ (p.synth.getNumSounds(), 1);
}

TEST (Lifecycle, NoteTables)
{
    ZorvaneV2AudioProcessor p;
    // Key 69 is A at 440 Hz; key 57, twelve keys lower, is one octave down at exactly half, 220
    // Hz.
    EXPECT_NEAR (p.noteFrequencies[69], 440.0, 1e-9);
    EXPECT_NEAR (p.noteFrequencies[57], 220.0, 1e-9);
}

TEST (PolyMode, MonoAlwaysGivesTwoVoicesAndZeroGivesNone)
{
    ZorvaneV2AudioProcessor p;
    // Mono mode ignores the requested 9 and builds two voices, with keyboard mode 1.
    EXPECT_TRUE (p.setPolyMode (true, 9));
    EXPECT_EQ (p.synth.getNumVoices(), 2);
    EXPECT_EQ (p.synth.getKeyboardMode(), 1);

    // Polyphonic with a count of 0 leaves the synth with no voices at all.
    EXPECT_TRUE (p.setPolyMode (false, 0));
    EXPECT_EQ (p.synth.getNumVoices(), 0);
    EXPECT_EQ (p.synth.getKeyboardMode(), 0);

    // The parameters reach it the same way.
    p.setParameter (Param::VCECNT, normalise (parameterTable()[Param::VCECNT], 5.0f));
    EXPECT_EQ (p.synth.getNumVoices(), 5);
    // A normalised 1.0 on KEYMDE selects mono; going back to 0.0 restores the five voices set
    // through VCECNT, so the count survives the mono detour.
    p.setParameter (Param::KEYMDE, 1.0f);
    EXPECT_EQ (p.synth.getNumVoices(), 2);
    p.setParameter (Param::KEYMDE, 0.0f);
    EXPECT_EQ (p.synth.getNumVoices(), 5);
}

TEST (PolyMode, IsVoicesHaltedWithIdleVoicesChangesNothing)
{
    ZorvaneV2AudioProcessor p;
    // With nothing sounding the processor already reports halted, and asking must not set
    // haltRequest on any voice.
    EXPECT_TRUE (p.isVoicesHalted());
    for (int i = 0; i < p.synth.getNumVoices(); ++i)
        EXPECT_FALSE (dynamic_cast<ZorVoiceBase*> (p.synth.getVoice (i))->haltRequest.load());
}

// A layout change swaps the whole voice set at once, with audio running or not: it never waits
// for voices to fall silent, halts every voice (there may be far more than eight) and drops no
// note event sent after it.
TEST (PolyMode, SwapsEveryVoiceAtOnceWithOrWithoutAudio)
{
    for (const bool audioRuns : { false, true })
    {
        ZorvaneV2AudioProcessor p;
        p.loadState = ZorvaneV2AudioProcessor::Idle;
        ASSERT_TRUE (p.setPolyMode (false, 16));
        OfflineRender render (p, 44100.0, 64);
        // Twelve held notes on a 16-voice set, more than the eight of the default layout.
        for (int n = 0; n < 12; ++n)
            p.synth.noteOn (1, 48 + n, 1.0f);
        render.render ({}, 64);

        std::atomic<bool> done { false };
        // Without audio the thread exits at once, so nothing ends the held voices during the swap.
        std::thread audio ([&] {
            while (audioRuns && ! done)
                render.render ({}, 64);
        });
        const auto t0 = std::chrono::steady_clock::now();
        const bool replaced = p.setPolyMode (false, 4);
        const auto ms = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - t0).count();
        // Stops the render loop only after setPolyMode has returned, so audio runs through the
        // whole swap.
        done = true;
        audio.join();
        // Without audio nothing would end the voices: a swap that waited for them would not return.
        std::printf ("voice swap %s audio: %.1f ms\n", audioRuns ? "with" : "without", ms);

        EXPECT_TRUE (replaced);
        ASSERT_EQ (p.synth.getNumVoices(), 4);
        // The four new voices start silent: none of the twelve held notes carries over.
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE (p.synth.getVoice (i)->isVoiceActive());

        p.synth.noteOn (1, 60, 1.0f);
        EXPECT_TRUE (p.synth.getVoice (0)->isVoiceActive()) << "a note after the swap plays";
    }
}

TEST (State, AcceptsEmptyAndGarbageBlocks)
{
    ZorvaneV2AudioProcessor p;
    juce::MemoryBlock state;
    p.getStateInformation (state);
    EXPECT_GT (state.getSize(), 0u);

    p.setStateInformation (nullptr, 0);
    p.setStateInformation (state.getData(), 0);

    juce::Random rng (42);
    for (int trial = 0; trial < 50; ++trial)
    {
        // Sizes from 0 to 3999 bytes of seeded random data, the same on every run.
        juce::MemoryBlock junk ((size_t) rng.nextInt (4000));
        rng.fillBitsRandomly (junk.getData(), junk.getSize());
        p.setStateInformation (junk.getData(), (int) junk.getSize());
    }

    // After all the junk the processor still writes a non-empty state.
    juce::MemoryBlock again;
    p.getStateInformation (again);
    EXPECT_GT (again.getSize(), 0u);
}

TEST (State, RoundTripsParametersOnAFreshProcessor)
{
    ZorvaneV2AudioProcessor a;
    a.setParameter (Param::FILCUT, 0.3f);
    a.setParameter (oscParam (2, kOscVol), 0.25f);
    juce::MemoryBlock state;
    a.getStateInformation (state);

    ZorvaneV2AudioProcessor b;
    // The block from a restores both changed values, and every other parameter at its default, on
    // a fresh b.
    b.setStateInformation (state.getData(), (int) state.getSize());
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_FLOAT_EQ (b.normalisedValue (i), a.normalisedValue (i)) << parameterTable()[(size_t) i].name;
}

// The engine does not link the editor: without a registered factory hosts get the generic one.
TEST (Lifecycle, EngineWithoutTheGuiLibraryOpensTheGenericEditor)
{
    ASSERT_EQ (ZorvaneV2AudioProcessor::editorFactory, nullptr);
    ZorvaneV2AudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_NE (dynamic_cast<juce::GenericAudioProcessorEditor*> (editor.get()), nullptr);
}
