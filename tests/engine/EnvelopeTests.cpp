#include <gtest/gtest.h>

#include "engine/CADSREnvL.h"

#include <cmath>

namespace
{
constexpr double kRate = 44100.0;

CADSREnvL makeEnvelope (double attackMs, double decayMs, double sustain, double releaseMs, double curve = 0.0)
{
    CADSREnvL env;
    env.setSampleRate (kRate);
    env.setTimes (attackMs, decayMs, sustain, releaseMs, curve);
    return env;
}

// Runs the envelope until it reaches `stage` (or gives up); returns the samples taken.
int runUntilStage (const CADSREnvL& env, CADSREnvLState& s, int stage, int limit = 10000000)
{
    int n = 0;
    while (s.stage != stage && n < limit)
    {
        env.process (s);
        ++n;
    }
    return n;
}
} // namespace

TEST (Envelope, StepFromMillisecondsClampsTheTime)
{
    EXPECT_DOUBLE_EQ (CADSREnvL::stepFromMs (0.0, kRate), 1.0 / (kRate * 0.0001));
    EXPECT_DOUBLE_EQ (CADSREnvL::stepFromMs (10.0, kRate), 1.0 / 441.0);
    EXPECT_DOUBLE_EQ (CADSREnvL::stepFromMs (1.0e9, kRate), 1.0 / (kRate * 60.0));
}

TEST (Envelope, ZeroAttackReachesDecayOnTheFifthSample)
{
    auto env = makeEnvelope (0.0, 100.0, 0.5, 100.0);
    CADSREnvLState s;
    s.noteOn (1.0);

    const double step = 1.0 / (kRate * 0.0001); // about 0.2268
    double expected = 0.0;
    for (int i = 1; i <= 4; ++i)
    {
        expected = (double) (float) (expected + step);
        EXPECT_DOUBLE_EQ (env.process (s), (double) (float) expected) << "sample " << i;
        EXPECT_EQ (s.stage, CADSREnvLState::kAttack);
    }
    EXPECT_DOUBLE_EQ (env.process (s), 1.0);
    EXPECT_EQ (s.stage, CADSREnvLState::kDecay);
    EXPECT_DOUBLE_EQ (s.level, 1.0);
}

TEST (Envelope, CurveZeroIsLinearAndCurveOneStartsAtAQuarterSpeed)
{
    const double step = 1.0 / 441.0; // 10 ms attack

    auto linear = makeEnvelope (10.0, 100.0, 1.0, 100.0, 0.0);
    CADSREnvLState s;
    s.noteOn (1.0);
    double previous = 0.0;
    for (int i = 1; i <= 400; ++i)
    {
        const double out = linear.process (s);
        EXPECT_NEAR (out - previous, step, 1.0e-6) << "sample " << i;
        previous = out;
    }
    // A linear 10 ms attack takes 441 samples (within float rounding of the level).
    EXPECT_NEAR (400 + runUntilStage (linear, s, CADSREnvLState::kDecay), 441, 1);

    auto curved = makeEnvelope (10.0, 100.0, 1.0, 100.0, 1.0);
    CADSREnvLState c;
    c.noteOn (1.0);
    EXPECT_NEAR (curved.process (c), 0.25 * step, 1.0e-9);
    // And it speeds up as it rises: step * exp(2 * level) / 4.
    const double level = c.level;
    EXPECT_NEAR (curved.process (c) - level, std::exp (2.0 * level) * 0.25 * step, 1.0e-8);
}

TEST (Envelope, SustainOneHoldsFullLevelThroughDecay)
{
    auto env = makeEnvelope (0.0, 50.0, 1.0, 100.0);
    CADSREnvLState s;
    s.noteOn (1.0);
    runUntilStage (env, s, CADSREnvLState::kDecay);

    int decaySamples = 0;
    while (s.stage == CADSREnvLState::kDecay)
    {
        EXPECT_DOUBLE_EQ (env.process (s), 1.0);
        ++decaySamples;
    }
    EXPECT_EQ (s.stage, CADSREnvLState::kSustain);
    EXPECT_NEAR (decaySamples, 0.05 * kRate, 2.0);
    EXPECT_DOUBLE_EQ (env.process (s), 1.0);
}

