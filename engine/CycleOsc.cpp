#include "engine/CycleOsc.h"

#include "engine/Harmonics.h"
#include "engine/TableRead.h"

#include <algorithm>

CycleOsc::CycleOsc() : tables (build ({}, false)) {}

void CycleOsc::setTables (std::shared_ptr<const Tables> next)
{
    if (next != nullptr && next->samples.size() >= next->noteStride * (kNumTables - 1) + kLength)
        tables.publish (std::move (next));
}

std::shared_ptr<const CycleOsc::Tables> CycleOsc::build (const juce::Array<double>& samples, bool bandLimit)
{
    auto made = std::make_shared<Tables>();
    made->noteStride = bandLimit ? (size_t) kLength : 0;
    made->samples.assign (bandLimit ? (size_t) kNumTables * kLength : (size_t) kLength, 0.0);
    auto& out = made->samples;

    std::vector<double> cycle ((size_t) kLength, 0.0);
    const int n = samples.size();
    if (n > 0)
        for (int i = 0; i < kLength; ++i)
            cycle[(size_t) i] = samples[(int) ((juce::int64) i * n / kLength)];

    if (! bandLimit)
    {
        out = std::move (cycle);
        return made;
    }

    if (kNumTables == Harmonics::kNumNotes && kLength == Harmonics::kTableLength)
    {
        Harmonics::bandLimitAllNotes (cycle.data(), out.data());
        return made;
    }

    for (int note = 0; note < kNumTables; ++note)
        Harmonics::bandLimit (cycle.data(), note, out.data() + (size_t) note * kLength);
    return made;
}

int CycleOsc::tableNote (CWTOscState& state, double sampleRate) const noexcept
{
    return sampleRate * state.increment > 0.0 ? state.cycleBand.of (state.increment) : kFallbackNote;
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
