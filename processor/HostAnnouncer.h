#pragma once

#include "processor/PluginProcessor.h"

#include <mutex>

// Tells the host about values the plug-in changed itself: a setParameter write-back, a preset or
// state load. Requests come from any thread but the audio thread; the host hears of them on the
// message thread, where both plug-in formats expect parameter notifications, each as one edit.
class ZorvaneV2AudioProcessor::HostAnnouncer : private juce::AsyncUpdater
{
public:
    explicit HostAnnouncer (ZorvaneV2AudioProcessor& p) : owner (p) {}
    ~HostAnnouncer() override { shutdown(); }

    // Nothing is delivered once this returns, and a delivery running on the message thread has
    // ended (hosts may free an instance on a thread of their own while the framework's message
    // thread delivers). Deliveries are short and wait for nothing, so neither does this for long.
    void shutdown()
    {
        {
            const std::lock_guard<std::mutex> sl (deliveryLock);
            alive = false;
        }
        cancelPendingUpdate();
    }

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
        const std::lock_guard<std::mutex> sl (deliveryLock);
        if (! alive)
            return;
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
    std::mutex deliveryLock;
    bool alive = true;
};
