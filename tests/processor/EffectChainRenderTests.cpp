// The effect chain heard through the processor: switches, order, repeated ids, the reverb
// selector, the tempo-synced delay and the editor's sync switch.
#include "RenderProbe.h"

using namespace quenrith;
using namespace probe;

namespace
{
constexpr int kDistortionSwitch = 0, kDelaySwitch = 3, kReverbSwitch = 4, kEqualiserSwitch = 5;

// Every effect set to change the sound a lot, all switched off.
void wildEffects (ZorvaneV2AudioProcessor& p)
{
    setReal (p, Param::DISTSEL, 2.0f);
    setReal (p, Param::DISTDRIVE, 1.0f);
    setReal (p, Param::DISTMIX, 1.0f);
    setReal (p, Param::DISTAMT, 1.0f);
    setReal (p, Param::CHORUSMIX, 100.0f);
    setReal (p, Param::PHASERMIX, 1.0f);
    setReal (p, Param::DELAYMIX, 50.0f);
    setReal (p, Param::DELAYTIME, 100.0f);
    setReal (p, Param::REVERBMIX, 50.0f);
    setReal (p, Param::EQMGAIN, 12.0f);
    setReal (p, Param::EQLGAIN, -12.0f);
}

void switchAll (ZorvaneV2AudioProcessor& p, bool on)
{
    for (int e = 0; e < 6; ++e)
        setReal (p, fxActiveParam (e), on ? 1.0f : 0.0f);
}

// A plain 440 Hz sine held for the whole render, through whatever `setUp` does to the processor.
template <typename SetUp>
juce::AudioBuffer<float> sine440 (SetUp setUp, double seconds = 0.4)
{
    Rig rig;
    plainSine (rig.processor);
    setUp (rig.processor);
    return rig.play (notes ({ { 69, 0.0, -1 } }), seconds);
}

double level440 (const juce::AudioBuffer<float>& audio)
{
    return toneAmplitude (audio, 0, samples (0.1), samples (0.4), 440.0);
}
} // namespace

// Switched-off effects leave the voices' signal bit for bit as a chain that runs no effect at all.
TEST (EffectChainRender, SwitchedOffEffectsLeaveTheVoicesUntouched)
{
    const auto off = sine440 ([] (auto& p) { wildEffects (p); switchAll (p, false); });
    const auto absent = sine440 ([] (auto& p) {
        wildEffects (p);
        switchAll (p, true);
        p.effectOrder = { { 9, 9, 9, 9, 9, 9 } }; // no slot names an effect
    });
    const auto on = sine440 ([] (auto& p) { wildEffects (p); switchAll (p, true); });

    ASSERT_GT (measure (off).peak[0], 0.1f);
    EXPECT_TRUE (identical (off, absent));
    EXPECT_FALSE (identical (off, on));
}

// Clipping and a +12 dB peak at 440 Hz do not commute: clip first keeps the boosted sine
// (0.317 x 10^(12/20) = 1.26), boost first clips it at +-1, leaving the fundamental of a clipped
// sine (the tone filters at their extremes ring a little above 1 on the clipped edges).
TEST (EffectChainRender, OrderDecidesWhereTheClipSits)
{
    auto clipAndBoost = [] (std::array<int, 6> order)
    {
        return sine440 ([order] (auto& p) {
            setReal (p, Param::DISTSEL, 2.0f); // HARDCLIP, drive 0: clamp to +-1
            setReal (p, Param::DISTMIX, 1.0f);
            setReal (p, Param::DISTAMT, 1.0f);
            setReal (p, Param::EQMFREQ, 440.0f);
            setReal (p, Param::EQMGAIN, 12.0f);
            setReal (p, fxActiveParam (kDistortionSwitch), 1.0f);
            setReal (p, fxActiveParam (kEqualiserSwitch), 1.0f);
            p.effectOrder = order;
        });
    };

    const auto dry = sine440 ([] (auto&) {});
    const auto clipFirst = clipAndBoost ({ { 4, 5, 0, 1, 2, 3 } });
    const auto boostFirst = clipAndBoost ({ { 5, 4, 0, 1, 2, 3 } });

    const double boosted = level440 (dry) * std::pow (10.0, 12.0 / 20.0);
    EXPECT_NEAR (level440 (clipFirst), boosted, boosted * 0.01);

    const double clippedFundamental = clippedSineFundamental (boosted);
    ASSERT_LT (clippedFundamental, boosted * 0.95);
    EXPECT_NEAR (level440 (boostFirst), clippedFundamental, clippedFundamental * 0.01);
}

