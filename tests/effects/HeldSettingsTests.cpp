// The effects skip work whose inputs did not change since it was last done, and design their
// phaser stages four at a time. Both must give exactly what redoing everything every sample
// in the scalar formulas gives.
#include <gtest/gtest.h>

#include "FxTestSupport.h"

#include <cstring>

namespace
{
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }
} // namespace

TEST (Phaser, StageDesignsMatchTheScalarFormulaBitForBit)
{
    for (double rate : { 22050.0, 44100.0, 96000.0 })
    {
        CPhaser p;
        p.prepare (rate, 50.0f, 0.5f, 50.0f);
        const float fs = (float) rate;
        // Beyond [0, 1] too (the smoothed LFO overshoots a square wave's steps), and corners above
        // 0.49 fs, which must be held there.
        for (float lfo : { 0.0f, 0.1f, 0.25f, 0.5f, 0.77f, 0.999f, 1.0f, 1.04f, -0.03f })
        {
            p.calculateFirstOrderLeftAPFCoeffs (lfo);
            for (int k = 0; k < CPhaser::kNumStages; ++k)
            {
                const float fc = std::min (0.49f * fs, CPhaser::kMinHz[(size_t) k] + (CPhaser::kMaxHz[(size_t) k] - CPhaser::kMinHz[(size_t) k]) * lfo);
                const float t = CPhaser::tanApprox ((float) M_PI * fc / fs);
                const float a = (t - 1.0f) / (t + 1.0f);
                const auto& s = p.left[(size_t) k];
                EXPECT_TRUE (sameBits (s.b0, a) && sameBits (s.a1, a)) << "rate " << rate << " lfo " << lfo << " stage " << k;
                EXPECT_TRUE (s.b1 == 1.0f && s.b2 == 0.0f && s.a2 == 0.0f);
            }
        }
    }
}

TEST (Chorus, HeldSettingsSkipTheModuleUpdateWithoutChangingTheOutput)
{
    // One chorus pushes its settings every sample, the other only when they change; the settings
    // move at a few points, the variant switches once.
    Chorus every, held;
    for (auto* c : { &every, &held })
        c->prepare (44100.0);

    const auto x = fxtest::sine (330.0, 44100.0, 20000, 0.7);
    for (size_t i = 0; i < x.size(); ++i)
    {
        for (auto* c : { &every, &held })
        {
            if (i == 3000)
                c->depth = 80.0f;
            if (i == 6000)
                c->rate = 2.5f;
            if (i == 9000)
                c->highPassHz = 700.0f;
            if (i == 12000)
                c->setType (CModDelayModule::kFlanger);
            if (i == 15000)
                c->wetPercent = 20.0f;
        }
        every.updateModules();
        held.updateModulesIfChanged();

        double l1 = x[i], r1 = -x[i], l2 = x[i], r2 = -x[i];
        every.process (l1, r1, 0.6);
        held.process (l2, r2, 0.6);
        ASSERT_EQ (l1, l2) << "sample " << i;
        ASSERT_EQ (r1, r2) << "sample " << i;
    }
}

TEST (StereoDelay, HeldSettingsGiveTheSameEchoesAsPushingThemEverySample)
{
    for (int mode : { CStereoDelay::kNormal, CStereoDelay::kPingPong })
    {
        // `pushed` has its settings applied before every sample, `held` only gets them with each one.
        CStereoDelay pushed, held;
        for (auto* d : { &pushed, &held })
        {
            d->prepare (44100.0);
            d->applySettings (37.0f, 60.0f, 50.0f);
        }

        float feedback = 60.0f, wet = 50.0f, timeMs = 37.0f;
        const auto x = fxtest::sine (440.0, 44100.0, 12000, 0.5);
        for (size_t i = 0; i < x.size(); ++i)
        {
            if (i == 2000)
                feedback = -45.0f;
            if (i == 5000)
                wet = 80.0f;
            if (i == 7000)
            {
                timeMs = 11.5f;
                for (auto* d : { &pushed, &held })
                    d->applySettings (timeMs, feedback, wet);
            }
            if (i == 9000)
                for (auto* d : { &pushed, &held })
                    d->clearLines();

            pushed.applySettings (timeMs, feedback, wet);
            const double in = i < 3000 || i > 9000 ? x[i] : 0.0;
            double l1 = in, r1 = 0.25 * in, l2 = in, r2 = 0.25 * in;
            pushed.process (l1, r1, mode, 0.3f, feedback, wet);
            held.process (l2, r2, mode, 0.3f, feedback, wet);
            ASSERT_EQ (l1, l2) << "mode " << mode << " sample " << i;
            ASSERT_EQ (r1, r2) << "mode " << mode << " sample " << i;
        }
    }
}

TEST (EffectChain, HeldSettingsGiveWhatWorkingThemOutEverySampleGives)
{
    // A modulation of -0 moves nothing but has other bits than +0: alternating the two makes one
    // chain work its settings out every sample, while the other holds them between changes.
    using namespace quenrith;
    const int changed[] = { Param::EQLFREQ, Param::EQMGAIN, Param::EQHGAIN, Param::EQMIX, Param::DISTTONE,
                            Param::DISTDRIVE, Param::DISTAMT, Param::DISTMIX, Param::CHORUSDEPTH, Param::CHORUSHP,
                            Param::DELAYFILTER, Param::DELAYMIX, Param::PHASERMIX, Param::REVERBSIZE };
    for (int id = 0; id < EffectChain::kNumEffects; ++id)
        for (int variant : { 0, 4 })
        {
            FxRig held (44100.0), fresh (44100.0);
            for (auto* rig : { &held, &fresh })
            {
                rig->param (Param::DISTSEL) = (float) variant;
                rig->param (Param::EQLGAIN) = 6.0f;
                rig->param (Param::DISTMIX) = 0.7f;
                rig->param (Param::DISTAMT) = 0.8f;
                rig->prepare();
            }
            const auto x = fxtest::sine (220.0, 44100.0, 6000, 0.8);
            for (size_t i = 0; i < x.size(); ++i)
            {
                if (i == 1000 || i == 3500)
                    for (auto* rig : { &held, &fresh })
                        for (int p : changed)
                        {
                            const auto& row = parameterTable()[(size_t) p];
                            rig->param (p) = row.minValue + (i == 1000 ? 0.3f : 0.8f) * (row.maxValue - row.minValue);
                        }
                for (int d : EffectChain::kModDestinations)
                    fresh.setMod (d, i % 2 == 0 ? -0.0 : 0.0);

                double l1 = x[i], r1 = 0.5 * x[i], l2 = x[i], r2 = 0.5 * x[i];
                held.chain.process (id, l1, r1, held.controls);
                fresh.chain.process (id, l2, r2, fresh.controls);
                ASSERT_EQ (l1, l2) << "effect " << id << " variant " << variant << " sample " << i;
                ASSERT_EQ (r1, r2) << "effect " << id << " variant " << variant << " sample " << i;
            }
        }
}
