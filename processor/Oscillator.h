#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

#include "engine/CWTOscState.h"
#include "engine/CycleOsc.h"
#include "engine/EVOsc.h"
#include "engine/PitchTable.h"
#include "engine/SFLoader.h"

// One oscillator slot shared by all voices (two LFOs, four wave oscillators). It owns the wave
// data and settings; the running state of each voice is a CWTOscState the voice passes in.
// Settings written per sample by the voices (levels, FM amount and rate) are plain fields: the
// voices render one after another on the audio thread.
class Oscillator
{
public:
    enum Source : int { kBasic = 0, kWavetable = 1, kSample = 2 };

    // FM ratio modes: 1 musical intervals, 2 free semitones, 3 octaves, 4 ratio of the carrier.
    enum FmMode : int { kFmIntervals = 1, kFmSemitones = 2, kFmOctaves = 3, kFmRatio = 4 };

    Oscillator();

    //==============================================================================
    // One sample of the main voice into (left, right). `allowLinear` is passed to the
    // sample-instrument player. An inactive oscillator gives 0 on both sides.
    void process (CWTOscState& state, double& left, double& right, bool allowLinear) noexcept;

    // process for n samples into left[0..n) and right[0..n), at a fixed increment and settings.
    // With `mayLeaveRight`, a sample instrument that reads the same on both sides writes only
    // left and returns true (right[i] is then left[i]); otherwise both are written.
    bool processBlock (CWTOscState& state, double* left, double* right, int n, bool allowLinear,
                       bool mayLeaveRight = false) noexcept;

    // process() over n samples of a basic shape (sine, triangle, saw, square) read from its tables
    // (not the plain ones), with a modulator that reads a table: sample j first takes level[j],
    // fmAmount[j], fmRate[j] and increment[j] as its settings. Leaves each sample's main voice in
    // out[j], its FM offset (0 without FM) in offset[j] and in table[j] the table its unison stack
    // reads: the sine's, or the band `stackBandOffset` bands above the one the main voice read (at
    // most the last). False, with nothing done, for any other source or shape (n >= 1).
    struct ShapeRun
    {
        const double* level = nullptr;
        const double* fmAmount = nullptr;
        const float* fmRate = nullptr;
        const double* increment = nullptr;
        double* out = nullptr;
        double* offset = nullptr;
        const double** table = nullptr;
        int stackBandOffset = 0;
    };
    bool processShapeRun (CWTOscState& state, const ShapeRun& run, int n) noexcept;

    // One sample of the unison stack at `detune`, added into (leftSum, rightSum). The voice
    // advances the unison phases; state.unisonWidth is the stereo width.
    void cycleDetune (CWTOscState& state, double detune, double& leftSum, double& rightSum) noexcept;

    // cycleDetune with the unison phases advanced first (as the voice advances them: by
    // increment * (1 + ratioMinusOne[k] * detune), see UnisonStack), the stack read in vector lanes.
    // The sums are the same terms in another order. False, with nothing done, for a sample
    // instrument: its positions move with the phases, and the caller takes the per-voice way.
    bool advanceAndAddStack (CWTOscState& state, const double* ratioMinusOne, double detune, double& leftSum,
                             double& rightSum) noexcept;

    // 2048 consecutive outputs of process with `state` (for display), or for a sample
    // instrument the left points of the zone for key 60, velocity 127. Any thread but the audio
    // one: it holds its own share of the wave or instrument it reads.
    juce::Array<double> getSampleArray (CWTOscState& state);

    //==============================================================================
    void setActive (bool shouldBeActive) noexcept { active = shouldBeActive; }
    bool isActive() const noexcept { return active.load(); }

    // Plays built-in shape `index` (0 sine, 1 triangle, 2 saw, 3 square, 5 noise, 6 silence).
    void setBasicWave (int index) noexcept;
    int getBasicWave() const noexcept { return basic.waveIndex.load(); }

    // Sources are replaced whole, off the audio thread: the new wave or instrument is built
    // first, then handed over (engine/HandOver.h) and only then made the source, so a voice
    // reads either the old source or the new one, never a half-built one or silence.

