#include "processor/Oscillator.h"

#include "engine/CpuFeatures.h"
#include "engine/PitchTable.h"
#include "engine/TableRead.h"

#include <algorithm>
#include <limits>

Oscillator::Oscillator()
{
    referenceFrequency = (float) PitchTable::freq (60.0);
}

//==============================================================================
int Oscillator::fmIntervalSemitones (int h) noexcept
{
    // Ratio steps snapped to consonant intervals (octave, twelfth, two octaves, ...).
    if (h <= 0) return h;
    if (h <= 12) return 12;
    if (h <= 19) return 19;
    if (h <= 24) return 24;
    if (h <= 29) return 29;
    if (h <= 31) return 31;
    if (h <= 36) return 36;
    if (h <= 41) return 41;
    if (h <= 43) return 43;
    if (h <= 45) return 45;
    if (h <= 48) return 48;
    return h; // 49 and above
}

void Oscillator::updateFmIncrement (CWTOscState& state) noexcept
{
    updateFmIncrementWith (state, fmMode.load (std::memory_order_relaxed), PitchTable::pow2Approx());
}

inline void Oscillator::updateFmIncrementWith (CWTOscState& state, int mode, const juce::dsp::LookupTableTransform<float>& pitchTable) noexcept
{
    // Carrier note g, unrounded, cached per carrier frequency.
    const double f = state.increment * (double) sampleRate;
    if (f != state.fmCarrierFreq)
    {
        state.fmCarrierFreq = f;
        state.fmCarrierNote = PitchTable::exactNote (f);
    }
    const double g = state.fmCarrierNote;
    const double rate = (double) fmRate;

    double modNote = 0.0;
    bool byNote = true;
    switch (mode)
    {
        case kFmIntervals: modNote = g + fmIntervalSemitones ((int) (rate * 48.0)); break;
        case kFmSemitones: modNote = g + rate * 12.0; break;
        case kFmOctaves: modNote = g + 12.0 * (int) (rate * 2.0); break;
        case kFmRatio:
            state.fmIncrement = state.increment * rate;
            state.fmModNote = -1.0e9; // a later note mode must recompute
            byNote = false;
            break;
        default: byNote = false; break; // the modulator keeps its frequency
    }

    if (byNote && modNote != state.fmModNote)
    {
        state.fmModNote = modNote;
        state.fmIncrement = PitchTable::freqFrom (pitchTable, modNote) / (double) sampleRate;
    }
}

double Oscillator::fmOffset (CWTOscState& state) noexcept
{
    updateFmIncrement (state);
    const int wave = fm.osc.waveIndex.load (std::memory_order_relaxed);
    if (wave < EVOsc::kTriangle || wave > EVOsc::kSquare)
        return offsetFrom (fm.osc.process (state, true, true));

    // The shapes with harmonics read their band-limited table, linearly, as the plain ones are.
    TableRead::wrapPhase (state.fmPhase);
    const double m = TableRead::linear<true> (fm.osc.modulatorTable (state, wave), state.fmPhase * EVOsc::kLength) * fm.osc.amplitude;
    state.fmPhase += state.fmIncrement;
    return offsetFrom (TableRead::clampUnit (m));
}

void Oscillator::process (CWTOscState& state, double& left, double& right, bool allowLinear) noexcept
{
    render (state, left, right, allowLinear, nullptr);
}

void Oscillator::render (CWTOscState& state, double& left, double& right, bool allowLinear,
                         const CycleOsc::Tables* heldTables) noexcept
{
    left = right = 0.0;
    state.fmLastOffset = 0.0;
    if (! active.load (std::memory_order_relaxed))
        return;

    if (fm.amount > 0.0)
    {
        const double offset = fmOffset (state);
        state.fmLastOffset = offset;
        state.phase += offset;
        state.samplePos[0] += 10.0 * offset;
        state.samplePos[1] += 10.0 * offset;
        for (int i = 0; i < state.layers.count; ++i)
            for (auto& position : state.layers.layer[(size_t) i].positions)
                position += 10.0 * offset;
    }

    switch (sourceType.load (std::memory_order_relaxed))
    {
        case kWavetable:
            left = right = heldTables != nullptr ? custom.processWith (*heldTables, state, tableSampleRate)
                                                 : custom.process (state, tableSampleRate);
            break;
        case kSample:
            // A reader off the audio thread (heldTables given) reads instruments only through a share.
            if (heldTables == nullptr && sampler.isLoaded() && state.layers.count > 0)
                sampler.processLayers (state.layers, &left, &right, state.increment, startPhase, allowLinear, 1);
            else if (heldTables == nullptr && sampler.isLoaded())
                sampler.process (left, right, state.samplePos.data(), state.sampleZone, state.increment,
                                 startPhase, allowLinear);
            break;
        default:
            left = right = basic.process (state, false, plainTable.load (std::memory_order_relaxed));
            break;
    }
}

