#pragma once

#include "processor/PluginProcessor.h"

// Tells the host about values the plug-in changed itself: a setParameter write-back, a preset or
// state load. Requests come from any thread but the audio thread; the host hears of them on the
// message thread, where both plug-in formats expect parameter notifications, each as one edit.
class ZorvaneV2AudioProcessor::HostAnnouncer : private juce::AsyncUpdater
{
public:
    explicit HostAnnouncer (ZorvaneV2AudioProcessor& p) : owner (p) {}
    ~HostAnnouncer() override { cancelPendingUpdate(); }

    void announce (int index)
    {
        if (index < 0 || index >= quenrith::kNumParameters)
            return;
        pending[(size_t) index] = true;
        triggerAsyncUpdate();
    }

    void announceAll()
    {
        for (auto& p : pending)
            p = true;
        triggerAsyncUpdate();
    }

    void deliverNow() { handleUpdateNowIfNeeded(); }

private:
    void handleAsyncUpdate() override
    {
        for (int i = 0; i < quenrith::kNumParameters; ++i)
        {
            if (! pending[(size_t) i].exchange (false))
                continue;
            auto* param = owner.getParam (i);
            param->beginChangeGesture();
            param->sendValueChangedMessageToListeners (owner.normalisedValue (i));
            param->endChangeGesture();
        }
    }

    ZorvaneV2AudioProcessor& owner;
    std::array<std::atomic<bool>, quenrith::kNumParameters> pending {};
};
