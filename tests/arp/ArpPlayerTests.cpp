#include <gtest/gtest.h>

#include <thread>

#include "ArpTestRig.h"

using arptest::Rig;

namespace
{
arp_note clipEvent (bool on, int note, float velocity, int ticks, int ticksPerQuarter = 480)
{
    arp_note e;
    e.playing = on;
    e.note = note;
    e.velocity = velocity;
    e.position = ticks;
    e.ticksPerQuarter = ticksPerQuarter;
    return e;
}

struct NoteEvent
{
    juce::int64 sample;
    bool on;
    int note;
    int velocity;
    bool operator== (const NoteEvent& o) const
    {
        return sample == o.sample && on == o.on && note == o.note && (! on || velocity == o.velocity);
    }
};

std::vector<NoteEvent> noteEvents (const Rig& rig)
{
    std::vector<NoteEvent> r;
    for (const auto& e : rig.out)
        if (e.message.isNoteOnOrOff())
            r.push_back ({ e.sample, e.message.isNoteOn(), e.message.getNoteNumber(), e.message.getVelocity() });
    return r;
}

std::ostream& operator<< (std::ostream& os, const NoteEvent& e)
{
    return os << "{" << e.sample << (e.on ? " on " : " off ") << e.note << " v" << e.velocity << "}";
}
} // namespace

// The clip loops while a key is held: one clip quarter lasts 1 / stepsPerBeat beats, an event at
// t = floor(ticks * floor(samplesPerBeat) / ticksPerQuarter) units sounds at floor(t / stepsPerBeat)
// samples into each cycle with velocity floor(keyVelocity * v^2 * 127).
TEST (ArpMidiPlayer, LoopsTheClipWhileKeysAreHeld)
{
    Rig rig;
    rig.arp.mode = Arp::modeMidiPlayer;
    juce::Array<arp_note> clip { clipEvent (true, 60, 1.0f, 0), clipEvent (false, 60, 0.0f, 240),
                                 clipEvent (true, 62, 0.5f, 480), clipEvent (false, 62, 0.0f, 720),
                                 clipEvent (true, 64, 1.0f, 100, 0) }; // no resolution: never plays
    rig.arp.setClip (clip);
    rig.press (0, 48);

    const auto cycle = rig.cycleSamples (4.0);
    rig.run (cycle + cycle / 2);
    rig.release (rig.now + 5, 48);
    rig.run (cycle);

    const float unitsPerBeat = std::floor (44100.0f * (float) (60.0 / 130.0));
    auto at = [&] (int ticks) { return (juce::int64) (std::floor ((float) ticks * (unitsPerBeat / 480.0f)) / 4.0f); };

    std::vector<NoteEvent> expected;
    for (juce::int64 c : { (juce::int64) 0, cycle })
    {
        expected.push_back ({ c + at (0), true, 60, 127 });
        expected.push_back ({ c + at (240), false, 60, 0 });
        expected.push_back ({ c + at (480), true, 62, 31 }); // floor(0.25 * 127)
        expected.push_back ({ c + at (720), false, 62, 0 });
    }
    EXPECT_EQ (noteEvents (rig), expected);

    const auto offs = rig.allNotesOffTimes();
    ASSERT_FALSE (offs.empty());
    EXPECT_EQ (offs.front(), cycle - 2); // the restart
    EXPECT_EQ (rig.levels, std::vector<double> (rig.levels.size(), 0.0));
}

TEST (ArpMidiPlayer, EmptyClipIsSilentWithAnAllNotesOffEachCycle)
{
    Rig rig;
    rig.arp.mode = Arp::modeMidiPlayer;
    rig.press (0, 60);
    const auto cycle = rig.cycleSamples (4.0);
    rig.run (2 * cycle + 10);

    EXPECT_TRUE (noteEvents (rig).empty());
    EXPECT_EQ (rig.allNotesOffTimes(), (std::vector<juce::int64> { cycle - 2, 2 * cycle - 2 }));
}

