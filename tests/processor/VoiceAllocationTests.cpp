// Voice allocation heard through the processor: which note a new key replaces, monophonic legato
// and retrigger, the held-note list and the pitch wheel.
#include "RenderProbe.h"

using namespace quenrith;
using namespace probe;

namespace
{
constexpr int kLow = 60, kMid = 64, kHigh = 67;
} // namespace

// Two voices, two keys down: both notes are protected, so the third key takes the higher note's
// voice whether it is the older or the newer one. A released key's voice goes first.
TEST (VoiceAllocation, PolyphonicStealingByPitchAndRelease)
{
    struct Case
    {
        const char* name;
        std::initializer_list<Note> keys;
        int survivor, stolen;
    };
    const Case cases[] = {
        { "low then high", { { kLow, 0.0, -1 }, { kHigh, 0.1, -1 }, { kMid, 0.2, -1 } }, kLow, kHigh },
        { "high then low", { { kHigh, 0.0, -1 }, { kLow, 0.1, -1 }, { kMid, 0.2, -1 } }, kLow, kHigh },
        { "low released", { { kLow, 0.0, 0.05 }, { kHigh, 0.1, -1 }, { kMid, 0.2, -1 } }, kHigh, kLow },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        plainSine (rig.processor, 2000.0f); // the released note is still sounding its tail
        setReal (rig.processor, Param::VCECNT, 2.0f);
        ASSERT_EQ (rig.processor.synth.getNumVoices(), 2);

        const auto audio = rig.play (notes (c.keys), 0.6);

        // Before the third key both earlier notes sound.
        EXPECT_GT (noteAmplitude (audio, 0.12, 0.2, c.survivor), 0.05) << c.name;
        EXPECT_GT (noteAmplitude (audio, 0.12, 0.2, c.stolen), 0.02) << c.name;

        // After it: the survivor and the new note, nothing of the stolen one.
        const double survivor = noteAmplitude (audio, 0.3, 0.6, c.survivor);
        EXPECT_GT (survivor, 0.05) << c.name;
        EXPECT_NEAR (noteAmplitude (audio, 0.3, 0.6, kMid), survivor, survivor * 0.02) << c.name;
        EXPECT_LT (noteAmplitude (audio, 0.3, 0.6, c.stolen), survivor * 1e-3) << c.name;
        EXPECT_EQ (rig.activeVoices(), 2) << c.name;
    }
}

// Legato: B takes over A's voice without a new attack; releasing B returns to A, releasing A
// releases the voice. A sustain below 1 makes any restarted attack audible as a dip from 0.
TEST (VoiceAllocation, MonophonicLegatoKeepsTheEnvelope)
{
    Rig rig;
    auto& p = rig.processor;
    plainSine (p);
    setReal (p, Param::ADSRAttack, 100.0f);
    setReal (p, Param::ADSRSustain, 0.5f);
    setReal (p, Param::KEYMDE, 1.0f);
    ASSERT_EQ (p.synth.getNumVoices(), 2);

    const auto audio = rig.play (notes ({ { kLow, 0.0, 1.2 }, { kHigh, 0.4, 0.8 } }), 1.5);

    const double sustainLevel = rmsAt (audio, 0.3, 0.4);
    ASSERT_GT (sustainLevel, 0.05);

    EXPECT_NEAR (pitchHz (audio, 0.45, 0.75), PitchTable::freq (kHigh), 0.05);
    EXPECT_NEAR (pitchHz (audio, 0.85, 1.15), PitchTable::freq (kLow), 0.05);

    // Right after each pitch change the level is the sustain level, not a fresh attack.
    for (double change : { 0.4, 0.8 })
        EXPECT_NEAR (rmsAt (audio, change + 0.002, change + 0.022), sustainLevel, sustainLevel * 0.05) << change;

    // Releasing A ends the voice within the 50 ms release.
    EXPECT_EQ (rmsAt (audio, 1.3, 1.5), 0.0);
    EXPECT_EQ (rig.activeVoices(), 0);
}

