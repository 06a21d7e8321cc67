// What the editor's threads do while the host's audio thread renders: preset loads, voice
// layout rebuilds, state saves. Run under ThreadSanitizer as well (scripts/ci-extra.sh).
#include "host/HostRig.h"

#include <atomic>
#include <thread>

using namespace quenrith;
using namespace quenrith::host;

namespace
{
// Renders 256-sample blocks with a changing chord until stopped.
class AudioThread
{
public:
    // The rig is prepared on the constructing thread before the render thread starts, so the first
    // block never runs unprepared.
    explicit AudioThread (ZorvaneV2AudioProcessor& p) : rig (p)
    {
        rig.prepare (48000.0, 256);
        thread = std::thread ([this]
        {
            // `stop` is checked once per block, so finish returns only after the block in progress
            // completes.
            for (int i = 0; ! stop.load(); ++i)
            {
                juce::MidiBuffer m;
                // A triad every 20 blocks, transposed by i % 12; at i % 20 == 15, subtracting 15
                // releases the notes started 15 blocks earlier.
                if (i % 20 == 0)
                    m = chordAt (0, { 48 + i % 12, 60 + i % 12, 64 + i % 12 });
                else if (i % 20 == 15)
                    m = chordAt (0, { 48 + (i - 15) % 12, 60 + (i - 15) % 12, 64 + (i - 15) % 12 }, false);
                rig.block (256, m);
                // Published after each block, so waitForBlocks sees how far rendering has got.
                blocks = i + 1;
            }
        });
    }

    // Each test declares the processor before this object, so this join runs before the processor
    // is destroyed.
    ~AudioThread() { finish(); }

    void finish()
    {
        stop = true;
        // joinable keeps a finish after an explicit finish from joining twice.
        if (thread.joinable())
            thread.join();
    }

    void waitForBlocks (int count)
    {
        // The target is relative to the blocks done so far, so each call waits for `count` new
        // blocks.
        const int target = blocks.load() + count;
        while (blocks.load() < target)
            std::this_thread::yield();
    }

    // Only the render thread touches the rig until finish; tests read its stats only after
    // joining.
    HostRig rig;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};

juce::MemoryBlock stateOf (ZorvaneV2AudioProcessor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation (b);
    return b;
}
} // namespace

TEST_F (HostTest, PresetLoadsBesideRendering)
{
    std::vector<juce::MemoryBlock> presets;
    std::mt19937 rng (3);
    for (int k = 0; k < 3; ++k)
    {
        auto source = makeProcessor();
        for (int i = 0; i < kNumParameters; ++i)
            if (i != Param::VCECNT && i != Param::KEYMDE && i != Param::ARPACTIVE)
                source->setParameter (i, std::uniform_real_distribution<float> (0.0f, 1.0f) (rng));
        presets.push_back (stateOf (*source));
    }

    auto p = makeProcessor();
    AudioThread audio (*p);
    for (int k = 0; k < 6; ++k)
    {
        audio.waitForBlocks (10);
        const auto& preset = presets[(size_t) k % presets.size()];
        // The load runs on this thread while the render thread keeps processing blocks.
        p->setStateInformation (preset.getData(), (int) preset.getSize()); // as the load thread does
        EXPECT_EQ (p->loadState.load(), ZorvaneV2AudioProcessor::Idle);
    }
    audio.waitForBlocks (10);
    audio.finish();
    audio.rig.stats.expectClean ("preset loads beside rendering");
    auto reference = makeProcessor();
    // The loop's last load used k = 5, which is presets[5 % 3], the third preset.
    const auto& last = presets[5 % presets.size()];
    reference->setStateInformation (last.getData(), (int) last.getSize());
    expectSameParameters (*p, *reference);
}

TEST_F (HostTest, VoiceLayoutRebuildsBesideRendering)
{
    auto p = makeProcessor();
    p->editorOpen = true;
    makeBusySound (*p);
    AudioThread audio (*p);

    // The voice list is replaced under the voice lock; read it the same way.
    auto numVoices = [&p] { const juce::ScopedLock sl (p->synth.lock); return p->synth.getNumVoices(); };
    const auto& info = parameterTable()[(size_t) Param::VCECNT];
    for (int count : { 4, 16, 2, 32, 8 })
    {
        audio.waitForBlocks (5);
        p->setParameter (Param::VCECNT, normalise (info, (float) count));
        // The new count is checked right after setParameter returns, while rendering goes on.
        EXPECT_EQ (numVoices(), count);
    }
    audio.waitForBlocks (5);
    p->setParameter (Param::KEYMDE, 1.0f);
    EXPECT_EQ (p->synth.getKeyboardMode(), 1);
    audio.waitForBlocks (10);
    // With keyboard mode 1, the test expects two voices once ten more blocks have run.
    EXPECT_EQ (numVoices(), 2);
    audio.finish();
    audio.rig.stats.expectClean ("voice layout rebuilds beside rendering");
}

TEST_F (HostTest, StateSavesDuringRenderingLoadBackCompletely)
{
    auto p = makeProcessor();
    makeBusySound (*p);
    AudioThread audio (*p);
    std::vector<juce::MemoryBlock> saved;
    for (int k = 0; k < 20; ++k)
    {
        audio.waitForBlocks (3);
        // Normalised cutoff steps of 0.05, from 0 up to 0.95.
        p->setParameter (Param::FILCUT, 0.05f * (float) k);
        saved.push_back (stateOf (*p));
    }
    audio.finish();
    audio.rig.stats.expectClean ("state saves during rendering");

    auto fresh = makeProcessor();
    for (size_t k = 0; k < saved.size(); ++k)
    {
        fresh->setStateInformation (saved[k].getData(), (int) saved[k].getSize());
        // Each save, taken while blocks render, must carry the cutoff set just before it.
        EXPECT_NEAR (fresh->normalisedValue (Param::FILCUT), 0.05f * (float) k, 1.0e-6f);
        EXPECT_EQ (stateOf (*fresh).getSize(), saved[k].getSize());
    }
}
