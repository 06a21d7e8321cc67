// The processor as a DAW drives it: state round trips, every block size and sample rate,
// re-preparation, bypass, automation, MIDI floods, damaged state, preset switching, locales.
#include "host/HostRig.h"

#include <clocale>

using namespace quenrith;
using namespace quenrith::host;

namespace
{
// Draws a uniform position in [0, 1) for each parameter in index order; with includeVoiceLayout
// false, VCECNT and KEYMDE keep their values and use no draw, so the same seed gives a different
// set of values in the two modes.
void randomiseParameters (ZorvaneV2AudioProcessor& p, std::mt19937& rng, bool includeVoiceLayout)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (int i = 0; i < kNumParameters; ++i)
        if (includeVoiceLayout || (i != Param::VCECNT && i != Param::KEYMDE))
            p.setParameter (i, unit (rng));
}

// Returns the bytes getStateInformation writes, so tests can compare two states byte for byte.
juce::MemoryBlock stateOf (ZorvaneV2AudioProcessor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation (b);
    return b;
}
} // namespace

TEST_F (HostTest, StateRoundTripOnAFreshInstanceReproducesEveryParameterAndTheNextState)
{
    auto a = makeProcessor();
    std::mt19937 rng (1234);
    randomiseParameters (*a, rng, true);
    // Taken after randomising, with VCECNT and KEYMDE included, so the voice layout is part of the
    // round trip too.
    const auto saved = stateOf (*a);

    auto b = makeProcessor();
    b->setStateInformation (saved.getData(), (int) saved.getSize());
    // The framework keeps real values: a position comes back within float rounding.
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_NEAR (b->normalisedValue (i), a->normalisedValue (i), 1.0e-6f) << a->getParam (i)->getName (64);

    // Loaded once, a state is a fixed point: the next instance writes the very same bytes.
    const auto next = stateOf (*b);
    // Only the size is compared with the first save; the byte-for-byte check is against what b
    // wrote, once that state has been through one more load.
    EXPECT_EQ (next.getSize(), saved.getSize());
    auto c = makeProcessor();
    c->setStateInformation (next.getData(), (int) next.getSize());
    // A third instance loaded from b's bytes must write them back unchanged; any field that drifts
    // on each load shows up here.
    EXPECT_EQ (stateOf (*c), next);
}

TEST_F (HostTest, EveryBlockSizeAndSampleRateGivesCleanOutput)
{
    // For -1, each block's size is drawn from 1 to 1024 with a generator seeded 7, so every rate
    // sees the same sequence of sizes.
    const std::vector<int> sizes { 1, 7, 64, 512, 4096, -1 }; // -1: a different size every block
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (int size : sizes)
        {
            auto p = makeProcessor();
            makeBusySound (*p);
            HostRig rig (*p);
            // With -1 the host announces 1024, the largest size the draw can give.
            rig.prepare (rate, size > 0 ? size : 1024);
            std::mt19937 rng (7);
            // The distribution is rebuilt on each call, but the generator is captured by
            // reference, so the draws go on from one block to the next.
            auto blockSize = [&] (int) { return size > 0 ? size : std::uniform_int_distribution<int> (1, 1024) (rng); };
            // `start` is the sample count inside this run call, which restarts at 0; the chord
            // therefore lands only in the first block. At 22050 Hz, 0.15 s is 3307 samples, and
            // with size 4096 run clips that block to 3307.
            rig.run (0.15, blockSize, [] (juce::int64 start, int) { return start == 0 ? chordAt (0, { 48, 60, 64, 67 }) : juce::MidiBuffer(); });
            // stats.peak only grows, so it is read before the note-off stretch to show that the
            // chord sounded.
            const auto sounding = rig.stats.peak;
            // This second run also starts at 0, so its first block carries the note-offs.
            rig.run (0.05, blockSize, [] (juce::int64 start, int) { return start == 0 ? chordAt (0, { 48, 60, 64, 67 }, false) : juce::MidiBuffer(); });

            const auto what = "rate " + std::to_string (rate) + ", block " + std::to_string (size);
            rig.stats.expectClean (what);
            EXPECT_GT (sounding, 0.01f) << what;
        }
    }
}