// The velocity mode passes the notes as played and turns the step velocities into levels; its
// position wraps without a restart.
TEST (ArpVelocityMode, PassesNotesAndFillsLevels)
{
    Rig rig;
    rig.arp.mode = Arp::modeVelocity;
    std::array<arp_note, Arp::kNumSteps> steps {};
    for (int k = 0; k < Arp::kNumSteps; ++k)
        steps[(size_t) k].velocity = (float) (k % 8) / 10.0f;
    rig.arp.setSteps (steps);

    rig.press (100, 60, 90);
    rig.add (200, juce::MidiMessage::controllerEvent (1, 7, 50));
    rig.press (300, 67, 20);
    rig.run (512);

    ASSERT_EQ (rig.out.size(), 3u);
    EXPECT_EQ (rig.out[0].sample, 100);
    EXPECT_EQ (rig.out[0].message.getVelocity(), 90);
    EXPECT_EQ (rig.out[1].sample, 200);
    EXPECT_TRUE (rig.out[1].message.isController());
    EXPECT_EQ (rig.out[2].sample, 300);
    EXPECT_EQ (rig.out[2].message.getNoteNumber(), 67);

    // Block 39 spans the start of step 4 at position 4 * 20353, sample (81412 - 79872) / 4 = 385.
    rig.run (38 * 512);
    rig.out.clear();
    rig.run (512);
    EXPECT_FLOAT_EQ ((float) rig.levels[384], 0.3f);
    EXPECT_FLOAT_EQ ((float) rig.levels[385], 0.4f);

    rig.run (rig.cycleSamples (4.0) * 2);
    EXPECT_TRUE (rig.allNotesOffTimes().empty());
}

// With nothing held the levels keep what they were and an All-Notes-Off goes out every block.
TEST (ArpVelocityMode, NothingHeldKeepsTheLevels)
{
    Rig rig;
    rig.arp.mode = Arp::modeVelocity;
    std::array<arp_note, Arp::kNumSteps> steps {};
    for (auto& s : steps)
        s.velocity = 0.7f;
    rig.arp.setSteps (steps);
    rig.press (0, 60);
    rig.run (512);
    rig.release (512, 60);
    rig.run (1024);

    EXPECT_EQ (rig.allNotesOffTimes(), (std::vector<juce::int64> { 512, 1024 }));
    for (double v : rig.levels)
        ASSERT_FLOAT_EQ ((float) v, 0.7f);
}

// The message thread may replace the clip and the pattern while blocks run: the audio side only
// ever sees a whole clip, old or new.
TEST (ArpMidiPlayer, ClipReplacedWhileBlocksRun)
{
    Rig rig;
    rig.blockSize = 64;
    rig.arp.mode = Arp::modeMidiPlayer;
    rig.settings.sync = 2; // 64 steps per beat: the clip loops every few blocks
    rig.press (0, 60);

    std::atomic<bool> done { false }, posted { false };
    std::thread editor ([&] {
        for (int round = 0; ! done.load(); ++round)
        {
            juce::Array<arp_note> clip;
            for (int k = 0; k < 1 + round % 200; ++k)
                clip.add (clipEvent (k % 2 == 0, 40 + k % 40, 1.0f, k * 10, 96));
            rig.arp.setClip (clip);
            rig.arp.setNotes ({});
            posted = true;
        }
    });

    // Blocks start once a clip exists, so there is something to play while it keeps changing.
    while (! posted.load())
        std::this_thread::yield();
    rig.run (44100);
    done = true;
    editor.join();

    // However the threads interleaved, the last clip posted is taken and plays.
    rig.run (44100);
    EXPECT_FALSE (rig.noteOns().empty());
    for (const auto& e : rig.noteOns())
        ASSERT_TRUE (e.message.getNoteNumber() >= 40 && e.message.getNoteNumber() < 80);
}
