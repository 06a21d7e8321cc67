/*
 * Runs every effect of the chain at five rates. All effect parameters are pinned to their table
 * minimum or maximum, every selector to one variant, and every modulation destination to one
 * value. A loud, silent, random, silent pattern is then fed in, and each output sample must be
 * finite and must not become a float denormal. A second test checks dispatch: the FXACTIVE
 * switches and REVSEL decide isOn, and processChain runs the ids listed in its order array.
 */
#include <gtest/gtest.h>

#include "FxTestSupport.h"

using namespace quenrith;

namespace
{
// Every effect parameter with its selector, so that a case can pin them all at one end.
const int kEffectParams[] = {
    Param::DISTDRIVE, Param::DISTMIX, Param::DISTTONE, Param::DISTAMT, Param::CHORUSDEPTH, Param::CHORUSRATE,
    Param::CHORUSHP, Param::CHORUSMIX, Param::PHASERDEPTH, Param::PHASERRATE, Param::PHASERFB, Param::PHASERMIX,
    Param::EQLFREQ, Param::EQLGAIN, Param::EQMFREQ, Param::EQMGAIN, Param::EQHFREQ, Param::EQHGAIN, Param::EQMIX,
    Param::DELAYTIME, Param::DELAYFB, Param::DELAYFILTER, Param::DELAYMIX, Param::REVERBDELAY, Param::REVERBSIZE,
    Param::REVERBDAMP, Param::REVERBMIX,
};

// Each of these destinations gets the same setting.modulation through setMod.
const int kEffectDestinations[] = {
    FxDest::REVERB_SIZE, FxDest::REVERB_DAMP, FxDest::REVERB_MIX, FxDest::DELAY_FEED, FxDest::DELAY_FILTER,
    FxDest::DELAY_MIX, FxDest::CHORUS_DEPTH, FxDest::CHORUS_FILTER, FxDest::CHORUS_MIX, FxDest::PHASER_DEPTH,
    FxDest::PHASER_FEED, FxDest::PHASER_MIX, FxDest::DIST_DRIVE, FxDest::DIST_TONE, FxDest::DIST_AMOUNT,
    FxDest::DIST_MIX, FxDest::EQ_LOW_FREQ, FxDest::EQ_LOW_GAIN, FxDest::EQ_MID_FREQ, FxDest::EQ_MID_GAIN,
    FxDest::EQ_HI_FREQ, FxDest::EQ_HI_GAIN, FxDest::EQ_MIX,
};

enum class End { Minimum, Maximum };

struct Setting
{
    End end;
    int variant;      // written to every selector
    double modulation; // written to every effect destination (over-modulation included)
};

// Eight cases cover both ends, variants 0 to 4 and modulation from -4 to 4, well past ±1.
const Setting kSettings[] = {
    { End::Minimum, 0, 0.0 }, { End::Maximum, 0, 0.0 }, { End::Maximum, 1, 1.0 }, { End::Minimum, 1, -1.0 },
    { End::Maximum, 2, 4.0 }, { End::Maximum, 3, -4.0 }, { End::Minimum, 4, 4.0 }, { End::Maximum, 4, -1.0 },
};

// A value that would be a denormal once written to the float output buffer.
bool isDenormal (double x) { return x != 0.0 && std::abs (x) < (double) std::numeric_limits<float>::min(); }

// Huge, then silence, then random, then silence: the tails after each loud part must decay
// cleanly to zero or normal numbers.
std::vector<double> torturePattern (int n, juce::Random& random)
{
    std::vector<double> x ((size_t) n, 0.0);
    // Four quarters: the first is loud, the third random, and the second and fourth stay zero so
    // the tails can be watched.
    const int part = n / 4;
    for (int i = 0; i < part; ++i)
        x[(size_t) i] = (i % 7 < 3 ? 1.0e4 : -1.0e4) + (i % 2 ? 3.0e3 : 0.0);
    for (int i = 2 * part; i < 3 * part; ++i)
        x[(size_t) i] = random.nextDouble() * 2.0 - 1.0;
    return x;
}
} // namespace