TEST_F (HostTest, PrepareAgainMidNoteReleaseResourcesAndBypassStayClean)
{
    auto p = makeProcessor();
    makeBusySound (*p);
    HostRig rig (*p);
    rig.prepare (44100.0, 512);
    rig.block (512, chordAt (10, { 60, 67 }));
    // No further events: the notes from the first block keep sounding into the re-preparations
    // below.
    rig.run (0.1, [] (int) { return 512; });

    // The host changes its setup while the note sounds.
    rig.prepare (96000.0, 128);
    rig.run (0.1, [] (int) { return 128; });
    // A host may release and prepare again without stopping the notes; both steps happen between
    // blocks here.
    p->releaseResources();
    rig.prepare (48000.0, 1024);
    // Blocks of 1000 samples, below the 1024 just announced.
    rig.run (0.1, [] (int) { return 1000; });

    // A bypassed stretch, then processing again with a new note.
    for (int i = 0; i < 50; ++i)
    {
        // The note-on at i == 3 reaches processBlockBypassed rather than processBlock.
        const auto& out = rig.block (256, i == 3 ? chordAt (0, { 72 }) : juce::MidiBuffer(), true);
        // The rig clears the buffer before each block, so a bypassed block must leave the silence
        // it was given exactly as it was.
        EXPECT_EQ (out.getMagnitude (0, 256), 0.0f) << "bypass passes the host's silent input through";
    }
    rig.block (256, chordAt (0, { 64 }));
    rig.run (0.1, [] (int) { return 256; });
    rig.stats.expectClean ("re-prepared and bypassed");
    EXPECT_GT (rig.stats.peak, 0.01f);
}

// No busy sound: the processor keeps its initial settings, and automation alone moves them.
TEST_F (HostTest, RandomAutomationOfEveryParameterWhileNotesPlay)
{
    auto p = makeProcessor();
    HostRig rig (*p);
    rig.prepare (44100.0, 256);
    std::mt19937 rng (99);
    std::uniform_int_distribution<int> pickParam (0, kNumParameters - 1);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (int blockIndex = 0; blockIndex < 3000; ++blockIndex)
    {
        // Every parameter moves at least once per sweep; a few more at random.
        p->setParameter (blockIndex % kNumParameters, unit (rng));
        for (int k = 0; k < 2; ++k)
        {
            // Half through the host's path (deferred to the message thread), half direct.
            const int index = pickParam (rng);
            // setValueNotifyingHost goes through the framework's listener path, while setParameter
            // is the processor's own call.
            if (k == 0)
                p->getParam (index)->setValueNotifyingHost (unit (rng));
            else
                p->setParameter (index, unit (rng));
        }
        // Gives already queued messages a chance to run, so that changes made on the host path can
        // land before the block renders.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);

        juce::MidiBuffer events;
        // A two-note chord every 40 blocks, transposed by blockIndex % 24.
        if (blockIndex % 40 == 0)
            events = chordAt (0, { 48 + blockIndex % 24, 55 + blockIndex % 24 });
        // Subtracting 30 gives the notes of the chord started 30 blocks earlier. For example,
        // block 40 starts 64 and 71, and block 70 computes (70 - 30) % 24 = 16 and releases the
        // same 64 and 71.
        if (blockIndex % 40 == 30)
            events = chordAt (0, { 48 + (blockIndex - 30) % 24, 55 + (blockIndex - 30) % 24 }, false);
        rig.block (256, events);
    }
    rig.stats.expectClean ("random automation");
}