TEST (Envelope, DecayFallsLinearlyToTheSustainLevel)
{
    auto env = makeEnvelope (0.0, 10.0, 0.25, 100.0);
    CADSREnvLState s;
    s.noteOn (1.0);
    runUntilStage (env, s, CADSREnvLState::kDecay);

    // Half-way through the decay the output is sustain + (1 - sustain) * 0.5.
    for (int i = 0; i < 220; ++i)
        env.process (s);
    EXPECT_NEAR (env.process (s), 0.25 + 0.75 * (1.0 - 221.0 / 441.0), 1.0e-5);
    EXPECT_NEAR (runUntilStage (env, s, CADSREnvLState::kSustain) + 221, 441, 1);
    EXPECT_DOUBLE_EQ (env.process (s), 0.25);
}

TEST (Envelope, ReleaseTakesTheReleaseTimeFromFullLevel)
{
    auto env = makeEnvelope (0.0, 10.0, 1.0, 100.0);
    CADSREnvLState s;
    s.noteOn (1.0);
    runUntilStage (env, s, CADSREnvLState::kSustain);

    s.noteOff();
    EXPECT_DOUBLE_EQ (s.releaseLevel, 1.0);
    const double first = env.process (s);
    EXPECT_NEAR (first, 1.0 - 1.0 / 4410.0, 1.0e-6);
    EXPECT_NEAR (1 + runUntilStage (env, s, CADSREnvLState::kIdle), 4410, 1);
    EXPECT_DOUBLE_EQ (env.process (s), 0.0);
}

TEST (Envelope, FilterEnvelopeWithAlternateReleaseClosesAtOnceFromSustain)
{
    auto filterEnv = makeEnvelope (0.0, 10.0, 0.6, 500.0);
    filterEnv.alternateRelease = true;
    auto ampEnv = makeEnvelope (0.0, 10.0, 0.6, 500.0);

    CADSREnvLState f, a;
    f.noteOn (1.0);
    a.noteOn (1.0);
    for (int i = 0; i < 2000; ++i)
    {
        filterEnv.process (f);
        ampEnv.process (a);
    }
    ASSERT_EQ (f.stage, CADSREnvLState::kSustain);

    f.noteOff();
    a.noteOff();
    EXPECT_DOUBLE_EQ (filterEnv.process (f), 0.0);
    EXPECT_EQ (f.stage, CADSREnvLState::kIdle);

    // The amplitude envelope releases from the sustain level over its release time.
    EXPECT_NEAR (ampEnv.process (a), 0.6 - 1.0 / (0.5 * kRate), 1.0e-6);
    EXPECT_EQ (a.stage, CADSREnvLState::kRelease);
}

TEST (Envelope, AlternateReleaseDuringDecayStartsFromTheDecayCounter)
{
    auto env = makeEnvelope (0.0, 100.0, 0.0, 50.0, 1.0);
    env.alternateRelease = true;
    CADSREnvLState s;
    s.noteOn (1.0);
    runUntilStage (env, s, CADSREnvLState::kDecay);
    for (int i = 0; i < 1000; ++i)
        env.process (s);

    const double counter = s.level;
    s.noteOff();
    const double expected = counter - std::exp (2.0 * counter) * 0.25 * env.releaseStep;
    // The release itself runs in double precision; only the scaled result is rounded to float.
    EXPECT_DOUBLE_EQ (env.process (s), (double) (float) expected);
    EXPECT_DOUBLE_EQ (s.level, expected);
}

TEST (Envelope, NoteOnContinuesFromTheCurrentLevelAndScales)
{
    auto env = makeEnvelope (10.0, 10.0, 1.0, 100.0);
    CADSREnvLState s;
    s.noteOn (0.5);
    for (int i = 0; i < 220; ++i)
        env.process (s);
    EXPECT_NEAR (env.process (s), 0.5 * 221.0 / 441.0, 1.0e-5);

    // Release part-way, then strike again: the attack picks up where the release left it.
    s.noteOff();
    for (int i = 0; i < 100; ++i)
        env.process (s);
    const double level = s.level;
    s.noteOn (1.0);
    EXPECT_NEAR (env.process (s), level + 1.0 / 441.0, 1.0e-5);
}

