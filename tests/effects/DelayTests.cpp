/*
 * Checks the delay in three ways. A bare CDDLModule is used for its time limits. The chain's delay
 * effect is used for echo timing, feedback decay, ping-pong routing, the pass-through of other
 * types and clearing the lines. A CStereoDelay is fed settings from a second thread to check how
 * they are handed over. Most chain tests set the parameters, call prepare, apply the same delay
 * settings at once with setDelaySettingsNow, then settle the ramps before feeding an impulse.
 * Echoes are then found with peakIn in short windows around whole multiples of the delay in
 * samples.
 */
#include <gtest/gtest.h>

#include "FxTestSupport.h"

#include <thread>

using namespace quenrith;

namespace
{
// Index and magnitude of the largest |y| in [from, to).
std::pair<size_t, double> peakIn (const std::vector<double>& y, size_t from, size_t to)
{
    // Starting at `from` means y[from] is read even when the range is empty, so callers keep from
    // < y.size(). The strict > keeps the first index among peaks of equal size.
    size_t at = from;
    for (size_t i = from; i < to; ++i)
        if (std::abs (y[i]) > std::abs (y[at]))
            at = i;
    return { at, std::abs (y[at]) };
}

// Rate, time and feedback are set before prepare, and the tests read bufferSize and delaySamples
// only after it.
CDDLModule bareLine (float rate, float ms, float feedbackPercent)
{
    CDDLModule d;
    d.sampleRate = rate;
    d.delayMs = ms;
    d.feedbackPercent = feedbackPercent;
    d.prepare();
    return d;
}
} // namespace

TEST (DelayLine, TimeZeroPassesTheInputAndTwoSecondsReadsTheOldestSample)
{
    // At 0 ms each of 1000 random inputs in [-0.5, 0.5) must come straight out, exactly, even with
    // 50% feedback.
    auto zero = bareLine (44100.0f, 0.0f, 50.0f);
    juce::Random random (1);
    for (int i = 0; i < 1000; ++i)
    {
        const float x = random.nextFloat() - 0.5f;
        ASSERT_EQ (zero.process (x), x);
    }

    // 2000 ms is the whole buffer: the read position meets the write position and returns the
    // sample stored bufferSize samples ago.
    auto full = bareLine (8000.0f, 2000.0f, 0.0f);
    // Two seconds at 8000 Hz is 8000 * 2 = 16000 samples.
    ASSERT_EQ (full.bufferSize, 16000);
    for (int i = 0; i < 40000; ++i)
    {
        const float y = full.process ((float) (i + 1));
        // Input i + 1 makes every sample unique, so the output shows how old the value read is.
        // For i < 16000 the output is 0, and after that it is i + 1 - 16000; at i = 16000 it gives
        // 1, the very first input.
        ASSERT_EQ (y, i < 16000 ? 0.0f : (float) (i + 1 - 16000)) << i;
    }
}

TEST (DelayLine, TimesBeyondTheBufferAreHeldAtTwoSeconds)
{
    // 7384.6 ms is about 59077 samples at 8000 Hz, far past the 16000-sample buffer, yet
    // delaySamples must equal bufferSize.
    auto line = bareLine (8000.0f, 7384.6f, 0.0f); // "4/1" at 130 bpm
    EXPECT_EQ (line.delaySamples, (float) line.bufferSize);
    for (int i = 0; i < 20000; ++i)
        ASSERT_TRUE (std::isfinite (line.process (1.0f)));
}