TEST_F (HostTest, TenThousandRandomMidiEvents)
{
    auto p = makeProcessor();
    makeBusySound (*p);
    HostRig rig (*p);
    rig.prepare (48000.0, 512);
    std::mt19937 rng (2024);
    // `kind` picks the event type: 0–2 note-on, 3–4 note-off, 5 pitch wheel, 6 any controller, 7
    // sustain pedal, 8 all notes off, 9 modulation wheel.
    std::uniform_int_distribution<int> byte (0, 127), channel (1, 16), kind (0, 9);

    int sent = 0;
    while (sent < 10000)
    {
        // Between 16 and 512 samples, so no block exceeds the 512 passed to prepare.
        const int n = std::uniform_int_distribution<int> (16, 512) (rng);
        juce::MidiBuffer events;
        // Zero to twelve events, so some blocks carry none.
        const int count = std::uniform_int_distribution<int> (0, 12) (rng);
        // `sent` counts across blocks, and the loop stops in mid-block once the total reaches
        // 10000.
        for (int e = 0; e < count && sent < 10000; ++e, ++sent)
        {
            const int pos = std::uniform_int_distribution<int> (0, n - 1) (rng);
            const int ch = channel (rng);
            switch (kind (rng))
            {
                // Velocity is drawn from 0 to 127, so some note-ons have velocity 0, which MIDI
                // treats as a note-off.
                case 0: case 1: case 2: events.addEvent (juce::MidiMessage::noteOn (ch, byte (rng), (juce::uint8) byte (rng)), pos); break;
                case 3: case 4: events.addEvent (juce::MidiMessage::noteOff (ch, byte (rng)), pos); break;
                case 5: events.addEvent (juce::MidiMessage::pitchWheel (ch, std::uniform_int_distribution<int> (0, 16383) (rng)), pos); break;
                case 6: events.addEvent (juce::MidiMessage::controllerEvent (ch, byte (rng), byte (rng)), pos); break;
                // Controller 64 is the sustain pedal, sent fully down or fully up with about even
                // odds.
                case 7: events.addEvent (juce::MidiMessage::controllerEvent (ch, 64, byte (rng) < 64 ? 0 : 127), pos); break;
                case 8: events.addEvent (juce::MidiMessage::allNotesOff (ch), pos); break;
                default: events.addEvent (juce::MidiMessage::controllerEvent (ch, 1, byte (rng)), pos); break;
            }
        }
        rig.block (n, events);
    }
    rig.stats.expectClean ("random MIDI");

    // Pedals up and all notes off on every channel: every voice ends.
    juce::MidiBuffer end;
    for (int ch = 1; ch <= 16; ++ch)
    {
        end.addEvent (juce::MidiMessage::controllerEvent (ch, 64, 0), 0);
        end.addEvent (juce::MidiMessage::allNotesOff (ch), 0);
    }
    rig.block (512, end);
    // Eight seconds of empty blocks give the voices time to finish their releases before they are
    // counted.
    rig.run (8.0, [] (int) { return 512; });
    int active = 0;
    // The test counts voices still active in the synth, not output level, so a silent voice that
    // never ends is also caught.
    for (int i = 0; i < p->synth.getNumVoices(); ++i)
        active += p->synth.getVoice (i)->isVoiceActive() ? 1 : 0;
    EXPECT_EQ (active, 0);
}

TEST_F (HostTest, RandomStateBytesNeverBreakTheProcessor)
{
    auto p = makeProcessor();
    HostRig rig (*p);
    rig.prepare (44100.0, 256);
    // The state of a fresh, prepared instance, used both as a prefix for the junk and as the final
    // reference.
    const auto good = stateOf (*p);
    std::mt19937 rng (5);

    for (int round = 0; round < 60; ++round)
    {
        // Sizes run from 0 to 60000 bytes, so an empty block is among the inputs.
        juce::MemoryBlock junk ((size_t) std::uniform_int_distribution<int> (0, 60000) (rng));
        for (size_t i = 0; i < junk.getSize(); ++i)
            junk[i] = (char) std::uniform_int_distribution<int> (0, 255) (rng);
        // Half of them start like a real state, so the loader gets past the magic.
        if (round % 2 == 0)
            junk.copyFrom (good.getData(), 0, juce::jmin ((size_t) std::uniform_int_distribution<int> (4, 40000) (rng), junk.getSize()));
        // The note-on and note-off that follow make the processor play with whatever the junk left
        // it set to.
        p->setStateInformation (junk.getData(), (int) junk.getSize());
        rig.block (256, chordAt (0, { 60 }));
        rig.block (256, chordAt (0, { 60 }, false));
    }
    // A null pointer with size zero is one more input the loader must survive.
    p->setStateInformation (nullptr, 0);
    rig.stats.expectClean ("random state bytes");

    // After all the junk, one good load must match a fresh instance given the same bytes, in
    // parameters and in the state it writes.
    p->setStateInformation (good.getData(), (int) good.getSize());
    auto reference = makeProcessor();
    reference->setStateInformation (good.getData(), (int) good.getSize());
    expectSameParameters (*p, *reference);
    EXPECT_EQ (stateOf (*p), stateOf (*reference));
}