TEST (EffectTorture, EveryEffectStaysFiniteAndFreeOfDenormalsAtEveryRateAndExtreme)
{
    const auto& table = parameterTable();
    juce::Random random (2024);
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto& setting : kSettings)
        {
            FxRig rig (rate);
            for (int p : kEffectParams)
                rig.param (p) = setting.end == End::Minimum ? table[(size_t) p].minValue : table[(size_t) p].maxValue;
            for (int p : { (int) Param::DISTSEL, (int) Param::CHRSEL, (int) Param::PHRSEL, (int) Param::DELAYSEL, (int) Param::REVSEL })
                rig.param (p) = (float) setting.variant;
            rig.prepare();
            // The delay settings are applied at once from the pinned parameters, so the delay does
            // not start from its earlier settings.
            rig.chain.setDelaySettingsNow (rig.param (Param::DELAYTIME), rig.param (Param::DELAYFB), rig.param (Param::DELAYMIX));
            for (int d : kEffectDestinations)
                rig.setMod (d, setting.modulation);

            // 0.4 s per channel, for example 17640 samples at 44100 Hz. Two calls give the
            // channels different random parts.
            const auto inL = torturePattern ((int) (0.4 * rate), random);
            const auto inR = torturePattern ((int) (0.4 * rate), random);
            for (int id = 0; id < EffectChain::kNumEffects; ++id)
            {
                std::vector<double> l, r;
                rig.run (id, inL, inR, l, r);
                for (size_t i = 0; i < l.size(); ++i)
                {
                    ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i]))
                        << "effect " << id << " rate " << rate << " variant " << setting.variant << " mod "
                        << setting.modulation << " sample " << i;
                    // Output flushed to zero passes, while any non-zero value below float's
                    // smallest normal fails.
                    ASSERT_FALSE (isDenormal (l[i]) || isDenormal (r[i]))
                        << "effect " << id << " rate " << rate << " variant " << setting.variant << " sample " << i << " value " << l[i] << " " << r[i] << " in " << inL[i];
                }
            }
        }
}

TEST (EffectChainDispatch, SwitchesOrderAndTheReverbSelector)
{
    FxRig rig (44100.0);
    rig.param (Param::DISTSEL) = 2.0f;
    rig.param (Param::DISTDRIVE) = 1.0f;
    rig.param (Param::DISTAMT) = 1.0f;
    rig.param (Param::DISTMIX) = 1.0f;
    rig.param (Param::REVERBMIX) = 100.0f;
    rig.prepare();
    const std::array<int, 6> order { { 0, 1, 2, 3, 4, 5 } };

    // All switches off: untouched.
    double l = 0.3, r = -0.2;
    // With the switches at their defaults, processChain must return both values exactly as given.
    rig.chain.processChain (order, l, r, rig.controls);
    EXPECT_EQ (l, 0.3);
    EXPECT_EQ (r, -0.2);

    // The reverb switch alone, but REVSEL 2: still skipped.
    rig.param (fxActiveParam (4)) = 1.0f;
    rig.param (Param::REVSEL) = 2.0f;
    // The reverb's isOn needs both its switch and REVSEL: REVSEL 2 is off, REVSEL 1 is on.
    EXPECT_FALSE (EffectChain::isOn (EffectChain::kReverb, rig.controls));
    rig.param (Param::REVSEL) = 1.0f;
    EXPECT_TRUE (EffectChain::isOn (EffectChain::kReverb, rig.controls));

    // FXACTIVE0 switches the distortion (id 4), which hard-clips at drive 1 (gain 7). A switch
    // reads as its whole value, as every switch does: 0.5 is off.
    rig.param (fxActiveParam (4)) = 0.0f;
    rig.param (fxActiveParam (0)) = 0.5f;
    EXPECT_FALSE (EffectChain::isOn (EffectChain::kDistortion, rig.controls));
    rig.param (fxActiveParam (0)) = 1.0f;
    EXPECT_TRUE (EffectChain::isOn (EffectChain::kDistortion, rig.controls));
    // Every slot names id 4, so processChain runs the distortion six times in a row on the same
    // sample.
    const std::array<int, 6> twice { { 4, 4, 4, 4, 4, 4 } };
    l = 0.01;
    r = 0.01;
    rig.chain.processChain (twice, l, r, rig.controls);
    EXPECT_GT (std::abs (l), 0.01) << "the same id in every slot runs six times";
}
