#include "engine/EVOsc.h"

#include "engine/Generate.h"
#include "engine/Harmonics.h"
#include "engine/PitchTable.h"
#include "engine/TableRead.h"

#include <cmath>

namespace
{
juce::Array<double> basicCycle (int shape)
{
    switch (shape)
    {
        case EVOsc::kSine: return Generate::Sine ((float) EVOsc::kLength);
        case EVOsc::kTriangle: return Generate::Triangle ((float) EVOsc::kLength);
        case EVOsc::kSaw: return Generate::Saw ((float) EVOsc::kLength);
        case EVOsc::kSquare: return Generate::Square ((float) EVOsc::kLength);
        default: return {};
    }
}

// The table a unison stack reads: the plain sine, or the band-limited set of `note` for a
// triangle, saw or square; null for the shapes that add nothing.
const double* stackTable (const EVOsc::Tables& t, int wave, int note) noexcept
{
    if (wave == EVOsc::kSine)
        return t.plain[0].data();
    return wave >= EVOsc::kTriangle && wave <= EVOsc::kSquare ? t.band (wave, note) : nullptr;
}

EVOsc::Tables buildTables()
{
    EVOsc::Tables t;
    for (int shape = 0; shape < 4; ++shape)
    {
        const auto cycle = basicCycle (shape);
        for (int i = 0; i < EVOsc::kLength; ++i)
            t.plain[(size_t) shape][(size_t) i] = cycle[i];
    }

    t.bandLimited.assign ((size_t) 3 * EVOsc::kNumNotes * EVOsc::kLength, 0.0);
    for (int shape = 1; shape <= 3; ++shape)
        Harmonics::bandLimitAllNotes (t.plain[(size_t) shape].data(), const_cast<double*> (t.band (shape, 0)));
    return t;
}
} // namespace

const EVOsc::Tables& EVOsc::sharedTables()
{
    static const Tables tables = buildTables();
    return tables;
}

EVOsc::EVOsc()
{
    genTables (false);
    updateNoiseFilter();
}

void EVOsc::genTables (bool keepLists)
{
    tables = &sharedTables();
    if (keepLists)
        for (int shape = 0; shape < 4; ++shape)
            sampleLists[(size_t) shape] = basicCycle (shape);
}

void EVOsc::setSampleRate (double newRate) noexcept
{
    if (newRate > 0.0 && newRate != sampleRate)
    {
        sampleRate = newRate;
        bandShift = newRate == Harmonics::kReferenceRate ? 0.0 : 12.0 * std::log2 (Harmonics::kReferenceRate / newRate);
        updateNoiseFilter();
    }
}

void EVOsc::updateNoiseFilter() noexcept
{
    noiseCoeff = std::exp (-2.0 * juce::MathConstants<double>::pi * 10.0 / sampleRate);
}

double EVOsc::process (CWTOscState& state, bool useModulatorPhase, bool forcePlain) noexcept
{
    double& phase = useModulatorPhase ? state.fmPhase : state.phase;
    const double increment = useModulatorPhase ? state.fmIncrement : state.increment;
    TableRead::wrapPhase (phase);

    const int wave = waveIndex.load (std::memory_order_relaxed);
    double out = 0.0;

    if (wave == kNoise)
    {
        // w in (-1, 0]; subtracting its 10 Hz low-pass removes the offset.
        const double w = (double) (random.nextInt() & 0x7fffffff) * -4.656612873077393e-10 * amplitude;
        noiseState = noiseState * noiseCoeff + w * (1.0 - noiseCoeff);
        out = w - noiseState;
    }
    else if (wave == kSilence || wave < 0 || wave > kSilence)
    {
        out = 0.0;
    }
    else if (wave == kSine || forcePlain || useModulatorPhase)
    {
        out = TableRead::linear (tables->plain[(size_t) wave].data(), phase * kLength) * amplitude;
    }
    else if (wave >= kTriangle && wave <= kSquare)
    {
        const double* table = tables->band (wave, bandNote (state));
        const double u = phase * kLength;
        // "Low" (0) reads linearly too: a read without interpolation leaves an error spread over
        // the spectrum at about -45 dB, which no setting may.
        switch (interpolation.load (std::memory_order_relaxed))
        {
            case 2: out = TableRead::cubic (table, u); break;
            case 1:
            case 0: out = TableRead::linear (table, u); break;
            default: out = 0.0; break;
        }
        out *= amplitude * 0.8;
    }

    phase += increment;
    return TableRead::clampUnit (out);
}