TEST (StereoDelay, NormalEchoReturnsAfterTheDelayTimeDecayingByTheFeedback)
{
    // Positive feedback checks the decay ratio, and full negative feedback also checks that the
    // sign flips.
    for (float fb : { 50.0f, -100.0f })
    {
        FxRig rig (44100.0);
        rig.param (Param::DELAYTIME) = 250.0f;
        rig.param (Param::DELAYFB) = fb;
        rig.param (Param::DELAYMIX) = 100.0f;
        rig.prepare();
        rig.chain.setDelaySettingsNow (250.0f, fb, 100.0f);
        rig.settle (EffectChain::kDelay);

        // 250 ms at 44100 Hz is 11025 samples, and five delays hold the three echoes checked
        // below.
        const size_t d = 11025, n = 5 * d;
        std::vector<double> x (n, 0.0), l, r;
        x[0] = 1.0;
        rig.run (EffectChain::kDelay, x, x, l, r);

        // The window ends 5 samples before d, which leaves room for the 2-sample tolerance on
        // where the first echo lands.
        EXPECT_LT (peakIn (l, 0, d - 5).second, 1e-6) << "nothing before the first echo";
        double previous = 0.0;
        for (size_t k = 1; k <= 3; ++k)
        {
            // Echo k is searched from 5 before to 50 after k * d. From the second echo on, each
            // peak over the one before must be |fb| / 100, for example 0.5 for fb 50, within 0.01.
            const auto [at, level] = peakIn (l, k * d - 5, k * d + 50);
            EXPECT_NEAR ((double) at, (double) (k * d), 2.0) << "echo " << k;
            if (k > 1)
            {
                EXPECT_NEAR (level / previous, std::abs (fb) / 100.0, 0.01) << "echo " << k;
            }
            previous = level;
        }
        // Feedback -100 inverts every repeat.
        if (fb < 0)
        {
            // The product of the signed samples at the first and second echo peaks is negative
            // only when they have opposite signs.
            EXPECT_LT (l[peakIn (l, 2 * d - 5, 2 * d + 50).first] * l[peakIn (l, d - 5, d + 50).first], 0.0);
        }
    }
}

TEST (StereoDelay, PingPongAlternatesBetweenTheChannels)
{
    FxRig rig (44100.0);
    rig.param (Param::DELAYSEL) = 1.0f;
    rig.param (Param::DELAYFB) = 50.0f;
    rig.param (Param::DELAYMIX) = 100.0f;
    rig.prepare();
    rig.chain.setDelaySettingsNow (100.0f, 50.0f, 100.0f);
    rig.settle (EffectChain::kDelay);

    // 100 ms at 44100 Hz gives d = 4410.
    const size_t d = 4410, n = 5 * d;
    std::vector<double> inL (n, 0.0), inR (n, 0.0), l, r;
    inL[0] = 1.0; // the left input alone: the mono sum still enters the left line
    rig.run (EffectChain::kDelay, inL, inR, l, r);

    // Right stays silent until 2d. Together with the checks below this shows the first repeat on
    // the left, the second on the right and the third back on the left.
    EXPECT_LT (peakIn (r, 0, 2 * d - 5).second, 1e-6);
    EXPECT_NEAR ((double) peakIn (l, d - 5, d + 50).first, (double) d, 2.0);
    EXPECT_NEAR ((double) peakIn (r, 2 * d - 5, 2 * d + 50).first, (double) (2 * d), 2.0);
    EXPECT_NEAR ((double) peakIn (l, 3 * d - 5, 3 * d + 50).first, (double) (3 * d), 3.0);
    EXPECT_GT (peakIn (l, d - 5, d + 50).second, 0.5);
    EXPECT_LT (peakIn (l, 2 * d - 50, 2 * d + 50).second, 1e-3) << "left is quiet while right echoes";
    // The third left echo over the first is 0.5 * 0.5 = 0.25, from two passes through 50%
    // feedback.
    EXPECT_NEAR (peakIn (l, 3 * d - 50, 3 * d + 50).second / peakIn (l, d - 5, d + 50).second, 0.25, 0.02);

    // Without feedback the right channel stays silent.
    rig.param (Param::DELAYFB) = 0.0f;
    // The clear is requested and acted on at once, so the second run starts from empty lines.
    // Settling then runs 30 ms of silence first.
    rig.chain.requestClearDelayLines();
    rig.chain.handlePendingRequests();
    rig.settle (EffectChain::kDelay);
    rig.run (EffectChain::kDelay, inL, inR, l, r);
    EXPECT_LT (peakIn (r, 0, n).second, 1e-9);
    EXPECT_GT (peakIn (l, d - 5, d + 50).second, 0.5);
}