bool Oscillator::processBlock (CWTOscState& state, double* left, double* right, int n, bool allowLinear,
                               bool mayLeaveRight) noexcept
{
    // Without FM, a basic shape and a sample instrument each run as one loop.
    if (active.load (std::memory_order_relaxed) && ! (fm.amount > 0.0))
    {
        const int source = sourceType.load (std::memory_order_relaxed);
        const int wave = basic.waveIndex.load (std::memory_order_relaxed);
        if (source == kBasic && wave >= EVOsc::kSine && wave <= EVOsc::kSquare)
        {
            // The band-limited tables (triangle, saw, square: the common case), or the plain
            // ones (the sine; any shape with the plain tables).
            state.fmLastOffset = 0.0;
            if (wave != EVOsc::kSine && ! plainTable.load (std::memory_order_relaxed))
                basic.processBandLimitedBlock (state, left, n);
            else
                basic.processPlainBlock (state, left, n);
            std::copy (left, left + n, right);
            return false;
        }
        if (source == kSample)
        {
            state.fmLastOffset = 0.0;
            if (sampler.isLoaded() && state.layers.count > 0)
            {
                sampler.processLayers (state.layers, left, right, state.increment, startPhase, allowLinear, n);
                return false;
            }
            if (sampler.isLoaded())
                return sampler.processBlock (left, right, state.samplePos.data(), state.sampleZone, state.increment,
                                             startPhase, allowLinear, n, mayLeaveRight);
            std::fill (left, left + n, 0.0);
            std::fill (right, right + n, 0.0);
            return false;
        }
    }

    for (int i = 0; i < n; ++i)
        process (state, left[i], right[i], allowLinear);
    return false;
}

QUENRITH_AVX2_FLAT_CLONES
bool Oscillator::processShapeRun (CWTOscState& state, const ShapeRun& run, int n) noexcept
{
    const int wave = basic.waveIndex.load (std::memory_order_relaxed);
    const int modulatorWave = fm.osc.waveIndex.load (std::memory_order_relaxed);
    const int interpolationMode = basic.interpolation.load (std::memory_order_relaxed);
    if (! active.load (std::memory_order_relaxed) || sourceType.load (std::memory_order_relaxed) != kBasic
        || plainTable.load (std::memory_order_relaxed) || wave < EVOsc::kSine || wave > EVOsc::kSquare
        || modulatorWave < EVOsc::kSine || modulatorWave > EVOsc::kSilentTable || interpolationMode < 0
        || interpolationMode > 2)
        return false;

    // The main voice as process() reads it, the modulator as fmOffset() does, with the shape, the
    // interpolation and the modulator's wave taken once for the run.
    const auto& tables = basic.boundTables();
    const double* modulatorTable = basic.modulatorTable (state, modulatorWave);
    const double modulatorAmplitude = fm.osc.amplitude;
    const bool sine = wave == EVOsc::kSine;
    const double* sineTable = tables.plain[0].data();
    // The carrier frequency updateFmIncrement caches is the one the table choice takes.
    const bool sameRate = (double) sampleRate == basic.sampleRate;

    // The carrier increment and rate the modulator's increment was last worked out for (NaN: none
    // yet in this run).
    double fmIncrementFor = std::numeric_limits<double>::quiet_NaN();
    float fmRateFor = std::numeric_limits<float>::quiet_NaN();
    const int mode = fmMode.load (std::memory_order_relaxed);
    const auto& pitchTable = PitchTable::pow2Approx();

    // Every read is of a phase just wrapped into (0, 1]: its index is its truncation.
    auto runWith = [&] (auto read)
    {
        // The phases and sample positions stay in locals over the run and are written back at
        // its end, as are the settings of its last sample; updateFmIncrement reads the carrier's
        // increment and the FM rate from the members, so they are set before it runs.
        double phase = state.phase, fmPhase = state.fmPhase;
        double position0 = state.samplePos[0], position1 = state.samplePos[1];
        int tableNote = -1;
        const double* table = sineTable;
        for (int j = 0; j < n; ++j)
        {
            const double increment = run.increment[j], level = run.level[j], amount = run.fmAmount[j];

            double offset = 0.0;
            if (amount > 0.0)
            {
                // The modulator's increment follows the carrier's increment and the FM rate only.
                if (! (increment == fmIncrementFor && run.fmRate[j] == fmRateFor))
                {
                    state.increment = increment;
                    fmRate = run.fmRate[j];
                    updateFmIncrementWith (state, mode, pitchTable);
                    modulatorTable = basic.modulatorTable (state, modulatorWave);
                    fmIncrementFor = increment;
                    fmRateFor = fmRate;
                }
                TableRead::wrapPhase (fmPhase);
                const double m = TableRead::linear<true> (modulatorTable, fmPhase * EVOsc::kLength) * modulatorAmplitude;
                fmPhase += state.fmIncrement;
                offset = offsetFor (TableRead::clampUnit (m), amount);
                phase += offset;
                position0 += 10.0 * offset;
                position1 += 10.0 * offset;
            }
            run.offset[j] = offset;

            TableRead::wrapPhase (phase);
            double out;
            if (sine)
                out = TableRead::linear<true> (table, phase * EVOsc::kLength) * level;
            else
            {
                // With FM the carrier's exact note is known: the table needs no second logarithm.
                const int note = amount > 0.0 && sameRate ? basic.bandNote (state, state.fmCarrierFreq, state.fmCarrierNote)
                                                          : basic.bandNoteFor (state, increment);
                if (note != tableNote)
                {
                    tableNote = note;
                    table = tables.band (wave, note);
                }
                out = read (table, phase * EVOsc::kLength) * (level * 0.8);
            }
            phase += increment;
            run.out[j] = TableRead::clampUnit (out);
            run.table[j] = table;
        }
        state.phase = phase;
        state.fmPhase = fmPhase;
        state.samplePos[0] = position0;
        state.samplePos[1] = position1;
        state.increment = run.increment[n - 1];
        basic.amplitude = run.level[n - 1];
        fm.amount = run.fmAmount[n - 1];
        fmRate = run.fmRate[n - 1];
    };
    switch (interpolationMode)
    {
        case 2: runWith ([] (const double* t, double u) { return TableRead::cubic<true> (t, u); }); break;
        default: runWith ([] (const double* t, double u) { return TableRead::linear<true> (t, u); }); break; // "Low" too
    }
    state.fmLastOffset = run.offset[n - 1];
    return true;
}

