#include <gtest/gtest.h>

#include <set>

#include "ArpTestRig.h"

using arptest::Rig;

namespace
{
constexpr double kSixteenthStepsPerBeat = 4.0;
} // namespace

// 130 bpm, 16th notes, 8 steps: every note-on sits on the 16th grid, every gate ends with an
// All-Notes-Off at floor((stepStart + gateLength) / stepsPerBeat), the pattern restarts every two
// beats, whatever the block size. Steps past the pattern length are on (as new columns are) and
// must never sound.
TEST (ArpPattern, NotesFallOnTheSixteenthGridAndRestartEveryTwoBeats)
{
    for (int blockSize : { 512, 100, 37, 2 })
    {
        SCOPED_TRACE (blockSize);
        Rig rig;
        rig.blockSize = blockSize;
        rig.setPattern (0.5f);
        rig.press (0, 60);

        const auto stepLen = rig.stepLength();
        const auto cycle = rig.cycleSamples (kSixteenthStepsPerBeat);
        const double twoBeats = 2.0 * 44100.0 * 60.0 / 130.0;
        ASSERT_EQ (stepLen, 20353); // floor(44100 * 60 / 130)
        EXPECT_NEAR ((double) cycle, twoBeats, 1.0);

        rig.run (2 * cycle + 100);

        std::vector<juce::int64> expectedOns, expectedOffs;
        const double gateLength = std::floor (0.5 * (double) stepLen - 100.0);
        for (int c = 0; c < 2; ++c)
        {
            for (int s = 0; s < 8; ++s)
            {
                const double stepStart = (double) s * (double) stepLen;
                expectedOns.push_back (c * cycle + (juce::int64) std::ceil (stepStart / kSixteenthStepsPerBeat));
                // The end is seen on sample ceil(e / spb) - 1; an end exactly on the next block's
                // first sample is sent on the last sample of this one.
                const double e = stepStart + gateLength;
                const auto seenOn = c * cycle + (juce::int64) std::ceil (e / kSixteenthStepsPerBeat) - 1;
                auto off = c * cycle + (juce::int64) std::floor (e / kSixteenthStepsPerBeat);
                if (off > seenOn && off % blockSize == 0)
                    off = seenOn;
                expectedOffs.push_back (off);
            }
            // The restart is sent one sample early, or at the very start of a block.
            const auto restartSample = c * cycle + cycle - 1;
            expectedOffs.push_back (restartSample % blockSize == 0 ? restartSample : restartSample - 1);
        }
        expectedOns.push_back (2 * cycle);

        std::vector<juce::int64> ons;
        for (const auto& e : rig.noteOns())
        {
            ons.push_back (e.sample);
            EXPECT_EQ (e.message.getNoteNumber(), 60);
            EXPECT_EQ (e.message.getVelocity(), 127);
            EXPECT_EQ (e.message.getChannel(), 1);
        }
        EXPECT_EQ (ons, expectedOns);
        EXPECT_EQ (rig.allNotesOffTimes(), expectedOffs);
        EXPECT_EQ (rig.arp.stepLength.load(), stepLen);
    }
}

