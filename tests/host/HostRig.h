#pragma once

#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "support/AppDirFixture.h"
#include "support/LockWaitCounter.h"

#include <cmath>
#include <functional>
#include <random>

// Drives a processor the way a plug-in host does: its own buffers and MIDI per block, any block
// size, prepareToPlay whenever it likes. Every block is checked for what a listener or the next
// plug-in in the chain must never get (non-finite or denormal samples, runaway level), and
// processBlock is watched for heap allocations and lock waits.
namespace quenrith::host
{
// Far above anything a sound reaches (+30 dBFS): only a runaway feedback or filter gets there.
constexpr float kPeakBound = 31.6f;

struct BlockStats
{
    float peak = 0.0f;
    int nonFinite = 0, denormal = 0;
    int blocks = 0;
    size_t allocationsInSmallerBlocks = 0; // allocations in blocks no larger than one seen before
    size_t lockWaits = 0, lockAcquisitions = 0;
    int largestBlock = 0;
    std::string where; // the blocks that allocated

    void expectClean (const std::string& what) const
    {
        EXPECT_EQ (nonFinite, 0) << what;
        EXPECT_EQ (denormal, 0) << what;
        EXPECT_LE (peak, kPeakBound) << what;
    }
};

class HostRig
{
public:
    explicit HostRig (ZorvaneV2AudioProcessor& p) : processor (p) {}

    void prepare (double rate, int maxBlock)
    {
        sampleRate = rate;
        processor.setRateAndBufferSizeDetails (rate, maxBlock);
        processor.prepareToPlay (rate, maxBlock);
    }

    // One block of `numSamples` with the given events; returns the block.
    const juce::AudioBuffer<float>& block (int numSamples, const juce::MidiBuffer& events = {}, bool bypassed = false)
    {
        buffer.setSize (2, numSamples, false, false, true);
        buffer.clear();
        midi = events; // a host passes its own buffer, sized to its events

        {
            test::ScopedAllocationCounter allocations;
            test::ScopedLockWaitCounter locks;
            if (bypassed)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);

            if (numSamples <= stats.largestBlock && allocations.count() > 0)
            {
                stats.allocationsInSmallerBlocks += allocations.count();
                stats.where += "block " + std::to_string (stats.blocks) + " (" + std::to_string (numSamples) + " samples"
                               + (bypassed ? ", bypassed" : "") + "): " + std::to_string (allocations.count()) + "; ";
            }
            stats.lockWaits += locks.waits();
            stats.lockAcquisitions += locks.acquisitions();
        }
        stats.largestBlock = juce::jmax (stats.largestBlock, numSamples);
        ++stats.blocks;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
            {
                const float s = buffer.getSample (ch, i);
                if (! std::isfinite (s))
                    ++stats.nonFinite;
                else if (std::fpclassify (s) == FP_SUBNORMAL)
                    ++stats.denormal;
                else
                    stats.peak = juce::jmax (stats.peak, std::abs (s));
            }
        return buffer;
    }

    // Renders `seconds` in blocks of blockSize(i) for block number i, with events from
    // eventsFor(blockStart, blockLength).
    void run (double seconds, const std::function<int (int)>& blockSize,
              const std::function<juce::MidiBuffer (juce::int64, int)>& eventsFor = {})
    {
        const auto total = (juce::int64) (seconds * sampleRate);
        juce::int64 done = 0;
        for (int i = 0; done < total; ++i)
        {
            const int n = (int) juce::jmin ((juce::int64) blockSize (i), total - done);
            block (n, eventsFor ? eventsFor (done, n) : juce::MidiBuffer());
            done += n;
        }
    }

    ZorvaneV2AudioProcessor& processor;
    double sampleRate = 44100.0;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    BlockStats stats;
};

inline juce::MidiBuffer chordAt (int position, std::initializer_list<int> notes, bool on = true)
{
    juce::MidiBuffer m;
    for (int n : notes)
        m.addEvent (on ? juce::MidiMessage::noteOn (1, n, (juce::uint8) 110) : juce::MidiMessage::noteOff (1, n), position);
    return m;
}

// A sound that works most of the engine: all effects on, resonance, unison, modulation.
inline void makeBusySound (ZorvaneV2AudioProcessor& p)
{
    auto setReal = [&p] (int index, float value) { p.setParameter (index, normalise (parameterTable()[(size_t) index], value)); };
    setReal (oscParam (0, kOscActive), 1.0f);
    setReal (oscParam (1, kOscActive), 1.0f);
    for (int e = 0; e < 6; ++e)
        setReal (fxActiveParam (e), 1.0f);
    setReal (Param::FILRES, 0.9f);
    setReal (Param::DELAYMIX, 0.5f);
    setReal (Param::REVERBMIX, 0.5f);
    setReal (oscParam (0, kUniVoices), 7.0f);
    setReal (modSourceParam (0), 2.0f); // LFO 1
    setReal (modDestParam (0), 30.0f);
    p.setParameter (modRangeParam (0), 0.9f);
}

inline void expectSameParameters (const ZorvaneV2AudioProcessor& a, const ZorvaneV2AudioProcessor& b)
{
    // The framework keeps real values: a position comes back within float rounding.
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_NEAR (a.normalisedValue (i), b.normalisedValue (i), 1.0e-6f) << a.getParam (i)->getName (64);
}

// A fresh processor, as a host makes one.
class HostTest : public AppDirFixture
{
protected:
    std::unique_ptr<ZorvaneV2AudioProcessor> makeProcessor()
    {
        auto p = std::make_unique<ZorvaneV2AudioProcessor>();
        // Without an initial preset the processor waits for an editor's first refresh (Loaded)
        // before it takes MIDI; the editor would set Idle.
        p->loadState = ZorvaneV2AudioProcessor::Idle;
        return p;
    }
};
} // namespace quenrith::host