void EVOsc::processBandLimitedBlock (CWTOscState& state, double* out, int n) noexcept
{
    const int wave = waveIndex.load (std::memory_order_relaxed);
    const double* table = tables->band (wave, bandNote (state));
    const double increment = state.increment;
    const double gain = amplitude * 0.8;
    double phase = state.phase;

    auto run = [&] (auto read)
    {
        for (int i = 0; i < n; ++i)
        {
            TableRead::wrapPhase (phase);
            out[i] = TableRead::clampUnit (read (table, phase * kLength) * gain);
            phase += increment;
        }
    };

    switch (interpolation.load (std::memory_order_relaxed))
    {
        case 2: run ([] (const double* t, double u) { return TableRead::cubic (t, u); }); break;
        case 1:
        case 0: run ([] (const double* t, double u) { return TableRead::linear (t, u); }); break;
        default: run ([] (const double*, double) { return 0.0; }); break;
    }
    state.phase = phase;
}

void EVOsc::processPlainBlock (CWTOscState& state, double* out, int n) noexcept
{
    const int wave = waveIndex.load (std::memory_order_relaxed);
    const double* table = tables->plain[(size_t) wave].data();
    const double increment = state.increment;
    const double gain = amplitude;
    double phase = state.phase;
    for (int i = 0; i < n; ++i)
    {
        TableRead::wrapPhase (phase);
        out[i] = TableRead::clampUnit (TableRead::linear (table, phase * kLength) * gain);
        phase += increment;
    }
    state.phase = phase;
}

double EVOsc::processBandlimited (CWTOscState& state, double phase) noexcept
{
    const int wave = waveIndex.load (std::memory_order_relaxed);
    if (wave == kSine)
        return tables->plain[0][(size_t) (((int) (phase * kLength)) & kMask)] * amplitude;

    if (wave >= kTriangle && wave <= kSquare)
    {
        const double p = juce::jlimit (0.0, 1.0, phase);
        const double v = tables->band (wave, bandNote (state))[((int) (p * kLength)) & kMask];
        // The amplitude enters twice for these shapes in the stack.
        return v * amplitude * 0.8 * amplitude;
    }
    return 0.0;
}

void EVOsc::addBandlimitedStack (CWTOscState& state, const float* phases, int count, double width, double& leftSum,
                                 double& rightSum) noexcept
{
    const int wave = waveIndex.load (std::memory_order_relaxed);
    const bool sine = wave == kSine;
    const double* table = stackTable (*tables, wave, sine ? 0 : bandNote (state));
    if (table == nullptr)
        return; // silent shapes add 0
    const double a = amplitude;

    // Voices alternate between the two sides: taken in pairs, the loop has no side branch.
    auto run = [&] (auto value)
    {
        int i = 0;
        for (; i + 1 < count; i += 2)
        {
            const double v0 = value ((double) phases[i]), v1 = value ((double) phases[i + 1]);
            const double e0 = width * v0, e1 = width * v1;
            leftSum += (v0 + e0) * 0.8;
            rightSum += (v0 - e0) * 0.8;
            leftSum += (v1 - e1) * 0.8;
            rightSum += (v1 + e1) * 0.8;
        }
        if (i < count)
        {
            const double v = value ((double) phases[i]), e = width * v;
            leftSum += (v + e) * 0.8;
            rightSum += (v - e) * 0.8;
        }
    };

    if (sine)
        run ([table, a] (double phase) { return table[((int) (phase * kLength)) & kMask] * a; });
    else
        run ([table, a] (double phase)
        {
            const double p = phase < 0.0 ? 0.0 : (phase > 1.0 ? 1.0 : phase);
            return table[((int) (p * kLength)) & kMask] * a * 0.8 * a;
        });
}

void EVOsc::setStackReading (UnisonStack::Step& step, CWTOscState& state) noexcept
{
    const int wave = waveIndex.load (std::memory_order_relaxed);
    const bool sine = wave == kSine;
    step.table = stackTable (*tables, wave, sine ? 0 : bandNote (state));
    step.index = sine ? UnisonStack::Index::kPlain : UnisonStack::Index::kClamped;
    // The band-limited shapes take the amplitude twice in the stack.
    step.scale = sine ? amplitude : amplitude * 0.8 * amplitude;
}
