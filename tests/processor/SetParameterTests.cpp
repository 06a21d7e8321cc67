#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"

using namespace quenrith;

namespace
{
float norm (ZorvaneV2AudioProcessor&, int index, float value)
{
    return normalise (parameterTable()[(size_t) index], value);
}
} // namespace

TEST (SetParameter, StoresTheSkewedValue)
{
    ZorvaneV2AudioProcessor p;
    p.setParameter (Param::FILCUT, 0.5f);
    EXPECT_NEAR (p.paramValue (Param::FILCUT), 20.0 + 17980.0 * std::pow (0.5, 5.0), 0.05);
    p.setParameter (kNumParameters, 0.5f); // out of range: ignored
    p.setParameter (-1, 0.5f);
}

TEST (SetParameter, ModulationMatrixRows)
{
    ZorvaneV2AudioProcessor p;
    struct { float src; int expected; } sources[] = { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 7, 6 }, { 13, 12 } };
    for (auto c : sources)
    {
        p.setParameter (modSourceParam (3), norm (p, modSourceParam (3), c.src));
        EXPECT_EQ (p.modMatrix.getSlot (3).source, c.expected) << "MODSRC value " << c.src;
    }

    p.setParameter (modRangeParam (5), norm (p, modRangeParam (5), -0.25f));
    EXPECT_NEAR (p.modMatrix.getSlot (5).amount, -0.25, 1e-6);

    // The audio thread's next pass clears every accumulator after a routing change, a
    // destination that no slot feeds any more included.
    p.modMatrix.V[ModulationMatrix::kDestinationBase + 141] = 0.7;
    p.setParameter (modDestParam (2), norm (p, modDestParam (2), 140.6f));
    EXPECT_EQ (p.modMatrix.getSlot (2).destination, 140);
    p.modMatrix.doModulation();
    EXPECT_EQ (p.modMatrix.dest (141), 0.0) << "a destination change clears every accumulator";
}

TEST (SetParameter, NamesNotIdentifiersSelectTheHandling)
{
    // Slot 3's range has identifier "Mod Range 3" and name "MODR3": only the name is matched,
    // so setting it by index reaches slot 3.
    ZorvaneV2AudioProcessor p;
    EXPECT_EQ (p.getParam (modRangeParam (3))->getName (64), "MODR3");
    p.setParameter (modRangeParam (3), 1.0f);
    EXPECT_DOUBLE_EQ (p.modMatrix.getSlot (3).amount, 1.0);
}

TEST (SetParameter, FilterTypeIsTruncated)
{
    ZorvaneV2AudioProcessor p;
    p.setParameter (Param::FILTYP, norm (p, Param::FILTYP, 3.7f));
    EXPECT_FLOAT_EQ (p.paramValue (Param::FILTYP), 3.0f);
}

TEST (SetParameter, EffectVariants)
{
    ZorvaneV2AudioProcessor p;
    p.setParameter (Param::DISTSEL, norm (p, Param::DISTSEL, 3.0f));
    EXPECT_EQ (p.distortionType, 3);
    p.setParameter (Param::DELAYSEL, norm (p, Param::DELAYSEL, 1.0f));
    EXPECT_EQ (p.delaySettings.type, 1);

    struct { float v; int chorus; int phaser; } rows[] = { { 1, 0, 3 }, { 0, 2, 0 }, { 2, 1, 1 }, { 5, 1, 1 } };
    for (auto r : rows)
    {
        p.setParameter (Param::CHRSEL, norm (p, Param::CHRSEL, r.v));
        p.setParameter (Param::PHRSEL, norm (p, Param::PHRSEL, r.v));
        EXPECT_EQ (p.chorusVariant, r.chorus) << "CHRSEL " << r.v; // 5 leaves the previous variant
        EXPECT_EQ (p.phaserVariant, r.phaser) << "PHRSEL " << r.v;
    }
}

TEST (SetParameter, LfoTempoSyncPicksTheDivision)
{
    ZorvaneV2AudioProcessor p; // no play head: 130 bpm
    const double beatMs = 60000.0 / 130.0;
    struct { float speed; double beats; } rows[] = { { 0.0f, 0.25 }, { 0.5f, 2.0 }, { 1.0f, 16.0 } };

    p.setParameter (Param::LFO1SYN, 1.0f);
    for (auto r : rows)
    {
        p.setParameter (Param::LFO1SPD, r.speed);
        EXPECT_TRUE (p.lfoSyncFlag[0].load());
        EXPECT_NEAR (p.lfoSyncedRate[0].load(), 1000.0 / (r.beats * beatMs), 1e-9) << "speed " << r.speed;
    }

    p.setParameter (Param::LFO1SPD, 0.3f); // a speed change with sync off leaves the flag alone
    p.setParameter (Param::LFO1SYN, 0.0f);
    EXPECT_FALSE (p.lfoSyncFlag[0].load());
    EXPECT_FALSE (p.lfoSyncFlag[1].load());
}

TEST (SetParameter, DelayDerivedValues)
{
    ZorvaneV2AudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    p.setParameter (Param::DELAYTIME, norm (p, Param::DELAYTIME, 250.0f));
    p.setParameter (Param::DELAYFB, norm (p, Param::DELAYFB, -100.0f));
    p.setParameter (Param::DELAYMIX, norm (p, Param::DELAYMIX, 40.0f));
    EXPECT_NEAR (p.delaySettings.timeMs, 250.0, 1e-3);
    EXPECT_NEAR (p.delaySettings.feedback, -1.0, 1e-6);
    EXPECT_NEAR (p.delaySettings.mix, 0.4, 1e-6);
    EXPECT_NEAR (p.delaySettings.lengthSamples, 12000.0, 0.1);

    // Synced: the time knob picks a division; 0.5 is "1/2", two beats at 130 bpm.
    p.setParameter (Param::DELAYSYNC, 1.0f);
    p.setParameter (Param::DELAYTIME, 0.5f);
    EXPECT_NEAR (p.delaySettings.timeMs, 2.0 * 60000.0 / 130.0, 1e-6);
}

TEST (SetParameter, HostChangesReachTheDispatch)
{
    // A host or the editor writing the parameter object goes through the same dispatch.
    ZorvaneV2AudioProcessor p;
    p.getParam (modRangeParam (1))->setValueNotifyingHost (0.75f);
    EXPECT_NEAR (p.modMatrix.getSlot (1).amount, 0.5, 1e-6);
    *p.getParam (Param::DISTSEL) = 2.0f;
    EXPECT_EQ (p.distortionType, 2);
}

TEST (CalcSync, DivisionsAndModifiers)
{
    ZorvaneV2AudioProcessor p;
    p.hostBpm = 120.0;
    EXPECT_NEAR (p.calcSync ("1/16"), 125.0, 1e-9);
    EXPECT_NEAR (p.calcSync ("1/16d"), 125.0 * 2.0 / 3.0, 1e-9);
    EXPECT_NEAR (p.calcSync ("1/16t"), 187.5, 1e-9);
    EXPECT_NEAR (p.calcSync ("1/4"), 500.0, 1e-9);
    EXPECT_NEAR (p.calcSync ("4/1"), 8000.0, 1e-9);
    EXPECT_NEAR (p.calcSync ("3/1"), 6000.0, 1e-9);
    EXPECT_EQ (p.calcSync ("bogus"), 0.0);
    p.hostBpm = 0.0; // a host reporting no tempo: 130 bpm
    EXPECT_NEAR (p.calcSync ("1/4"), 60000.0 / 130.0, 1e-9);
}