TEST (StereoDelay, OtherTypesPassTheDrySignal)
{
    FxRig rig (44100.0);
    // DELAYSEL 2 is neither of the two types above. Even at full mix the output must match the
    // input within 1e-12.
    rig.param (Param::DELAYSEL) = 2.0f;
    rig.param (Param::DELAYMIX) = 100.0f;
    rig.prepare();
    const auto x = fxtest::sine (440.0, 44100.0, 2000);
    std::vector<double> l, r;
    rig.run (EffectChain::kDelay, x, x, l, r);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (l[i], x[i], 1e-12);
}

TEST (StereoDelay, ClearRequestEmptiesTheLinesAtTheNextBlock)
{
    FxRig rig (44100.0);
    rig.param (Param::DELAYMIX) = 100.0f;
    rig.prepare();
    // 90% feedback keeps the 0.5 input ringing in the lines long after the input stops.
    rig.chain.setDelaySettingsNow (100.0f, 90.0f, 100.0f);
    std::vector<double> x (2000, 0.5), l, r;
    rig.run (EffectChain::kDelay, x, x, l, r);

    rig.chain.requestClearDelayLines();
    std::vector<double> silence (20000, 0.0);
    rig.run (EffectChain::kDelay, silence, silence, l, r);
    // A request alone does nothing while samples are processed: echoes above 0.1 still come out
    // over 20000 silent samples.
    EXPECT_GT (peakIn (l, 0, l.size()).second, 0.1) << "the request waits for the block start";

    rig.chain.requestClearDelayLines();
    // handlePendingRequests is what carries out the clear, and after it the output stays under
    // 1e-6.
    rig.chain.handlePendingRequests();
    rig.run (EffectChain::kDelay, silence, silence, l, r);
    EXPECT_LT (peakIn (l, 0, l.size()).second, 1e-6);
}

TEST (StereoDelay, PostedSettingsArriveWhole)
{
    // A writer posts (t, t / 10, t / 20) triples while the audio side keeps picking them up:
    // every applied set must be one that was posted together.
    CStereoDelay delay;
    delay.prepare (8000.0);
    // A known triple is in place before the writer starts, so the checks hold from the first pass
    // of the loop.
    delay.pushSettings (1.0f, 0.1f, 0.05f);
    delay.handlePendingRequests();
    std::atomic<bool> done { false };
    std::thread writer ([&] {
        for (int i = 1; i <= 200000; ++i)
            delay.pushSettings ((float) i, (float) i / 10.0f, (float) i / 20.0f);
        done = true;
    });
    int checks = 0;
    // Reading continues until the writer is done and at least 10 checks have run, so there are
    // checks even if the writer ends first.
    while (! done.load() || checks < 10)
    {
        delay.handlePendingRequests();
        // Exact equality holds because each triple is computed from one i by these same float
        // expressions. A set that mixed two pushes would fail.
        ASSERT_EQ (delay.feedbackPercent, delay.delayMs / 10.0f);
        ASSERT_EQ (delay.wetPercent, delay.delayMs / 20.0f);
        ++checks;
    }
    writer.join();
    delay.handlePendingRequests();
    // After the join and one more handle, the last posted triple is the one applied.
    EXPECT_EQ (delay.delayMs, 200000.0f);
    // 200000 ms is far beyond two seconds, so the left line's delay is clamped to bufferSize.
    EXPECT_EQ (delay.leftLine.delaySamples, (float) delay.leftLine.bufferSize) << "held at two seconds";
}