// A released note still in its tail is taken over by the next key: the pitch changes at once,
// the level goes on from the tail's and the 50 ms attack climbs from there (no fresh attack from
// zero); the new note's release runs on its own time.
TEST (VoiceAllocation, MonophonicRetriggerTakesOverTheReleasingNote)
{
    Rig rig;
    auto& p = rig.processor;
    plainSine (p, 1000.0f);
    setReal (p, Param::ADSRAttack, 50.0f);
    setReal (p, Param::KEYMDE, 1.0f);

    const auto audio = rig.play (notes ({ { kLow, 0.0, 0.3 }, { kHigh, 0.4, 0.8 } }), 1.0);

    // A's tail is still loud just before B, and gone with B.
    const double tail = rmsAt (audio, 0.39, 0.4);
    EXPECT_GT (tail, 0.05);
    EXPECT_LT (noteAmplitude (audio, 0.41, 0.8, kLow), 1e-3);
    EXPECT_NEAR (pitchHz (audio, 0.45, 0.8), PitchTable::freq (kHigh), 0.05);

    // B starts at the tail's level and climbs to the held level within its attack.
    const double held = rmsAt (audio, 0.6, 0.8);
    EXPECT_GT (rmsAt (audio, 0.4, 0.41), tail * 0.98);
    EXPECT_GT (tail, held * 0.8);
    EXPECT_NEAR (rmsAt (audio, 0.46, 0.47), held, held * 0.02);

    // B's release after 0.8 s runs on its 1000 ms time.
    EXPECT_GT (rmsAt (audio, 0.9, 1.0), held * 0.5);
}

// Pressing a key that is already held lists it once, so one release of it ends the note.
TEST (VoiceAllocation, MonophonicSameKeyTwiceIsListedOnce)
{
    Rig rig;
    auto& p = rig.processor;
    plainSine (p);
    setReal (p, Param::KEYMDE, 1.0f);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, kLow, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, kLow, (juce::uint8) 100), samples (0.1));
    auto audio = rig.play (midi, 0.2);
    EXPECT_EQ (p.synth.getHeldNotes().size(), 1);
    EXPECT_GT (rmsAt (audio, 0.15, 0.2), 0.05);

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, kLow), 0);
    audio = rig.play (off, 0.2);
    EXPECT_TRUE (p.synth.getHeldNotes().isEmpty());
    EXPECT_EQ (rmsAt (audio, 0.1, 0.2), 0.0);
}

// The wheel bends every oscillator by the sound's range, up and down apart (whole semitones, 2
// each way by default), and adds to a matrix routing of it: routed to "OSC1 SEMI" with amount 1
// it bends a further +-12 semitones. The exact path, the steady path (unrouted) and the runs
// (routed) all bend alike, and a wheel moved while a note sounds bends it.
TEST (VoiceAllocation, PitchWheelBendsByTheRangeAndThroughTheMatrix)
{
    constexpr float kDefault = -1.0f;
    struct Case { int wheel; float up, down; bool routed; double semis; };
    const Case cases[] = {
        { 8192, kDefault, kDefault, false, 0.0 }, { 16383, kDefault, kDefault, false, 2.0 },
        { 0, kDefault, kDefault, false, -2.0 },    { 12288, kDefault, kDefault, false, 1.0 },
        { 16383, 7, 0, false, 7.0 },                { 0, 7, 0, false, 0.0 },
        { 0, 7, 24, false, -24.0 },                 { 16383, 0, 0, true, 12.0 },
        { 0, kDefault, kDefault, true, -14.0 },
    };

    for (bool exact : { false, true })
    {
        for (const auto& c : cases)
        {
            Rig rig;
            auto& p = rig.processor;
            p.exactRendering = exact;
            plainSine (p);
            if (c.up != kDefault)
                setReal (p, Param::BENDUP, c.up);
            if (c.down != kDefault)
                setReal (p, Param::BENDDOWN, c.down);
            if (c.routed)
                route (p, 0, 4, 21, 1.0f); // "PITCH WHEEL" -> "OSC1 SEMI"

            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::pitchWheel (1, c.wheel), 0);
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
            const auto audio = rig.play (midi, 0.3);

            const double expected = 440.0 * std::pow (2.0, c.semis / 12.0);
            EXPECT_NEAR (pitchHz (audio, 0.05, 0.3), expected, expected * 2e-4)
                << "wheel " << c.wheel << " range " << c.up << "/" << c.down << (c.routed ? " routed" : "")
                << (exact ? " exact" : "");
        }

        // Moved during the note, after the steady path has settled.
        Rig rig;
        rig.processor.exactRendering = exact;
        plainSine (rig.processor);
        rig.play (notes ({ { 69, 0.0, -1 } }), 0.2);
        juce::MidiBuffer wheel;
        wheel.addEvent (juce::MidiMessage::pitchWheel (1, 0), 0);
        const auto audio = rig.play (wheel, 0.3);
        const double expected = 440.0 * std::pow (2.0, -2.0 / 12.0);
        EXPECT_NEAR (pitchHz (audio, 0.05, 0.3), expected, expected * 2e-4) << "moved" << (exact ? " exact" : "");
    }
}
