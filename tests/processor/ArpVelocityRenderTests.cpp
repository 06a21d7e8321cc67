// The arpeggiator's velocity mode heard through the processor: keys play as pressed, and the
// pattern's step velocities, routed through the matrix, shape the level step by step.
#include "RenderProbe.h"

using namespace quenrith;
using namespace probe;

// Steps alternate velocity 1 and 0.25; "ARP VELOCITY" (menu id 9) on "AMP GAIN" with amount 1
// over MAINAMP 0.5 gives a master gain of 0.5 + 0.5 v: 1 on loud steps, 0.625 on quiet ones.
// At 120 bpm and 16th-note steps a step lasts 0.125 s.
TEST (ArpVelocityRender, StepVelocitiesShapeTheLevelOfAPlainNote)
{
    for (bool routed : { false, true })
    {
        Rig rig (120.0);
        auto& p = rig.processor;
        plainSine (p);
        setReal (p, Param::ARPACTIVE, 1.0f);
        setReal (p, Param::ARPMODE, 7.0f);
        setReal (p, Param::ARPSYNC, 14.0f);
        setReal (p, Param::MAINAMP, 0.5f);
        if (routed)
            route (p, 0, 9, 160, 1.0f);

        std::array<arp_note, Arp::kNumSteps> steps {};
        for (size_t s = 0; s < steps.size(); ++s)
            steps[s].velocity = (s % 2 == 0) ? 1.0f : 0.25f;
        p.arp.setSteps (steps);

        const auto audio = rig.play (notes ({ { 69, 0.0, -1 } }), 1.0);

        // The key sounds from its own onset at its own pitch, with no pattern notes of its own.
        EXPECT_LT (onset (audio, 0, 0, samples (0.01), 1e-3f), samples (0.002));
        EXPECT_NEAR (pitchHz (audio, 0.05, 1.0), 440.0, 0.05);

        // Each step's level, inside the step and past the 10 ms gain ramp, against step 0's.
        const double stepSeconds = 60.0 / 120.0 / 4.0;
        auto stepLevel = [&] (int s) { return rmsAt (audio, s * stepSeconds + 0.02, (s + 1) * stepSeconds - 0.01); };
        ASSERT_GT (stepLevel (0), 0.05);
        for (int s = 1; s < 7; ++s)
        {
            const double expected = routed && (s % 2 == 1) ? 0.625 : 1.0;
            EXPECT_NEAR (stepLevel (s) / stepLevel (0), expected, 0.005) << "step " << s << (routed ? " routed" : "");
        }
    }
}
