#include "engine/CycleOsc.h"

#include "engine/Harmonics.h"
#include "engine/TableRead.h"

#include <algorithm>
#include <cstring>
#include <mutex>

CycleOsc::CycleOsc() : tables (build ({}, false)) {}

void CycleOsc::setTables (std::shared_ptr<const Tables> next)
{
    if (next != nullptr && next->samples.size() >= next->noteStride * (kNumTables - 1) + kLength)
        tables.publish (std::move (next));
}

namespace
{
// Band-limited tables still in use somewhere, by the cycle they were built from: a preset that
// plays one wave on several oscillators, or loads the wave an oscillator already plays, shares
// those tables instead of building the same 128 transforms again. Only weak references: the
// tables go when their last oscillator lets go of them, and the entry with them.
class BuiltTables
{
public:
    std::shared_ptr<const CycleOsc::Tables> find (const std::vector<double>& cycle)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        for (const auto& e : entries)
            if (e.cycle.size() == cycle.size() && std::memcmp (e.cycle.data(), cycle.data(), cycle.size() * sizeof (double)) == 0)
                if (auto shared = e.tables.lock())
                    return shared;
        return nullptr;
    }

    void add (const std::vector<double>& cycle, const std::shared_ptr<const CycleOsc::Tables>& tables)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        entries.erase (std::remove_if (entries.begin(), entries.end(), [] (const Entry& e) { return e.tables.expired(); }),
                       entries.end());
        // Six oscillators hold at most six sets of tables each, the editor's and a load's a few
        // more: beyond that the oldest entry goes (its tables live on where they are used).
        if (entries.size() >= kMaxEntries)
            entries.erase (entries.begin());
        entries.push_back ({ cycle, tables });
    }

private:
    static constexpr size_t kMaxEntries = 32;
    struct Entry
    {
        std::vector<double> cycle;
        std::weak_ptr<const CycleOsc::Tables> tables;
    };
    std::mutex mutex;
    std::vector<Entry> entries;
};

BuiltTables& builtTables()
{
    static BuiltTables b;
    return b;
}
} // namespace

std::shared_ptr<const CycleOsc::Tables> CycleOsc::build (const juce::Array<double>& samples, bool bandLimit)
{
    std::vector<double> cycle ((size_t) kLength, 0.0);
    const int n = samples.size();
    if (n > 0)
        for (int i = 0; i < kLength; ++i)
            cycle[(size_t) i] = samples[(int) ((juce::int64) i * n / kLength)];

    if (! bandLimit)
    {
        auto made = std::make_shared<Tables>();
        made->noteStride = 0;
        made->samples = std::move (cycle);
        return made;
    }

    // The same cycle, bit for bit, gives the same tables.
    if (auto shared = builtTables().find (cycle))
        return shared;

    auto made = std::make_shared<Tables>();
    made->noteStride = (size_t) kLength;
    made->samples.assign ((size_t) kNumTables * kLength, 0.0);
    auto& out = made->samples;
    if (kNumTables == Harmonics::kNumNotes && kLength == Harmonics::kTableLength)
        Harmonics::bandLimitAllNotes (cycle.data(), out.data());
    else
        for (int note = 0; note < kNumTables; ++note)
            Harmonics::bandLimit (cycle.data(), note, out.data() + (size_t) note * kLength);

    builtTables().add (cycle, made);
    return made;
}

int CycleOsc::tableNote (CWTOscState& state, double sampleRate) const noexcept
{
    const double f = sampleRate * state.increment;
    if (f != state.cycleTableFreq)
    {
        state.cycleTableFreq = f;
        state.cycleTableNote = f > 0.0 ? Harmonics::bandOf (state.increment) : kFallbackNote;
    }
    return state.cycleTableNote;
}

double CycleOsc::processWith (const Tables& set, CWTOscState& state, double sampleRate) noexcept
{
    TableRead::wrapPhase (state.phase);
    const double* t = set.forNote (tableNote (state, sampleRate));
    const double u = state.phase * kLength;

    double out = 0.0;
    switch (interpolation.load (std::memory_order_relaxed))
    {
        case 2: out = TableRead::cubic (t, u) * amplitude * 0.8; break;
        case 1: out = TableRead::linear (t, u) * amplitude; break;
        case 0: // band-limited tables read linearly even so (see EVOsc::process)
            out = (set.noteStride != 0 ? TableRead::linear (t, u) : TableRead::none (t, u)) * amplitude;
            break;
        default: break;
    }

    state.phase += state.increment;
    return TableRead::clampUnit (out);
}

double CycleOsc::unisonValue (const CWTOscState& state, float phase) const noexcept
{
    const int index = (int) std::min ((double) phase * kLength, (double) kLength) & (kLength - 1);
    return table (state.cycleTableNote)[index] * amplitude;
}
