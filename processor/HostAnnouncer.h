#pragma once

#include "processor/PluginProcessor.h"

#include <array>
#include <atomic>
#include <memory>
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
//
// The message thread's deliveries reach the announcer's state through a shared pointer, not the
// instance: a host may free the instance on its own thread just as the message thread picks up
// a delivery (the framework's AsyncUpdater would then call into freed memory). A late delivery
// finds the state marked dead and touches nothing else.
class ZorvaneV2AudioProcessor::HostAnnouncer
{
public:
    explicit HostAnnouncer (ZorvaneV2AudioProcessor& p)
        : state (std::make_shared<State> (p, p.wrapperType == juce::AudioProcessor::wrapperType_LV2)) {}
    ~HostAnnouncer() { shutdown(); }

    // Nothing is delivered once this returns, and a delivery running on the message thread has
    // ended (hosts may free an instance on a thread of their own while the framework's message
    // thread delivers). Deliveries are short and wait for nothing, so neither does this for long.
    void shutdown()
    {
        const std::lock_guard<std::mutex> sl (state->deliveryLock);
        state->alive = false;
    }

    // The host stops or starts listening (releaseResources, prepareToPlay). Waits only for a
    // delivery already running, which waits for nothing.
    void setHostListening (bool listening)
    {
        {
            const std::lock_guard<std::mutex> sl (state->deliveryLock);
            state->hostListening = listening;
        }
        if (listening)
            requested();
    }

    void announce (int index)
    {
        if (index < 0 || index >= quenrith::kNumParameters)
            return;
        state->pending[(size_t) index] = true;
        requested();
    }

    void announceAll()
    {
        for (auto& p : state->pending)
            p = true;
        requested();
    }

    // Message thread (tests): what is pending now, whichever the format.
    void deliverNow()
    {
        const std::lock_guard<std::mutex> sl (state->deliveryLock);
        state->deliverLocked();
    }

    // Audio thread, at the start of a block: an LV2 instance's pending values. Never waits: while
    // a delivery or the shutdown holds the lock, the values wait for the next block.
    void deliverInBlock() noexcept
    {
        if (! state->inBlocks || ! state->anyPending.exchange (false))
            return;
        std::unique_lock<std::mutex> sl (state->deliveryLock, std::try_to_lock);
        if (! sl.owns_lock())
        {
            state->anyPending = true;
            return;
        }
        state->deliverLocked();
    }

private:
    struct State
    {
        State (ZorvaneV2AudioProcessor& p, bool blocks) : owner (p), inBlocks (blocks) {}

        // Under deliveryLock. `owner` is used only while `alive`: shutdown clears it under the
        // lock before the instance goes.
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
        std::atomic<bool> anyPending { false }; // LV2: values wait for a block
        std::atomic<bool> posted { false };     // otherwise: a delivery is on the message queue
        std::array<std::atomic<bool>, quenrith::kNumParameters> pending {};
        std::mutex deliveryLock;
        bool alive = true, hostListening = true;
    };

    void requested()
    {
        if (state->inBlocks)
        {
            state->anyPending = true;
            return;
        }
        // One delivery on the queue at a time; it takes whatever is pending when it runs.
        if (state->posted.exchange (true))
            return;
        auto shared = state;
        const bool queued = juce::MessageManager::callAsync ([shared]
        {
            shared->posted = false;
            const std::lock_guard<std::mutex> sl (shared->deliveryLock);
            shared->deliverLocked();
        });
        if (! queued)
            state->posted = false;
    }

    std::shared_ptr<State> state;
};
