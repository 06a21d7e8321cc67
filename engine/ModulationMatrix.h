#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/HandOver.h"

// Eight routing slots over one shared value array V:
//   V[1..12]          source values of the current sample
//   V[22 + s]         contribution of slot s (for display)
//   V[1106 + d]       accumulated modulation of destination id d (1..400)
//
// Threads: the routing (the eight slots) is written off the audio thread and handed to it whole
// (engine/HandOver.h): a pass never sees a slot with a new destination and an old source. The
// first pass with a new routing clears the destination values, so a destination no slot feeds
// any more rests at 0. V belongs to the audio thread.
class ModulationMatrix
{
public:
    static constexpr int kNumSlots = 8;
    static constexpr int kNumDestinations = 400;
    static constexpr int kContributionBase = 22;
    static constexpr int kDestinationBase = 1106;
    static constexpr int kValueCount = kDestinationBase + kNumDestinations + 1;

    struct Slot
    {
        int destination = 0;
        int source = 0;
        double amount = 0.0;
    };
    using Routing = std::array<Slot, kNumSlots>;

    ModulationMatrix() : published (std::make_shared<const Published>()) {}

    //==============================================================================
    // Any thread but the audio one.

    Routing getRouting() const
    {
        const std::lock_guard<std::mutex> sl (editLock);
        return editing;
    }
    Slot getSlot (int slot) const { return getRouting()[(size_t) slot]; }

    void setRouting (const Routing& routing) { edit ([&routing] (Routing& r) { r = routing; }); }
    void setSlot (int slot, const Slot& value) { edit ([slot, &value] (Routing& r) { r[(size_t) slot] = value; }); }

    // Changes slots in place and hands the routing over once (a batch in progress hands it over at
    // its end).
    template <typename Fn>
    void edit (Fn&& change)
    {
        const std::lock_guard<std::mutex> sl (editLock);
        change (editing);
        if (batchDepth == 0)
            publishLocked();
    }

    // Gathers every edit made while it lives into one hand-over (a preset load's 24 slot values).
    class ScopedBatch
    {
    public:
        explicit ScopedBatch (ModulationMatrix& m) : matrix (m)
        {
            const std::lock_guard<std::mutex> sl (matrix.editLock);
            ++matrix.batchDepth;
        }
        ~ScopedBatch()
        {
            const std::lock_guard<std::mutex> sl (matrix.editLock);
            if (--matrix.batchDepth == 0)
                matrix.publishLocked();
        }
        ScopedBatch (const ScopedBatch&) = delete;
        ScopedBatch& operator= (const ScopedBatch&) = delete;

    private:
        ModulationMatrix& matrix;
    };

    void setReclaimer (quenrith::Reclaimer* r) noexcept { published.setReclaimer (r); }

    //==============================================================================
    // Audio thread.

    // Modulation sources (the MODSRC menu id minus one).
    enum Source : int
    {
        kNone = 0, kLfo1, kLfo2, kPitchWheel, kModWheel, kVelocity, kFilterEnv, kAmpEnv, kArpVelocity,
        kModEnv1, kModEnv2, kModEnv3, kModEnv4
    };

    // A pass over a routing, worked out once per routing: the destination values it clears, the
    // contributions of slots that are not routed (0), and the routed slots in slot order (indices
    // into V).
    struct Pass
    {
        struct Routed
        {
            int source = 0, contribution = 0, destination = 0;
            double amount = 0.0;
        };
        int numCleared = 0, numIdle = 0, numRouted = 0;
        std::array<int, kNumSlots> cleared {}, idle {};
        std::array<Routed, kNumSlots> routed {};
    };

    static bool validDestination (int d) noexcept { return d >= 1 && d <= kNumDestinations; }

    // A slot that feeds its destination: a source of 1..12 and a destination of 1..400.
    static bool isRouted (const Slot& s) noexcept { return validDestination (s.destination) && s.source >= 1 && s.source <= 12; }

    static Pass passFor (const Routing& slots) noexcept
    {
        Pass pass;
        for (const auto& s : slots)
            if (validDestination (s.destination))
                pass.cleared[(size_t) pass.numCleared++] = kDestinationBase + s.destination;
        for (int i = 0; i < kNumSlots; ++i)
        {
            const auto& s = slots[(size_t) i];
            if (isRouted (s))
                pass.routed[(size_t) pass.numRouted++] = { s.source, kContributionBase + i, kDestinationBase + s.destination, s.amount };
            else
                pass.idle[(size_t) pass.numIdle++] = kContributionBase + i;
        }
        return pass;
    }

    // One pass over the current sources: slots with the same destination add up.
    void doModulation() noexcept { runPass (currentPass()); }