void Oscillator::cycleDetune (CWTOscState& state, double& leftSum, double& rightSum) noexcept
{
    if (! active.load (std::memory_order_relaxed))
        return;

    const int n = juce::jlimit (0, CWTOscState::kMaxUnison, state.unisonCount);
    const double w = state.unisonWidth;

    // The main voice's modulator sample of this sample moves the whole stack, so the
    // modulator runs at one step per sample whether or not the stack is on.
    if (fm.amount > 0.0)
    {
        const double offset = state.fmLastOffset;
        for (int i = 0; i < n; ++i)
        {
            state.unisonPhase[(size_t) i] += (float) offset;
            state.unisonSamplePos[(size_t) i][0] += 10.0 * offset;
            state.unisonSamplePos[(size_t) i][1] += 10.0 * offset;
        }
    }

    const int source = sourceType.load (std::memory_order_relaxed);
    if (source != kWavetable && source != kSample)
    {
        basic.addBandlimitedStack (state, state.unisonPhase.data(), n, w, leftSum, rightSum);
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        const bool even = (i % 2) == 0;
        if (source == kSample)
        {
            if (! sampler.isLoaded())
                return;
            double l = 0.0, r = 0.0;
            // The voice advances the unison positions itself.
            sampler.process (l, r, state.unisonSamplePos[(size_t) i].data(), state.sampleZone, 0.0, startPhase, true);
            leftSum += l * (even ? 1.0 + w : 1.0 - w);
            rightSum += r * (even ? 1.0 - w : 1.0 + w);
            continue;
        }

        const float phase = state.unisonPhase[(size_t) i];
        const double v = source == kWavetable ? custom.unisonValue (state, phase)
                                              : basic.processBandlimited (state, (double) phase);
        const double e = w * v;
        leftSum += (even ? v + e : v - e) * 0.8;
        rightSum += (even ? v - e : v + e) * 0.8;
    }
}

static_assert (CWTOscState::kMaxUnison == UnisonStack::kMaxVoices, "the stack kernel reads whole unison arrays");