// An id listed twice runs twice per sample on the same effect object: OVERDRIVE at drive 0
// halves a quiet signal (0.5 x clamp(x, -0.5, 0.5)). Its tone filters see the two passes as one
// stream at twice the rate; their low-pass has a zero at that stream's Nyquist, so for a slow
// signal both passes come out as the mean of their inputs: y = (0.5 x + 0.5 y) / 2, y = x / 3.
TEST (EffectChainRender, RepeatedIdAppliesTheEffectTwice)
{
    auto overdrive = [] (std::array<int, 6> order)
    {
        return sine440 ([order] (auto& p) {
            setReal (p, Param::DISTSEL, 0.0f);
            setReal (p, Param::DISTMIX, 1.0f);
            setReal (p, Param::DISTAMT, 1.0f);
            setReal (p, fxActiveParam (kDistortionSwitch), 1.0f);
            p.effectOrder = order;
        });
    };

    const double dry = level440 (sine440 ([] (auto&) {}));
    EXPECT_NEAR (level440 (overdrive ({ { 4, 0, 1, 2, 3, 5 } })) / dry, 0.5, 0.005);
    EXPECT_NEAR (level440 (overdrive ({ { 4, 4, 1, 2, 3, 5 } })) / dry, 1.0 / 3.0, 0.005);
}

// REVSEL 2 bypasses the reverb even when it is switched on; 0 and 1 run it.
TEST (EffectChainRender, ReverbSelectorTwoSkipsTheReverb)
{
    const auto dry = sine440 ([] (auto&) {});
    for (float select : { 0.0f, 1.0f, 2.0f })
    {
        const auto audio = sine440 ([select] (auto& p) {
            setReal (p, Param::REVERBMIX, 50.0f);
            setReal (p, Param::REVSEL, select);
            setReal (p, fxActiveParam (kReverbSwitch), 1.0f);
        });
        EXPECT_EQ (identical (audio, dry), select == 2.0f) << select;
    }
}

// A delay synced to "1/4" at a host tempo of 120 bpm echoes a short note 500 ms later.
TEST (EffectChainRender, SyncedQuarterDelayEchoesAfterHalfASecond)
{
    Rig rig (120.0);
    auto& p = rig.processor;
    plainSine (p, 1.0f);
    setReal (p, Param::DELAYSYNC, 1.0f);
    p.setParameter (Param::DELAYTIME, 2.5f / 7.0f); // the third of the eight note values, "1/4"
    setReal (p, Param::DELAYMIX, 50.0f);
    setReal (p, Param::DELAYFB, 0.0f);
    setReal (p, fxActiveParam (kDelaySwitch), 1.0f);

    const auto audio = rig.play (notes ({ { 69, 0.0, 0.05 } }), 0.8);
    const int dryOnset = onset (audio, 0, 0, samples (0.1), 0.01f);
    ASSERT_GE (dryOnset, 0);
    EXPECT_LT (peak (audio, 0, samples (0.06), samples (0.49)), 1e-4) << "silence between note and echo";
    const int echoOnset = onset (audio, 0, samples (0.1), samples (0.8), 0.01f);
    EXPECT_NEAR (echoOnset - dryOnset, samples (0.5), 4);
}

// The editor's sync switch empties both delay lines and sets DELAYSYNC; switching to sync ends
// with the time of the knob's note value, a click while already synced keeps the shown label's.
TEST (EffectChainRender, DelaySyncSwitchClearsTheLinesAndSetsTheParameter)
{
    Rig rig (120.0);
    auto& p = rig.processor;
    plainSine (p, 1.0f);
    setReal (p, Param::DELAYTIME, 300.0f);
    setReal (p, Param::DELAYMIX, 50.0f);
    setReal (p, Param::DELAYFB, 90.0f);
    setReal (p, fxActiveParam (kDelaySwitch), 1.0f);

    // Echoes of a short note keep circulating at 90 % feedback...
    const auto before = rig.play (notes ({ { 69, 0.0, 0.05 } }), 1.0);
    ASSERT_GT (peak (before, 0, samples (0.9), samples (1.0)), 0.05);

    // ... until the switch clears the lines.
    p.updateDelaySync (true, "1/8");
    EXPECT_EQ (p.paramValue (Param::DELAYSYNC), 1.0f);
    const double knobTime = p.calcSync (ZorvaneV2AudioProcessor::syncDivisions()[(int) (7.0f * p.normalisedValue (Param::DELAYTIME))]);
    EXPECT_DOUBLE_EQ (p.delaySettings.timeMs, knobTime);
    const auto after = rig.play ({}, 1.0);
    EXPECT_EQ (peak (after, 0, 0, after.getNumSamples()), 0.0);

    p.updateDelaySync (true, "1/8");
    EXPECT_DOUBLE_EQ (p.delaySettings.timeMs, 250.0);

    p.updateDelaySync (false);
    EXPECT_EQ (p.paramValue (Param::DELAYSYNC), 0.0f);
    EXPECT_NEAR (p.delaySettings.timeMs, 300.0, 1e-3);

    // The cleared line takes new echoes at the free time again.
    const auto again = rig.play (notes ({ { 69, 0.0, 0.05 } }), 0.5);
    const int dryOnset = onset (again, 0, 0, samples (0.1), 0.01f);
    EXPECT_NEAR (onset (again, 0, samples (0.1), samples (0.5), 0.01f) - dryOnset, samples (0.3), 4);
}
