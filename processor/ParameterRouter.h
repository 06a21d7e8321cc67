#pragma once

#include "processor/PluginProcessor.h"

// Routes a change of value made from outside (host automation, a host's generic editor, code that
// assigns a parameter) to setParameter's dispatch. The value is already stored; only what it
// drives is left to do.
//
// On the message thread the dispatch runs at once. On any other thread (a host's audio thread or
// one of its workers, which may take turns and may be a different thread every block) it is only
// marked and the processor's work thread applies it soon after: the dispatch can build waves,
// replace voices and allocate, none of which belongs on an audio thread. Marking neither locks
// nor allocates. The deferred dispatch reads the value when it runs and never writes it back,
// so a newer value that arrived meanwhile is the one applied and the one that stays.
class ZorvaneV2AudioProcessor::ParameterRouter
{
public:
    explicit ParameterRouter (ZorvaneV2AudioProcessor& p) : owner (p)
    {
        applyId = owner.work.addTrigger ([this] { applyPending(); });
    }

    void changed (int index)
    {
        if (! owner.hasDispatch (index))
            return;

        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            owner.applyParameter (index);
            return;
        }
        pending[(size_t) index].store (true);
        owner.work.trigger (applyId);
    }

private:
    void applyPending()
    {
        // A processor being destroyed drops what is left: nothing needs the change any more.
        for (int i = 0; i < quenrith::kNumParameters && ! owner.work.stopRequested(); ++i)
            if (pending[(size_t) i].exchange (false))
                owner.applyParameter (i);
    }

    ZorvaneV2AudioProcessor& owner;
    int applyId = -1;
    std::array<std::atomic<bool>, quenrith::kNumParameters> pending {};
};