    // Builds the custom wavetable from a single-cycle wave (band-limited per note when asked) and
    // makes it the source.
    void loadArray (const juce::Array<double>& samples, bool bandLimit);
    // The same with tables built beforehand (CycleOsc::build).
    void setWaveTables (std::shared_ptr<const CycleOsc::Tables> tables);

    // Loads a sample instrument and makes it the source; false when the file is unusable.
    bool loadSample (const juce::String& path);
    // The same with an instrument read beforehand (SFLoader::read); null only unloads.
    bool setInstrument (std::shared_ptr<const SFLoader::Instrument> instrument);
    void unloadSample();

    // Where replaced waves and instruments go until no block reads them (the processor's).
    void setReclaimer (quenrith::Reclaimer* r) noexcept
    {
        custom.setReclaimer (r);
        sampler.setReclaimer (r);
    }

    void updateNoiseFilter() noexcept { basic.updateNoiseFilter(); }
    int getSourceType() const noexcept { return sourceType.load(); }
    void setSourceType (int type) noexcept { sourceType = type; }
    void setPlainTable (bool plain) noexcept { plainTable = plain; }
    bool getPlainTable() const noexcept { return plainTable.load(); }

    // Regenerates the basic-shape generator's binding (and display lists).
    void genTables (bool keepLists) { basic.genTables (keepLists); }

    // The voice's playback rate: table selection, FM and the noise filter follow it.
    void setSampleRate (double rate) noexcept;

    // Interpolation of the custom wave and the basic shapes: 2 cubic, 1 linear, 0 none.
    void setInterpolation (int mode) noexcept;

    // Level of the current source (basic amplitude, wavetable amplitude or player gain).
    void setLevel (double level) noexcept;

    // FM settings (the voices write them every block or sample).
    void setFm (double amount, float rate) noexcept { fm.amount = amount; fmRate = rate; }
    void setFmMode (int mode) noexcept { fmMode = mode; }
    void setFmType (int wave) noexcept { fm.osc.waveIndex = wave; }
    double getFmAmount() const noexcept { return fm.amount; }

    void setStartPhase (float phase) noexcept { startPhase = phase; }

    //==============================================================================
    // Modulator semitones of FM mode 1 for h = (int)(rate * 48).
    static int fmIntervalSemitones (int h) noexcept;

    float referenceFrequency = 0.0f; // freq(60)
    EVOsc basic;
    struct FmModulator
    {
        EVOsc osc;
        double amount = 0.0;
    } fm;
    CycleOsc custom;
    std::atomic<int> interpolation { 1 };
    double tableSampleRate = 44100.0;
    double amplitude = 0.8;
    SFLoader sampler;
    float sampleRate = 44100.0f;
    float fmRate = 0.0f;
    std::atomic<int> fmMode { kFmIntervals };
    float startPhase = 0.0f;

private:
    // process, reading the custom wave from `heldTables` when given (a reader off the audio thread
    // holds its own share), else from the current tables.
    void render (CWTOscState& state, double& left, double& right, bool allowLinear,
                 const CycleOsc::Tables* heldTables) noexcept;

    // How the unison stack of a basic shape or custom wave reads at `detune`.
    void stackReading (CWTOscState& state, double detune, UnisonStack::Step& step) noexcept;

    // Phase offset 0.2 * m * amount from one modulator sample; steps the modulator.
    double fmOffset (CWTOscState& state) noexcept;
    // The modulator's increment for the carrier's increment, FM mode and rate (cached per note).
    void updateFmIncrement (CWTOscState& state) noexcept;
    // updateFmIncrement with the mode and the pitch table taken by the caller (once per run).
    void updateFmIncrementWith (CWTOscState& state, int mode, const juce::dsp::LookupTableTransform<float>& pitchTable) noexcept;
    // ((m * amount) + 1) * 0.4 * 0.5 - 0.2 = 0.2 * m * amount: a phase offset in cycles.
    double offsetFrom (double m) const noexcept { return offsetFor (m, fm.amount); }
    static double offsetFor (double m, double amount) noexcept { return ((m * amount) + 1.0) * 0.4 * 0.5 - 0.2; }

    std::atomic<bool> plainTable { false };
    std::atomic<bool> active { true };
    std::atomic<int> sourceType { kBasic };
    juce::CriticalSection waveLock;
};
