#pragma once

#include "processor/PluginProcessor.h"

#include <mutex>

// Tells the host about values the plug-in changed itself: a setParameter write-back, a preset or
// state load. Requests come from any thread but the audio thread; each value reaches the host as
// one edit.
//
// Where it is told depends on the format. The VST3 wrapper takes notifications on the message
// thread. The LV2 wrapper only stores them for its run(), and on Linux the framework's message
// thread is its own, which LV2 hosts know nothing of: delivered there, a notification can meet
// the host creating or freeing the instance on another thread (the wrapper adds and removes its
// listener then, without waiting for one already called). So an LV2 instance hands them over at
// the start of a block instead: the host never runs a block beside creating or freeing the
// instance, and the wrapper's listener only sets flags and atomics, without allocating.
//
// A VST3 host tears an instance down after deactivating it (releaseResources), on a thread of
// its own while the framework's message thread may be delivering: from then until the next
// prepareToPlay nothing is delivered, and what was asked meanwhile waits for that.
class ZorvaneV2AudioProcessor::HostAnnouncer : private juce::AsyncUpdater
{
public:
    explicit HostAnnouncer (ZorvaneV2AudioProcessor& p)
        : owner (p), inBlocks (p.wrapperType == juce::AudioProcessor::wrapperType_LV2) {}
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

    // The host stops or starts listening (releaseResources, prepareToPlay). Waits only for a
    // delivery already running, which waits for nothing.
    void setHostListening (bool listening)
    {
        {
            const std::lock_guard<std::mutex> sl (deliveryLock);
            hostListening = listening;
        }
        if (listening)
            requested();
    }

    void announce (int index)
    {
        if (index < 0 || index >= quenrith::kNumParameters)
            return;
        pending[(size_t) index] = true;
        requested();
    }

    void announceAll()
    {
        for (auto& p : pending)
            p = true;
        requested();
    }

    // Message thread (tests): what is pending now, whichever the format.
    void deliverNow()
    {
        if (inBlocks)
            handleAsyncUpdate();
        else
            handleUpdateNowIfNeeded();
    }

    // Audio thread, at the start of a block: an LV2 instance's pending values. Never waits: while
    // a delivery or the shutdown holds the lock, the values wait for the next block.
    void deliverInBlock() noexcept
    {
        if (! inBlocks || ! anyPending.exchange (false))
            return;
        std::unique_lock<std::mutex> sl (deliveryLock, std::try_to_lock);
        if (! sl.owns_lock())
        {
            anyPending = true;
            return;
        }
        deliverLocked();
    }

private:
    void requested()
    {
        if (inBlocks)
            anyPending = true;
        else
            triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override
    {
        const std::lock_guard<std::mutex> sl (deliveryLock);
        deliverLocked();
    }

    void deliverLocked()
    {
        if (! alive || ! hostListening)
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
    const bool inBlocks;
    std::atomic<bool> anyPending { false };
    std::array<std::atomic<bool>, quenrith::kNumParameters> pending {};
    std::mutex deliveryLock;
    bool alive = true, hostListening = true;
};