TEST (ArpPattern, StepTableOfTheSyncMenu)
{
    struct Case { int n; double expected; };
    const Case cases[] = {
        { 14, 4.0 },          // 16th
        { 13, 4.0 * 2 / 3 },  // dotted 16th
        { 15, 6.0 },          // 16th triplet
        { 2, 64.0 },          // 256th
        { 1, 64.0 * 2 / 3 },
        { 3, 96.0 },
        { 0, 96.0 },          // as 256th triplet
        { 20, 1.0 },          // quarter
        { 26, 0.25 },         // whole
        { 24, 0.75 },         // half triplet
        { 27, 7.0 },          // "1t" and above keep the previous value
        { 32, 7.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (Arp::stepsPerBeatFor (c.n, 7.0), c.expected) << c.n;
}

TEST (ArpPattern, DottedAndTripletScaleTheStep)
{
    for (int sync : { 13, 15 })
    {
        SCOPED_TRACE (sync);
        Rig rig;
        rig.settings.sync = (float) sync;
        rig.setPattern (0.5f);
        rig.press (0, 60);
        rig.run (40000);

        const double spb = Arp::stepsPerBeatFor (sync, 0.0);
        const auto ons = rig.noteOns();
        ASSERT_GE (ons.size(), 4u);
        for (size_t s = 0; s < 4; ++s)
            EXPECT_NEAR ((double) ons[s].sample, (double) s * (double) rig.stepLength() / spb, 1.0) << s;
    }
}

// The note index and the octave index both follow the step: step s plays notes[s mod n] in octave
// s mod octaves (reversed for DOWN), plus the step's own offsets.
TEST (ArpPattern, NoteOrderOfTheModes)
{
    struct Case
    {
        int mode;
        int octaves;
        std::vector<int> pressed;
        std::vector<int> expected; // first eight steps
    };
    const Case cases[] = {
        { Arp::modeUp, 2, { 64, 60 }, { 60, 76, 60, 76, 60, 76, 60, 76 } },
        { Arp::modeDown, 3, { 60, 64, 67 }, { 67 + 24, 64 + 12, 60, 67 + 24, 64 + 12, 60, 67 + 24, 64 + 12 } },
        { Arp::modeDown, 3, { 60, 64 }, { 64 + 24, 60 + 12, 64, 60 + 24, 64 + 12, 60, 64 + 24, 60 + 12 } },
        { Arp::modeOrder, 1, { 64, 60, 67 }, { 64, 60, 67, 64, 60, 67, 64, 60 } },
        { Arp::modeNone, 1, { 64, 60, 67 }, { 64, 60, 67, 64, 60, 67, 64, 60 } },
        { Arp::modeUp, 4, { 72 }, { 72, 84, 96, 108, 72, 84, 96, 108 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        Rig rig;
        rig.arp.mode = c.mode;
        rig.settings.octaves = (float) c.octaves;
        rig.setPattern (0.5f);
        for (int note : c.pressed)
            rig.press (0, note);
        rig.run (rig.cycleSamples (kSixteenthStepsPerBeat) - 10);

        EXPECT_EQ (rig.noteNumbers(), c.expected);
    }
}

TEST (ArpPattern, StepOffsetsVelocityAndSwitchedOffSteps)
{
    Rig rig;
    std::array<arp_note, Arp::kNumSteps> steps {};
    for (auto& s : steps)
    {
        s.stepOn = true;
        s.gate = 1.0f;
        s.velocity = 1.0f;
    }
    steps[1].octave = 1;
    steps[1].semitone = 2;
    steps[1].velocity = 0.5f;
    steps[2].stepOn = false;
    steps[2].velocity = 0.25f;
    steps[3].octave = -2;
    steps[3].semitone = -12;   // 60 - 36 = 24
    steps[4].gate = 100.0f / 20353.0f; // gate length of 0 units: never starts
    rig.arp.setSteps (steps);
    rig.press (0, 60);
    rig.run (6 * 5088);

    const auto ons = rig.noteOns();
    ASSERT_EQ (ons.size(), 4u);
    EXPECT_EQ (ons[0].message.getNoteNumber(), 60);
    EXPECT_EQ (ons[1].message.getNoteNumber(), 74);
    EXPECT_EQ (ons[1].message.getVelocity(), 63); // floor(1 * 0.5 * 127)
    EXPECT_EQ (ons[2].message.getNoteNumber(), 24);
    EXPECT_EQ (ons[3].message.getNoteNumber(), 60); // step 5; step 4 is silent
    EXPECT_EQ (ons[3].sample, (juce::int64) std::ceil (5.0 * 20353.0 / 4.0));

    // The level follows the step's velocity, also for a step that is off.
    EXPECT_EQ (rig.levels.size(), (size_t) (6 * 5088) % 512); // the last block's length
    Rig probe;
    probe.arp.setSteps (steps);
    probe.press (0, 60);
    probe.run (2 * 5089 + 1000);
    EXPECT_EQ (probe.levels.back(), 0.25);
}

TEST (ArpPattern, NotesOutsideTheMidiRangeKeepTheirPitchClass)
{
    Rig rig;
    std::array<arp_note, Arp::kNumSteps> steps {};
    for (auto& s : steps)
    {
        s.stepOn = true;
        s.gate = 0.5f;
        s.velocity = 1.0f;
        s.octave = -2;
        s.semitone = -12;
    }
    rig.arp.setSteps (steps);
    rig.press (0, 26); // 26 - 36 = -10: folds up to 2
    rig.run (1000);
    ASSERT_EQ (rig.noteNumbers().size(), 1u);
    EXPECT_EQ (rig.noteNumbers()[0], 2);
}

TEST (ArpPattern, PolyPlaysEveryHeldNoteAtOnce)
{
    Rig rig;
    rig.arp.mode = Arp::modePoly;
    rig.settings.octaves = 2;
    rig.setPattern (0.5f);
    rig.press (0, 60, 127);
    rig.press (0, 64, 127);
    rig.run (2 * 5088);

    const auto ons = rig.noteOns();
    ASSERT_EQ (ons.size(), 4u);
    EXPECT_EQ (ons[0].message.getNoteNumber(), 60);
    EXPECT_EQ (ons[1].message.getNoteNumber(), 64);
    EXPECT_EQ (ons[0].sample, ons[1].sample);
    EXPECT_EQ (ons[2].message.getNoteNumber(), 72); // step 1: octave index 1
    EXPECT_EQ (ons[3].message.getNoteNumber(), 76);
    EXPECT_EQ (ons[2].sample, ons[3].sample);
}

// Any held key can sound, in octaves -2..+1 of it, whatever the octave count.
TEST (ArpPattern, RandomPicksEveryHeldNoteInOctavesMinusTwoToPlusOne)
{
    Rig rig;
    rig.arp.mode = Arp::modeRandom;
    rig.arp.setRandomSeed (1234);
    rig.settings.octaves = 4;
    rig.setPattern (0.5f);
    rig.press (0, 60);
    rig.press (0, 64);
    rig.run (10 * rig.cycleSamples (kSixteenthStepsPerBeat));

    std::set<int> pitchClasses, octaveShifts;
    const auto notes = rig.noteNumbers();
    ASSERT_EQ (notes.size(), 80u);
    for (int n : notes)
    {
        const int base = ((n - 60) % 12 + 12) % 12 == 0 ? 60 : 64;
        ASSERT_EQ ((n - base) % 12, 0) << n;
        pitchClasses.insert (base);
        octaveShifts.insert ((n - base) / 12);
    }
    EXPECT_EQ (pitchClasses, (std::set<int> { 60, 64 }));
    EXPECT_EQ (octaveShifts, (std::set<int> { -2, -1, 0, 1 }));
}

TEST (ArpPattern, HeldKeysIntake)
{
    // The same key twice keeps one entry; one release ends it.
    {
        Rig rig;
        rig.setPattern();
        rig.press (0, 60);
        rig.press (10, 60);
        rig.run (512);
        EXPECT_EQ (rig.arp.getNumHeld(), 1);
        rig.release (600, 60);
        rig.run (512);
        EXPECT_EQ (rig.arp.getNumHeld(), 0);
    }
    // Pressed and released within one block: no note, the block ends in an All-Notes-Off at 0,
    // and the position is back at 0.
    {
        Rig rig;
        rig.setPattern();
        rig.press (5, 60);
        rig.release (300, 60);
        rig.run (512);
        EXPECT_TRUE (rig.noteOns().empty());
        EXPECT_EQ (rig.allNotesOffTimes(), (std::vector<juce::int64> { 0 }));
        EXPECT_EQ (rig.arp.position.load(), 0.0);
    }
    // Of two controllers only the later reaches the synthesiser, at sample 0, with the last
    // pitch-wheel; the note-on itself is replaced by the arpeggiator's.
    {
        Rig rig;
        rig.setPattern();
        rig.add (3, juce::MidiMessage::controllerEvent (1, 1, 90));
        rig.add (7, juce::MidiMessage::pitchWheel (1, 1000));
        rig.add (8, juce::MidiMessage::pitchWheel (1, 9000));
        rig.add (9, juce::MidiMessage::controllerEvent (1, 64, 127));
        rig.add (11, juce::MidiMessage::programChange (1, 5));
        rig.press (20, 60);
        rig.run (512);

        std::vector<juce::MidiMessage> firstBlock;
        for (const auto& e : rig.out)
            if (! e.message.isNoteOn())
                firstBlock.push_back (e.message);
        ASSERT_EQ (firstBlock.size(), 2u);
        EXPECT_TRUE (firstBlock[0].isPitchWheel());
        EXPECT_EQ (firstBlock[0].getPitchWheelValue(), 9000);
        EXPECT_TRUE (firstBlock[1].isController());
        EXPECT_EQ (firstBlock[1].getControllerNumber(), 64);
        EXPECT_EQ (rig.out.front().sample, 0);
        ASSERT_EQ (rig.noteOns().size(), 1u);
        EXPECT_EQ (rig.noteOns()[0].sample, 0); // the pattern starts with the block
    }
}

TEST (ArpPattern, ReloadAndResetSilence)
{
    Rig rig;
    rig.setPattern();
    rig.press (0, 60);
    rig.run (512);
    ASSERT_EQ (rig.noteOns().size(), 1u);

    rig.arp.reloadPending = true;
    rig.out.clear();
    rig.run (512);
    EXPECT_TRUE (rig.noteOns().empty());
    EXPECT_EQ (rig.allNotesOffTimes(), (std::vector<juce::int64> { 512 }));
    EXPECT_FALSE (rig.arp.reloadPending.load());

    rig.arp.resetPlayback();
    rig.out.clear();
    rig.run (512);
    EXPECT_EQ (rig.arp.getNumHeld(), 0);
    EXPECT_EQ (rig.arp.position.load(), 0.0);
}

// A host tempo of 0 or less plays at 130 bpm; a pattern too short for one step plays nothing.
TEST (ArpPattern, TempoGuards)
{
    for (double bpm : { 0.0, -20.0, std::nan ("") })
    {
        Rig rig;
        rig.settings.bpm = bpm;
        rig.setPattern (0.5f);
        rig.press (0, 60);
        rig.run (2 * 5088);
        EXPECT_EQ (rig.arp.stepLength.load(), 20353) << bpm;
        EXPECT_EQ (rig.noteOns().size(), 2u) << bpm;
    }

    for (double sampleRate : { 44100.0, 0.0 })
    {
        Rig rig;
        rig.settings.sampleRate = sampleRate;
        rig.settings.bpm = sampleRate > 0.0 ? 44100.0 * 60.0 * 2.0 : 130.0; // half a sample per beat
        rig.setPattern (1.0f);
        rig.press (0, 60);
        rig.run (2048);
        EXPECT_EQ (rig.arp.stepLength.load(), 0);
        EXPECT_TRUE (rig.noteOns().empty());
        EXPECT_EQ (rig.allNotesOffTimes().size(), 4u); // one per block
        EXPECT_EQ (rig.arp.position.load(), 0.0);
    }
}

TEST (ArpPattern, SetNotesFillsTheSteps)
{
    Arp arp;
    juce::Array<juce::var> list;
    for (int k = 0; k < 64; ++k)
        list.add (juce::Array<juce::var> { k % 5 - 2, k % 25 - 12, k / 64.0, 0.625, k % 2 == 0 });
    list.set (3, juce::var ("not a step"));
    arp.setNotes (list);

    const auto& steps = arp.getSteps();
    EXPECT_EQ (steps[7].octave, 0);
    EXPECT_EQ (steps[7].semitone, -5);
    EXPECT_FLOAT_EQ (steps[7].velocity, 7.0f / 64.0f);
    EXPECT_FLOAT_EQ (steps[7].gate, 0.625f);
    EXPECT_FALSE (steps[7].stepOn);
    EXPECT_TRUE (steps[8].stepOn);
    // A malformed element leaves its step as it was: the initial pattern's.
    EXPECT_TRUE (steps[3].stepOn);
    EXPECT_FLOAT_EQ (steps[3].gate, Arp::initialSteps()[3].gate);

    // The engine takes the pattern over at its next block.
    std::vector<double> levels;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    arp.processBlock (midi, 64, {}, levels);
    EXPECT_FLOAT_EQ (arp.getPlayingSteps()[7].gate, 0.625f);
}
