/*
 * Builds one set of basic-shape tables shared by every instance, and reads them: a plain cycle for
 * each of four shapes and, for three of them, a band-limited table per note. process gives one
 * sample from either the main or the FM modulator phase, choosing noise, silence, a plain read or
 * a band-limited read by the wave index. The block functions repeat those reads over a run with
 * the phase held locally. setStackReading hands a unison stack its table, index mode and scale.
 */
#include "engine/EVOsc.h"

#include "engine/Generate.h"
#include "engine/Harmonics.h"
#include "engine/PitchTable.h"
#include "engine/TableRead.h"

#include <cmath>

namespace
{
// A fresh cycle of kLength points for a shape; any other value gives an empty array.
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

EVOsc::Tables buildTables()
{
    EVOsc::Tables t;
    for (int shape = 0; shape < 4; ++shape)
    {
        const auto cycle = basicCycle (shape);
        for (int i = 0; i < EVOsc::kLength; ++i)
            t.plain[(size_t) shape][(size_t) i] = cycle[i];
    }

    // Room for the band-limited tables of three shapes at every note; bandLimitAllNotes writes a
    // shape's notes from band (shape, 0) on, through a const_cast since band gives a read-only
    // pointer.
    t.bandLimited.assign ((size_t) 3 * EVOsc::kNumNotes * EVOsc::kLength, 0.0);
    for (int shape = 1; shape <= 3; ++shape)
        Harmonics::bandLimitAllNotes (t.plain[(size_t) shape].data(), const_cast<double*> (t.band (shape, 0)));
    return t;
}
} // namespace

const EVOsc::Tables& EVOsc::sharedTables()
{
    // Built on first use, once for the program; the language makes that first initialisation
    // thread-safe, and every oscillator points at this same copy.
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
    // Only the pointer is set, nothing is rebuilt; keepLists also refills sampleLists with fresh
    // shape cycles.
    tables = &sharedTables();
    if (keepLists)
        for (int shape = 0; shape < 4; ++shape)
            sampleLists[(size_t) shape] = basicCycle (shape);
}

void EVOsc::setSampleRate (double newRate) noexcept
{
    // Zero, negative or unchanged rates are ignored, so the coefficient below never divides by
    // zero and is not recomputed for nothing.
    if (newRate > 0.0 && newRate != sampleRate)
    {
        sampleRate = newRate;
        updateNoiseFilter();
    }
}

void EVOsc::updateNoiseFilter() noexcept
{
    // One-pole low-pass at 10 Hz: at 44100 Hz the coefficient is about 0.99858, the share of the
    // filtered value each noise sample keeps.
    noiseCoeff = std::exp (-2.0 * juce::MathConstants<double>::pi * 10.0 / sampleRate);
}

double EVOsc::process (CWTOscState& state, bool useModulatorPhase, bool forcePlain) noexcept
{
    // The modulator reads and advances fmPhase by fmIncrement; the main voice uses its own phase
    // and increment.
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

    // The phase steps after the read and is wrapped at the start of the next call.
    phase += increment;
    return TableRead::clampUnit (out);
}

void EVOsc::processBandLimitedBlock (CWTOscState& state, double* out, int n) noexcept
{
    const int wave = waveIndex.load (std::memory_order_relaxed);
    // Table, gain and interpolation are fixed for the whole run, so a change of band or setting
    // takes effect at the next block.
    const double* table = tables->band (wave, bandNote (state));
    const double increment = state.increment;
    const double gain = amplitude * 0.8;
    double phase = state.phase;

    // Generic lambda: each reader below gets its own loop, with the interpolation switch kept
    // outside it.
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
        // An unknown setting writes zeros but still advances the phase.
        default: run ([] (const double*, double) { return 0.0; }); break;
    }
    state.phase = phase;
}

// The plain path of process for the main phase in a loop: linear read, no 0.8 trim.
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

void EVOsc::setStackReading (UnisonStack::Step& step, CWTOscState& state, double detune) noexcept
{
    const int wave = waveIndex.load (std::memory_order_relaxed);
    const bool sine = wave == kSine;
    if (sine)
        step.table = tables->plain[0].data();
    else if (wave >= kTriangle && wave <= kSquare)
        step.table = tables->band (wave, std::min (kNumNotes - 1, bandNote (state) + state.unisonBandOffset (detune)));
    else
        step.table = nullptr;
    // Sine reads its one plain table in plain index mode; other shapes use the clamped mode;
    // indexes outside sine and kTriangle..kSquare get a null table. With amplitude 0.8 a
    // band-limited stack scales by 0.8 × 0.8 × 0.8 = 0.512.
    step.index = sine ? UnisonStack::Index::kPlain : UnisonStack::Index::kClamped;
    // The band-limited shapes take the amplitude twice in the stack.
    step.scale = sine ? amplitude : amplitude * 0.8 * amplitude;
}
