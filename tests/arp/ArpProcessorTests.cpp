#include <gtest/gtest.h>

#include "processor/OfflineRender.h"
#include "processor/PluginProcessor.h"
#include "processor/RenderProbe.h"

using namespace quenrith;

namespace
{
void setReal (ZorvaneV2AudioProcessor& p, int index, float value)
{
    p.setParameter (index, p.getParam (index)->convertTo0to1 (value));
}

juce::MidiBuffer keyDown (int note = 60)
{
    juce::MidiBuffer m;
    m.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
    return m;
}
} // namespace

// The engine's mode follows ARPMODE when it is set and when a state is restored.
TEST (ArpInProcessor, ModeFollowsTheParameter)
{
    ZorvaneV2AudioProcessor p;
    EXPECT_EQ (p.arp.mode.load(), 0);
    setReal (p, Param::ARPMODE, 5.0f);
    EXPECT_EQ (p.arp.mode.load(), 5);
    setReal (p, Param::ARPMODE, 6.7f);
    EXPECT_EQ (p.arp.mode.load(), 6);

    juce::MemoryBlock state;
    p.getStateInformation (state);
    ZorvaneV2AudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.arp.mode.load(), 6);
}

// Only ARPACTIVE exactly 1 runs the engine; it then reads the host tempo (0 counts as none, so
// 130 bpm) and fills the per-sample step levels.
TEST (ArpInProcessor, RunsOnlyWhenFullyOnAtTheHostTempo)
{
    struct Case { float active; std::optional<double> tempo; juce::int64 expectedStep; };
    const Case cases[] = {
        { 0.5f, 120.0, 0 },
        { 1.0f, 120.0, 22050 },   // floor(44100 x 60 / 120)
        { 1.0f, 0.0, 20353 },     // 130 bpm
        { 1.0f, std::nullopt, 20353 },
    };

    for (const auto& c : cases)
    {
        ZorvaneV2AudioProcessor p;
        p.loadState = ZorvaneV2AudioProcessor::Idle;
        setReal (p, Param::ARPACTIVE, c.active);
        setReal (p, Param::ARPMODE, 7.0f); // velocity mode: the levels are the step velocities
        std::array<arp_note, Arp::kNumSteps> steps {};
        for (auto& s : steps)
            s.velocity = 0.75f;
        p.arp.setSteps (steps);

        OfflineRender render (p, 44100.0, 256, c.tempo);
        render.render (keyDown(), 1024);

        EXPECT_EQ (p.arp.stepLength.load(), c.expectedStep) << c.active;
        if (c.expectedStep > 0)
        {
            EXPECT_EQ (p.arp.getNumHeld(), 1);
            ASSERT_EQ (p.arpVelocityValues.size(), 256u);
            EXPECT_FLOAT_EQ ((float) p.arpVelocityValues[100], 0.75f);
        }
        else
        {
            // Off: the step levels keep what they held (nothing yet).
            for (double v : p.arpVelocityValues)
                ASSERT_EQ (v, 0.0);
        }
    }
}

// A request from another thread releases every sounding note at the next block, on any channel,
// with the keys still down as far as the host knows; the release tails then end.
TEST (ArpInProcessor, AllNotesOffRequestReleasesEverySoundingNote)
{
    ZorvaneV2AudioProcessor p;
    p.loadState = ZorvaneV2AudioProcessor::Idle;
    probe::plainSine (p); // whatever initial sound the environment gives
    OfflineRender render (p, 44100.0, 256);

    juce::MidiBuffer keys;
    keys.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
    keys.addEvent (juce::MidiMessage::noteOn (16, 64, (juce::uint8) 127), 0);
    const auto held = render.render (keys, 4096);
    EXPECT_GT (measure (held.audio).peak[0], 0.01f);

    auto active = [&p] {
        int n = 0;
        for (int i = 0; i < p.synth.getNumVoices(); ++i)
            n += p.synth.getVoice (i)->isVoiceActive() ? 1 : 0;
        return n;
    };
    ASSERT_EQ (active(), 2);
    render.render ({}, 4096);
    ASSERT_EQ (active(), 2); // held notes keep sounding without the request

    p.requestAllNotesOff();
    render.render ({}, 44100 * 3);
    EXPECT_EQ (active(), 0);
    const auto after = render.render ({}, 4096);
    EXPECT_LT (measure (after.audio).peak[0], 1e-4f);
}