    // The part of the current routing's pass that feeds the destinations some routed slot feeds
    // from a source in `varying` (bit s: source s): between passes where only those sources
    // change, the other destinations keep their values.
    Pass movingPart (unsigned varying) noexcept
    {
        const auto& slots = currentRouting();
        Routing part {};
        for (size_t i = 0; i < slots.size(); ++i)
            if (movesWithin (slots[i].destination, varying))
                part[i] = slots[i];
        Pass pass = passFor (part);
        pass.numIdle = 0; // the other slots' contributions stay as they are
        return pass;
    }

    // A pass over `part` (made by movingPart when routingTaken() was partVersion); the whole pass when
    // the routing has changed since.
    void doModulation (const Pass& part, std::uint64_t partVersion) noexcept
    {
        const auto& whole = currentPass();
        runPass (seenVersion == partVersion ? part : whole);
    }

    // Whether any slot has both a source and a destination. With none, a pass only writes zeros,
    // so one pass gives the same values as any number of them.
    bool anyRouted() noexcept { return currentPass().numRouted > 0; }

    // Whether destination d can take another value from one pass to the next while only the
    // sources in `varying` (bit s: source s) change: some routed slot feeds it from one of them.
    // A slot that only clears d gives the same 0 in every pass.
    bool movesWithin (int d, unsigned varying) noexcept
    {
        for (const auto& s : currentRouting())
            if (s.destination == d && isRouted (s) && ((varying >> s.source) & 1u) != 0)
                return true;
        return false;
    }

    // Changes whenever a pass takes a new routing (and clears the destinations).
    std::uint64_t routingTaken() const noexcept { return seenVersion; }

    // Whether a routing was handed over that no pass has taken yet (without taking it).
    bool routingPending() const noexcept { return published.get()->version != seenVersion; }

    // Accumulated modulation of destination id d; ids outside 1..400 carry none.
    double dest (int d) const noexcept { return validDestination (d) ? V[(size_t) (kDestinationBase + d)] : 0.0; }

    void setSource (int source, double value) noexcept { V[(size_t) source] = value; }

    void clearDestinations() noexcept
    {
        for (int d = 1; d <= kNumDestinations; ++d)
            V[(size_t) (kDestinationBase + d)] = 0.0;
    }

    void clearAll() noexcept { V.fill (0.0); }

    std::array<double, kValueCount> V {};

private:
    void runPass (const Pass& pass) noexcept
    {
        for (int k = 0; k < pass.numCleared; ++k)
            V[(size_t) pass.cleared[(size_t) k]] = 0.0;
        for (int k = 0; k < pass.numIdle; ++k)
            V[(size_t) pass.idle[(size_t) k]] = 0.0;
        for (int k = 0; k < pass.numRouted; ++k)
        {
            const auto& r = pass.routed[(size_t) k];
            const double contribution = r.amount * V[(size_t) r.source];
            V[(size_t) r.contribution] = contribution;
            V[(size_t) r.destination] += contribution;
        }
    }

    struct Published
    {
        Routing slots {};
        Pass pass = passFor (Routing {});
        std::uint64_t version = 0;
    };

    // The routing handed over last; a new one clears the destination values first.
    const Published& current() noexcept
    {
        const Published& p = *published.get();
        if (p.version != seenVersion)
        {
            seenVersion = p.version;
            clearDestinations();
        }
        return p;
    }
    const Routing& currentRouting() noexcept { return current().slots; }
    const Pass& currentPass() noexcept { return current().pass; }

    void publishLocked()
    {
        auto next = std::make_shared<Published>();
        next->slots = editing;
        next->pass = passFor (editing);
        next->version = ++version;
        published.publish (std::move (next));
    }

    mutable std::mutex editLock;
    Routing editing {};
    int batchDepth = 0;
    std::uint64_t version = 0;
    quenrith::HandOver<Published> published;
    std::uint64_t seenVersion = 0; // audio thread
};

// How a destination's accumulated modulation m moves a value v (top 1, bottom 0 or -1).
namespace modlaw
{
inline double unipolar (double v, double m) noexcept
{
    return m > 0.0 ? v + (1.0 - v) * (m < 1.0 ? m : 1.0) : v * (1.0 + (m > -1.0 ? m : -1.0));
}

inline double bipolar (double v, double m) noexcept
{
    return m > 0.0 ? v + (1.0 - v) * (m < 1.0 ? m : 1.0) : (v + 1.0) * (1.0 + (m > -1.0 ? m : -1.0)) - 1.0;
}

// The effects' push law with bottom B and top H.
inline double push (double v, double m, double bottom, double top) noexcept
{
    return m <= 0.0 ? bottom + (v - bottom) * (1.0 + (m > -1.0 ? m : -1.0)) : v + (top - v) * (m < 1.0 ? m : 1.0);
}

// The effects' cut law.
inline double cut (double v, double m) noexcept { return (1.0 - m) * v; }
} // namespace modlaw