bool Oscillator::advanceAndAddStack (CWTOscState& state, const double* ratioMinusOne, double detune, double& leftSum,
                                     double& rightSum) noexcept
{
    const int source = sourceType.load (std::memory_order_relaxed);
    if (source == kSample)
        return false;

    const int n = juce::jlimit (0, CWTOscState::kMaxUnison, state.unisonCount);
    const bool on = active.load (std::memory_order_relaxed);
    // An inactive oscillator's stack only moves its phases (cycleDetune does nothing for it).
    UnisonStack::Step step;
    if (on && source == kWavetable)
        custom.setStackReading (step, state);
    else if (on)
        basic.setStackReading (step, state);
    step.increment = state.increment;
    step.detune = detune;
    if (on && fm.amount > 0.0)
    {
        // As cycleDetune: the main voice's modulator offset of this sample moves the whole stack.
        step.addOffset = true;
        step.offset = (float) state.fmLastOffset;
        const double positionOffset = 10.0 * state.fmLastOffset;
        for (int i = 0; i < n; ++i)
        {
            state.unisonSamplePos[(size_t) i][0] += positionOffset;
            state.unisonSamplePos[(size_t) i][1] += positionOffset;
        }
    }

    const auto sums = UnisonStack::advanceAndRead ({ state.unisonPhase.data(), ratioMinusOne, n }, step);
    if (on)
    {
        // Even voices: (v + w v) * 0.8 on the left, (v - w v) * 0.8 on the right; odd ones mirrored.
        const double w = state.unisonWidth;
        leftSum += ((1.0 + w) * sums.even + (1.0 - w) * sums.odd) * 0.8;
        rightSum += ((1.0 - w) * sums.even + (1.0 + w) * sums.odd) * 0.8;
    }
    return true;
}

juce::Array<double> Oscillator::getSampleArray (CWTOscState& state)
{
    juce::Array<double> out;
    if (sourceType.load() == kSample)
    {
        if (const auto instrument = sampler.shareInstrument())
        {
            for (float p : instrument->zone (instrument->findZone (60, 127)).channel[0].points)
                out.add ((double) p);
            return out;
        }
        out.insertMultiple (0, 0.0, CycleOsc::kLength); // an empty player plays silence
        return out;
    }

    const auto tables = custom.shareTables();
    out.ensureStorageAllocated (CycleOsc::kLength);
    for (int i = 0; i < CycleOsc::kLength; ++i)
    {
        double l = 0.0, r = 0.0;
        render (state, l, r, true, tables.get());
        out.add (l);
    }
    return out;
}

//==============================================================================
void Oscillator::setBasicWave (int index) noexcept
{
    basic.waveIndex = index;
    sourceType = kBasic;
}

void Oscillator::loadArray (const juce::Array<double>& samples, bool bandLimit)
{
    setWaveTables (CycleOsc::build (samples, bandLimit));
}

void Oscillator::setWaveTables (std::shared_ptr<const CycleOsc::Tables> tables)
{
    const juce::ScopedLock sl (waveLock);
    custom.setTables (std::move (tables));
    sourceType = kWavetable;
}

bool Oscillator::loadSample (const juce::String& path)
{
    return setInstrument (SFLoader::read (path, &sampler.loadProgress));
}

bool Oscillator::setInstrument (std::shared_ptr<const SFLoader::Instrument> instrument)
{
    const juce::ScopedLock sl (waveLock);
    const bool ok = instrument != nullptr;
    sampler.setInstrument (std::move (instrument));
    if (ok)
        sourceType = kSample;
    else if (sourceType.load() == kSample)
        sourceType = kBasic;
    return ok;
}

void Oscillator::unloadSample()
{
    const juce::ScopedLock sl (waveLock);
    // The source moves off the instrument before it goes.
    if (sourceType.load() == kSample)
        sourceType = kBasic;
    sampler.Unload();
}

void Oscillator::setSampleRate (double rate) noexcept
{
    if (! (rate > 0.0))
        return;
    tableSampleRate = rate;
    sampleRate = (float) rate;
    basic.setSampleRate (rate);
    fm.osc.setSampleRate (rate);
}

void Oscillator::setInterpolation (int mode) noexcept
{
    interpolation = mode;
    custom.interpolation = mode;
    basic.interpolation = mode;
}

void Oscillator::setLevel (double level) noexcept
{
    switch (sourceType.load (std::memory_order_relaxed))
    {
        case kWavetable: amplitude = level; custom.amplitude = level; break;
        case kSample: sampler.gain.store (level, std::memory_order_relaxed); break;
        default: basic.amplitude = level; break;
    }
}
