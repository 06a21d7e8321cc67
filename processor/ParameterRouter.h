#pragma once

#include "processor/PluginProcessor.h"

// Host automation arrives on the audio thread in plug-in hosts; the dispatch it triggers (voice
// layout, wave loading) must not run there, so such changes are applied on the message thread.
class ZorvaneV2AudioProcessor::ParameterRouter : private juce::AsyncUpdater
{
public:
    explicit ParameterRouter (ZorvaneV2AudioProcessor& p) : owner (p) {}
    ~ParameterRouter() override { cancelPendingUpdate(); }

    void changed (int index)
    {
        if (juce::Thread::getCurrentThreadId() == audioThread.load())
        {
            pending[(size_t) index] = true;
            triggerAsyncUpdate();
            return;
        }
        owner.setParameter (index, owner.normalisedValue (index));
    }

    std::atomic<juce::Thread::ThreadID> audioThread { nullptr };

private:
    void handleAsyncUpdate() override
    {
        for (int i = 0; i < quenrith::kNumParameters; ++i)
            if (pending[(size_t) i].exchange (false))
                owner.setParameter (i, owner.normalisedValue (i));
    }

    ZorvaneV2AudioProcessor& owner;
    std::array<std::atomic<bool>, quenrith::kNumParameters> pending {};
};

