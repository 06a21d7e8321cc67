#include <gtest/gtest.h>

#include "FxTestSupport.h"

using namespace quenrith;

namespace
{
std::unique_ptr<FxRig> reverbRig (double rate, float size, float selector, float mix = 100.0f)
{
    auto rig = std::make_unique<FxRig> (rate);
    rig->param (Param::REVERBSIZE) = size;
    rig->param (Param::REVSEL) = selector;
    rig->param (Param::REVERBMIX) = mix;
    rig->param (Param::REVERBDELAY) = 0.0f;
    rig->prepare();
    return rig;
}

std::vector<double> impulseResponse (FxRig& rig, int n)
{
    std::vector<double> x ((size_t) n, 0.0), l, r;
    x[0] = 1.0;
    rig.run (EffectChain::kReverb, x, x, l, r);
    return l;
}

size_t onset (const std::vector<double>& y, size_t from)
{
    for (size_t i = from; i < y.size(); ++i)
        if (std::abs (y[i]) > 1e-4)
            return i;
    return y.size();
}
} // namespace

TEST (Reverb, MixZeroLeavesTheInputExactly)
{
    auto rig = reverbRig (44100.0, 3000.0f, 0.0f, 0.0f);
    juce::Random random (5);
    std::vector<double> x (20000), y (20000), l, r;
    for (size_t i = 0; i < x.size(); ++i)
    {
        x[i] = random.nextDouble() - 0.5;
        y[i] = random.nextDouble() - 0.5;
    }
    rig->run (EffectChain::kReverb, x, y, l, r);
    for (size_t i = 0; i < x.size(); ++i)
    {
        ASSERT_EQ (l[i], x[i]);
        ASSERT_EQ (r[i], y[i]);
    }
}

TEST (Reverb, CathedralCombsAre1323SamplesLongerAtEveryRate)
{
    // Delays count 44.1 samples per ms whatever the rate, so the left side's first comb echo
    // (31.71 ms, 1398 samples) moves by 30 ms = 1323 samples, and the buffers hold it even at
    // 22.05 kHz.
    for (double rate : { 22050.0, 44100.0, 192000.0 })
    {
        auto room = reverbRig (rate, 0.0f, 0.0f);
        auto cathedral = reverbRig (rate, 0.0f, 1.0f);
        const auto a = impulseResponse (*room, 6000);
        const auto b = impulseResponse (*cathedral, 6000);
        // The all-passes answer at once; the combs are silent until their first echo.
        const size_t roomOnset = onset (a, 100), cathedralOnset = onset (b, 100);
        EXPECT_NEAR ((double) roomOnset, 1398.0, 1.0) << rate;
        EXPECT_NEAR ((double) cathedralOnset - (double) roomOnset, 1323.0, 1.0) << rate;
        for (int k = 0; k < CReverb::kNumCombs; ++k)
        {
            const auto& c = cathedral->chain.reverb.combs[(size_t) k];
            EXPECT_NEAR (c.delaySamples - room->chain.reverb.combs[(size_t) k].delaySamples, 1323.0f, 0.01f);
            EXPECT_LT (c.delaySamples + 1.0f, (float) c.bufferSize) << rate;
        }
    }
}

TEST (Reverb, SizeZeroLeavesSingleCombEchoes)
{
    auto rig = reverbRig (44100.0, 0.0f, 0.0f);
    impulseResponse (*rig, 10);
    for (const auto& c : rig->chain.reverb.combs)
        EXPECT_EQ (c.combG, 0.0f);

    // A comb with gain 0 repeats nothing: one echo, spread by the interpolation over the two
    // samples around 1398.4.
    CCombFilter comb;
    comb.allocate (4000);
    comb.delayMs = 31.71f;
    comb.cook();
    comb.cookGain (0.0f);
    std::vector<int> nonZero;
    for (int i = 0; i < 4000 * 3; ++i)
        if (comb.process (i == 0 ? 1.0f : 0.0f) != 0.0f)
            nonZero.push_back (i);
    EXPECT_EQ (nonZero, (std::vector<int> { 1398, 1399 }));
}

TEST (Reverb, TailFallsSixtyDecibelsInTheDecayTime)
{
    // Backward-integrated energy decay between -25 and -55 dB, extrapolated to 60 dB. The
    // early part falls faster: the combs' interpolated reads damp the highs on every pass.
    for (double rate : { 44100.0, 48000.0 })
    {
        const float decayMs = 2000.0f;
        auto rig = reverbRig (rate, decayMs, 0.0f);
        const int n = (int) (5.0 * rate);
        const auto y = impulseResponse (*rig, n);
        std::vector<double> edc ((size_t) n);
        double sum = 0.0;
        for (int i = n - 1; i >= 0; --i)
            edc[(size_t) i] = (sum += y[(size_t) i] * y[(size_t) i]);
        auto timeAt = [&] (double db) {
            for (int i = 0; i < n; ++i)
                if (10.0 * std::log10 (edc[(size_t) i] / edc[0]) < db)
                    return i / rate;
            return n / rate;
        };
        const double rt60 = (timeAt (-55.0) - timeAt (-25.0)) * 2.0;
        EXPECT_NEAR (rt60 * 1000.0, decayMs, decayMs * 0.04) << rate;
    }
}

TEST (Reverb, ControlsRecookOnlyWhenTheirSumChanges)
{
    auto rig = reverbRig (44100.0, 1000.0f, 0.0f);
    impulseResponse (*rig, 10);
    const float g = rig->chain.reverb.combs[0].combG;

    // Size up by 0.5 ms and damping down by 0.5: the sum is unchanged, the old settings stay.
    rig->param (Param::REVERBSIZE) = 1000.5f;
    rig->param (Param::REVERBDAMP) = -0.5f;
    impulseResponse (*rig, 10);
    EXPECT_EQ (rig->chain.reverb.combs[0].combG, g);

    rig->param (Param::REVERBSIZE) = 2000.0f;
    impulseResponse (*rig, 10);
    EXPECT_GT (rig->chain.reverb.combs[0].combG, g);
    EXPECT_EQ (rig->chain.reverb.damping, -0.5f);
}

TEST (Reverb, OverModulatedSizeNeverGivesCombGainsAboveOne)
{
    auto rig = reverbRig (44100.0, 5000.0f, 0.0f);
    rig->setMod (FxDest::REVERB_SIZE, 3.0); // cut law: (1 - 3) x 5000 = -10000 ms
    impulseResponse (*rig, 10);
    for (const auto& c : rig->chain.reverb.combs)
        EXPECT_LE (c.combG, 1.0f);
}