TEST_F (HostTest, SwitchingPresetsWithoutNotesStaysSilent)
{
    std::vector<juce::MemoryBlock> presets;
    std::mt19937 rng (31);
    for (int k = 0; k < 6; ++k)
    {
        auto source = makeProcessor();
        // The voice layout stays at its initial values, so each switch changes only the sound.
        randomiseParameters (*source, rng, false);
        presets.push_back (stateOf (*source));
    }

    auto p = makeProcessor();
    HostRig rig (*p);
    rig.prepare (44100.0, 128);
    // 127 × 12 = 1524 blocks, with a switch every 127 blocks: twelve loads that cycle through the
    // six presets twice.
    for (int blockIndex = 0; blockIndex < 127 * 12; ++blockIndex)
    {
        if (blockIndex % 127 == 0)
        {
            // blockIndex / 127 runs from 0 to 11, and the modulo maps it onto the six presets.
            const auto& next = presets[(size_t) (blockIndex / 127) % presets.size()];
            p->setStateInformation (next.getData(), (int) next.getSize());
        }
        rig.block (128);
    }
    rig.stats.expectClean ("preset switching");
    // The -200 floor gives a finite value when the peak is exactly 0; below -120 dB means every
    // sample stayed under about 1e-6.
    EXPECT_LT (juce::Decibels::gainToDecibels (rig.stats.peak, -200.0f), -120.0f);
}

TEST_F (HostTest, StateAndPresetLoadingAreTheSameUnderAGermanLocale)
{
    // The name is copied into a string because the pointer setlocale returns can be overwritten by
    // a later call.
    const std::string previousLocale = std::setlocale (LC_ALL, nullptr);
    // Only a check that the locale exists; the previous locale is restored at once, so the files
    // below are written under it.
    if (std::setlocale (LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/deps.sh generates it)";
    std::setlocale (LC_ALL, previousLocale.c_str());

    // The state and an "Init.zv2" preset file written under C.
    auto source = makeProcessor();
    std::mt19937 rng (8);
    randomiseParameters (*source, rng, false);
    const auto state = stateOf (*source);
    const auto dataDir = root.getChildFile ("data");
    dataDir.createDirectory();
    dataDir.getChildFile ("Init.zv2").replaceWithData (state.getData(), state.getSize());
    // Constructing a processor now loads this Init.zv2, which is what the first set of values
    // records.
    pointDataDirTo (dataDir);

    // Each call sets the locale, records every parameter after construction and again after
    // loading the state, adds the size of the state written back, and restores the previous locale
    // before returning.
    auto load = [&] (const char* localeName)
    {
        std::setlocale (LC_ALL, localeName);
        std::vector<float> values;
        auto fromState = makeProcessor(); // also loads Init.zv2 at construction
        for (int i = 0; i < kNumParameters; ++i)
            values.push_back (fromState->normalisedValue (i));
        fromState->setStateInformation (state.getData(), (int) state.getSize());
        for (int i = 0; i < kNumParameters; ++i)
            values.push_back (fromState->normalisedValue (i));
        const auto again = stateOf (*fromState);
        // The size goes into the vector so that a difference in the written state's length fails
        // the first comparison as well.
        values.push_back ((float) again.getSize());
        std::setlocale (LC_ALL, previousLocale.c_str());
        return std::make_pair (values, again);
    };

    const auto underC = load ("C");
    const auto underGerman = load ("de_DE.UTF-8");
    // Exact float equality: both locales must parse to the same values, whereas a comma used as
    // the decimal separator would change them.
    EXPECT_EQ (underC.first, underGerman.first);
    EXPECT_EQ (underC.second, underGerman.second);
}
