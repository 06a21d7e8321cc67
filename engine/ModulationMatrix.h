#pragma once

#include <array>

// Eight routing slots over one shared value array V:
//   V[1..12]          source values of the current sample
//   V[22 + s]         contribution of slot s (for display)
//   V[1106 + d]       accumulated modulation of destination id d (1..400)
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

    // Modulation sources (the MODSRC menu id minus one).
    enum Source : int
    {
        kNone = 0, kLfo1, kLfo2, kPitchWheel, kModWheel, kVelocity, kFilterEnv, kAmpEnv, kArpVelocity,
        kModEnv1, kModEnv2, kModEnv3, kModEnv4
    };

    // One pass over the current sources: slots with the same destination add up.
    void doModulation() noexcept
    {
        for (const auto& s : slots)
            if (validDestination (s.destination))
                V[(size_t) (kDestinationBase + s.destination)] = 0.0;

        for (int i = 0; i < kNumSlots; ++i)
        {
            const auto& s = slots[(size_t) i];
            if (s.destination != 0 && s.source != 0 && validDestination (s.destination) && s.source <= 12)
            {
                const double contribution = s.amount * V[(size_t) s.source];
                V[(size_t) (kContributionBase + i)] = contribution;
                V[(size_t) (kDestinationBase + s.destination)] += contribution;
            }
            else
            {
                V[(size_t) (kContributionBase + i)] = 0.0;
            }
        }
    }

    // Whether any slot has both a source and a destination. With none, a pass only writes zeros,
    // so one pass gives the same values as any number of them.
    bool anyRouted() const noexcept
    {
        for (const auto& s : slots)
            if (s.destination != 0 && s.source != 0 && validDestination (s.destination) && s.source <= 12)
                return true;
        return false;
    }

    // Whether a pass writes destination id d (any slot names it, routed or not): a destination
    // no slot names keeps its value from pass to pass.
    bool writes (int d) const noexcept
    {
        for (const auto& s : slots)
            if (s.destination == d && validDestination (d))
                return true;
        return false;
    }

    // Accumulated modulation of destination id d; ids outside 1..400 carry none.
    double dest (int d) const noexcept { return validDestination (d) ? V[(size_t) (kDestinationBase + d)] : 0.0; }

    void setSource (int source, double value) noexcept { V[(size_t) source] = value; }

    void clearDestinations() noexcept
    {
        for (int d = 1; d <= kNumDestinations; ++d)
            V[(size_t) (kDestinationBase + d)] = 0.0;
    }

    void clearAll() noexcept { V.fill (0.0); }

    std::array<Slot, kNumSlots> slots {};
    std::array<double, kValueCount> V {};

private:
    static bool validDestination (int d) noexcept { return d >= 1 && d <= kNumDestinations; }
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