TEST (Envelope, QuickReleaseMarkKeepsTheOneMillisecondStep)
{
    auto env = makeEnvelope (0.0, 10.0, 1.0, 1000.0);
    env.setQuickRelease();
    env.setTimes (0.0, 10.0, 1.0, 1000.0, 0.0);
    EXPECT_DOUBLE_EQ (env.releaseStep, 1.0 / 44.1);

    env.clearQuickRelease();
    env.setTimes (0.0, 10.0, 1.0, 1000.0, 0.0);
    EXPECT_DOUBLE_EQ (env.releaseStep, 1.0 / 44100.0);
}

// The run form gives what process gives sample by sample, through every stage and its changes
// (runs of uneven lengths end anywhere within a stage), straight or curved, in either release.
TEST (Envelope, RunFormEqualsSampleBySample)
{
    struct Case
    {
        const char* name;
        double attackMs, decayMs, sustain, releaseMs, curve;
        bool alternateRelease;
    };
    const Case cases[] = {
        { "straight", 2.0, 5.0, 0.4, 3.0, 0.0, false },
        { "zero attack, full sustain", 0.0, 4.0, 1.0, 2.0, 0.0, false },
        { "zero sustain", 1.0, 1.0, 0.0, 1.0, 0.0, false },
        { "curved", 2.0, 5.0, 0.3, 3.0, 0.7, false },
        { "alternate release", 1.5, 2.0, 0.5, 2.0, 0.0, true },
    };
    for (const auto& c : cases)
    {
        auto env = makeEnvelope (c.attackMs, c.decayMs, c.sustain, c.releaseMs, c.curve);
        env.alternateRelease = c.alternateRelease;
        CADSREnvLState one, run;
        one.noteOn (0.8);
        run.noteOn (0.8);
        const double amount = 0.7;
        const int lengths[] = { 1, 16, 7, 3, 16, 16, 5 };
        int sample = 0;
        for (int round = 0; round < 120; ++round)
        {
            if (round == 40)
            {
                one.noteOff();
                run.noteOff();
            }
            const int n = lengths[round % 7];
            double out[16];
            env.processRun (run, out, n, amount);
            for (int j = 0; j < n; ++j, ++sample)
                ASSERT_EQ (out[j], env.process (one) * amount) << c.name << ", sample " << sample;
            ASSERT_EQ (run.stage, one.stage) << c.name;
            ASSERT_EQ (run.level, one.level) << c.name;
            ASSERT_EQ (run.lastOutput, one.lastOutput) << c.name;
            ASSERT_EQ (run.releaseLevel, one.releaseLevel) << c.name;
        }
        EXPECT_EQ (one.stage, CADSREnvLState::kIdle) << c.name << ": the rounds reach the end of the release";
    }
}

// A restart from the sounding output (a retrigger) climbs from there to the top over the attack
// time with neither a jump nor a corner (the velocity's scale taken into account), also in the run
// form; a restart from silence starts at 0 whatever the envelope was doing.
TEST (Envelope, RestartsFromTheSoundingOutputOrFromSilence)
{
    auto env = makeEnvelope (10.0, 100.0, 0.6, 300.0);
    for (bool run : { false, true })
    {
        CADSREnvLState s;
        s.noteOn (0.5);
        runUntilStage (env, s, CADSREnvLState::kSustain);
        env.process (s);
        s.noteOff();
        for (int i = 0; i < 2000; ++i)
            env.process (s);
        const double heard = env.process (s); // about 0.27 = 0.5 x the release level
        ASSERT_GT (heard, 0.2);

        s.noteOnFromOutput (0.8);
        double out[441];
        if (run)
            env.processRun (s, out, 441, 1.0);
        else
            for (double& o : out)
                o = env.process (s);
        EXPECT_NEAR (out[0], heard, 1.0e-4) << run;
        for (int i = 1; i < 441; ++i)
        {
            EXPECT_GE (out[i], out[i - 1]) << run << " " << i;
            EXPECT_LT (out[i] - out[i - 1], 2.0 * (0.8 - heard) / 441.0) << run << " " << i; // at most 1.5x the mean slope
        }
        EXPECT_NEAR (out[440], 0.8, 1.0e-3) << run;
        EXPECT_EQ (s.stage, CADSREnvLState::kDecay) << run;

        s.noteOnFromSilence (1.0);
        EXPECT_NEAR (env.process (s), 1.0 / 441.0, 1.0e-6) << run;
    }
}
