#pragma once

#include <array>

#include "engine/Biquad.h"
#include "engine/CADSREnvL.h"
#include "engine/CWTOscState.h"
#include "engine/CutoffLaw.h"
#include "engine/ModulationMatrix.h"
#include "engine/PitchTable.h"
#include "engine/SFLoader.h"
#include "engine/UnisonStack.h"
#include "engine/UnisonTables.h"
#include "engine/ZorFilter.h"
#include "processor/ParameterTable.h"
#include "processor/ZorvaneSynth.h"

class ZorvaneV2AudioProcessor;
class Oscillator;

// Renders one note: four wave oscillators (unison stack, pan, two-band equaliser each), summed in
// stereo, through a pair of voice filters, shaped by the amplitude envelope, velocity, master pan
// and gain. Runs the per-voice modulation pass every sample. Nothing here allocates while
// rendering: all state is held by value.
class ZorVoice : public ZorVoiceBase
{
public:
    static constexpr int kNumOscillators = 4;
    static constexpr int kFirstWaveOscillator = 2; // index of wave oscillator 1 in the processor

    explicit ZorVoice (ZorvaneV2AudioProcessor& p);

    bool canPlaySound (juce::SynthesiserSound* s) override { return dynamic_cast<ZorSound*> (s) != nullptr; }
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>&, int startSample, int numSamples) override;
    void renderNextBlock (juce::AudioBuffer<double>&, int startSample, int numSamples) override;

    void changeVoicePitch (int newNote, int oldNote) override;
    void quickRelease() override;

    // Sample-instrument playback ratio for a key (the glide note when not 0, else the note),
    // semitones and fine tune: (zone rate / rate) * f / freq(zone root), f = freq(key + semis +
    // fine) held within 10 Hz .. rate / 2.
    static double sampleIncrement (const SFLoader::Instrument* instrument, int zone, double note, double glideNote,
                                   double semis, double fine, double sampleRate) noexcept;

    // Glide note of the current sample (0 when not gliding), for inspection.
    double getGlideNote() const noexcept { return glideNote; }
    double getIncrement (int osc) const noexcept { return oscs[(size_t) osc].state.increment; }

    // Renders one synthesiser sub-block of all `voices` (the synthesiser's renderVoices): each one
    // as its renderNextBlock would, except that the held parts of steady voices (renderSteady) are
    // left for last and then run up to 32 side by side, their ladders in one set of vector lanes.
    // With exactRendering set, voice after voice exactly as renderNextBlock. `scratch` holds
    // ZorvaneSynth::kHeldScratchDoubles for the held chunks.
    static void renderVoices (const juce::OwnedArray<juce::SynthesiserVoice>& voices, juce::AudioBuffer<float>& buffer,
                              int startSample, int numSamples, double* scratch);

    // An equaliser value's shelf: normalised frequency, gain, and whether it is flat (0 dB).
    struct ShelfSettings
    {
        double frequency = 0.0, gainDb = 0.0;
        bool flat = false;
    };
    static ShelfSettings shelfSettings (bool lowShelf, float value, double rate) noexcept;

    // A note that stops while it sounds (a stolen voice, a voice dropped by a change of the voice
    // count) fades out over kFadeSeconds instead of stopping within a sample, while the next note
    // starts: its coming samples are rendered ahead, faded, and added in front of what the voice
    // (or the one taking over from it) plays next.
    static constexpr double kFadeSeconds = 0.004;
    static constexpr int kMaxFadeSamples = 1024; // 4 ms up to 256 kHz

    // The sounding notes of `oldVoices` (a voice set just replaced; null: none) fade out in this
    // voice at its next render. The caller keeps them until then, holding the voice lock.
    void takeOverFades (const juce::OwnedArray<juce::SynthesiserVoice>* oldVoices) noexcept { fadeFrom = oldVoices; }

    // Reseeds the generator of the unison start phases (repeatable renders in tests and benchmarks).
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

private:
    struct OscVoice
    {
        CWTOscState state;
        UnisonTables::RatioList ratios;
        std::array<double, UnisonStack::kMaxVoices> ratioMinusOne {}; // ratio - 1 per voice, zero-padded
        std::array<float, CWTOscState::kMaxUnison> randomPhase {};

        // Equaliser: low and high shelf per side; the unison stack's 10 kHz shelves.
        Biquad lowL, lowR, highL, highR, stackL, stackR;
        juce::LinearSmoothedValue<float> eqLow, eqHigh, level;
        float shelvedLow = -1.0f, shelvedHigh = -1.0f;
        bool lowFlat = false, highFlat = false; // shelf at 0 dB: passes the signal unchanged

        // The oscillator's equaliser: high shelves, then low shelves, per side.
        void shelve (double& l, double& r) noexcept
        {
            if (! highFlat)
            {
                l = highL.process (l);
                r = highR.process (r);
            }
            if (! lowFlat)
            {
                l = lowL.process (l);
                r = lowR.process (r);
            }
        }

        // Pitch cache: inputs of the last increment.
        double cKey = -1.0e9, cSemis = 0.0, cFine = 0.0;
        bool cValid = false;
    };

    // Parameter values read once per block: the audio thread sees one consistent set per block,
    // and the per-sample loop reads plain floats instead of the parameter objects.
    struct BlockParams
    {
        std::array<std::array<float, quenrith::kNumOscParams>, kNumOscillators> osc {};
        std::array<float, kNumOscillators> phase {};
        std::array<float, 4> modEnvAmount {};
        float glide = 0.0f, sustain = 1.0f, ampAmount = 1.0f, filterAmount = 0.0f;
        float mainPan = 0.0f, mainAmp = 1.0f;
        double cutoffNorm = 0.0, resonanceNorm = 0.0, driveNorm = 0.0;
    };

    // Last normalised resonance and drive and their real values (the range mapping is costly).
    struct RangeMemo
    {
        double in = -1.0, out = 0.0;
        // The parameter's range, taken at the first mapping; `linear`: a plain start..end range
        // (no skew or step), mapped without the library's checks.
        const juce::NormalisableRange<float>* range = nullptr;
        bool linear = false;
    };

    // `deferHeld`: the held part of a steady block is not rendered but left in heldRun.
    template <typename Sample>
    void render (juce::AudioBuffer<Sample>&, int startSample, int numSamples, bool deferHeld);

    void beginBlock() noexcept;
    // One sample into (left, right); returns false when the note has ended after this sample.
    // With Gather, the faster form: the sample is left in `run` for finishRun, (left, right) unset.
    template <bool Gather>
    bool renderSample (int blockIndex, double& left, double& right) noexcept;

    // The faster form of the per-sample path gathers up to kRunLength samples. Per sample, the
    // front end (renderSample<true>, or frontRun for several samples at once) does what touches
    // state shared with other voices: envelopes, the matrix pass, targets and ramps, and leaves
    // each oscillator's settings, the equaliser values, the filter settings and the gains in the
    // run. finishRun then renders each
    // oscillator over the run (oscillatorRun: pitch, main voice, FM and unison stack), and
    // shelves, filters and scales the run. Within a block it skips what cannot change: envelopes
    // held in sustain, targets fed only by sources that hold, ramps resting at such targets, the
    // matrix slots that feed only those. A ladder pair whose settings move
    // gets each sample's design without the library's tan (stepped from the run's last design,
    // within rounding of it) and runs both sides in one pair of vector lanes with a fast tanh.
    // Shelves that move, a filter without a design yet and the state-variable design are finished
    // sample by sample as renderSample does.
    static constexpr int kRunLength = 16;
    static constexpr double kFullDetune = 0.03; // detune at which the unison stack is fully in
    // How much of the unison stack and of the main voice a voice hears: the stack is fully in at
    // kFullDetune; the main voice fades as the stack's mix and the detune rise.
    struct StackBlend
    {
        double stack = 0.0, main = 0.0;
    };
    static StackBlend stackBlend (double detune, double mix) noexcept
    {
        auto unit = [] (double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); };
        const double a = unit (detune / kFullDetune);
        return { a, unit ((1.0 - mix) + (1.0 - a)) };
    }
    static constexpr double kMaxNormalisedFreq = 0.49; // keeps tan(pi f) finite at low sample rates
    // What the front end of a run leaves for an oscillator, sample by sample: its ramped level,
    // FM and pan, and the targets its pitch and stack read.
    struct OscInputs
    {
        double level[kRunLength] {}, fmAmount[kRunLength] {}, detune[kRunLength] {}, semis[kRunLength] {},
            fine[kRunLength] {}, pan[kRunLength] {};
        float fmRate[kRunLength] {};
    };
    struct Run
    {
        int n = 0, start = 0;
        std::array<OscInputs, kNumOscillators> in {};
        std::array<double, kRunLength> key {};
        std::array<std::array<double, kRunLength>, kNumOscillators> l {}, r {};
        std::array<std::array<float, kRunLength>, kNumOscillators> low {}, high {};
        std::array<double, kRunLength> cutoff {}, resNorm {}, drive {}, common {}, panL {}, panR {};
    };
    template <typename Sample>
    void finishRun (Sample* left, Sample* right) noexcept;
    // The front end of `count` samples from blockIndex at once, appended to the run: the same
    // as renderSample<true> for each, where frontRunApplies (which it checks at a run's start).
    bool frontRunApplies() noexcept;
    void frontRun (int blockIndex, int count) noexcept;
    template <int field>
    void fieldOverRun (int osc, const double* const* in, double* out, int count) const noexcept;
    void makeFrontPlan() noexcept;
    // Oscillator i's main voice, stack and pan over the run's n samples, into run.l and run.r.
    void oscillatorRun (int i, int n) noexcept;
    // A basic shape's run: each sample's increment and what its main voice left for the stack.
    struct ShapeInputs
    {
        double increment[kRunLength], out[kRunLength], offset[kRunLength];
        const double* table[kRunLength];
        bool detuneHolds = false; // the oscillator's detune is the same over the whole run
    };
    // The unison stack of a basic shape over the run, mixed with the main voice into l and r.
    void shapeStackRun (int i, Oscillator& osc, const ShapeInputs& s, int n, double* l, double* r) noexcept;
    // One sample of oscillator i's main voice and unison stack (settings and pitch already set),
    // before its pan.
    void oscillatorSample (int i, Oscillator& osc, double detune, bool romLinear, double& l, double& r) noexcept;
    // Oscillator o's shelves over the run's n samples, in place (l null: the designs only).
    void shelveRun (OscVoice& o, int osc, double* l, double* r, int n) noexcept;
    void filterRun (double* l, double* r, int n) noexcept;
    Run run;
    void setMatrixSources (int blockIndex, double filterEnv, double amp, const double* modEnv) noexcept;
    // The sources that take a new value every sample (the LFOs, the arpeggiator's velocity).
    void setMovingSources (int blockIndex) noexcept;

    // Steady path: with the matrix unrouted and its pass done, no glide, no quick release, no
    // unison and every ramp resting at its target, the ramps, targets, pitch and oscillator
    // settings hold for the rest of the block. A steady sample is then only the envelopes, the
    // oscillator reads, the shelves, the filters and the gains, with the same arithmetic as
    // renderSample. settleSteady checks that and loads the held values (true when it holds).
    bool settleSteady() noexcept;
    // Samples [from, to) added into the channels (right may be null); false when the note ended.
    // With `deferHeld`, held envelopes leave the samples to heldRun instead.
    template <typename Sample>
    bool renderSteady (Sample* left, Sample* right, int from, int to, bool deferHeld) noexcept;

    // With every envelope held: samples [from, to) all take the gain `common` and the filter
    // settings stay; only the oscillators and filters run, a chunk at a time.
    struct HeldRun
    {
        int from = 0, to = 0;
        double common = 0.0;
        bool pending = false;
    };
    // Samples per held chunk: each chunk costs every voice a set-up (settings, the sample read's
    // start, the ladder lanes' loads), so longer chunks cost less; renderVoices keeps 32 voices'
    // chunks (64 KB) in the synthesiser's scratch.
    static constexpr int kHeldChunk = 128;
    // The block kept the last block's targets (beginBlock): the samples at its start that the
    // per-sample path would have rendered before settling, rendered alone if the steady path
    // takes them (renderSteady).
    int samplesAlone = 0;
    // The oscillators of n held samples, panned and shelved, summed per side into left and right.
    // With `mayLeaveRight`, sums that are the same on both sides by construction (centred,
    // unshelved mono sources) are written into left only, and true is returned.
    bool fillHeldChunk (double* left, double* right, int n, bool mayLeaveRight) noexcept;
    // Oscillator i's reading of n held samples (Oscillator::processBlock); true as fillHeldChunk.
    bool readHeldOscillator (int i, double* left, double* right, int n, bool mayLeaveRight) noexcept;
    // Adds n filtered samples into the channels at `index` (right may be null).
    template <typename Sample>
    void addHeldChunk (Sample* left, Sample* right, int index, const double* bufL, const double* bufR, int n) const noexcept;

    void advanceUnisonPhases (OscVoice& o, int n, double detune) noexcept;
    void setShelves (OscVoice& o, float low, float high, bool force) noexcept;
    void updatePitch (int i, Oscillator& osc, double key, double semis, double fine) noexcept;
    static constexpr double kMinFrequency = 10.0; // Hz, lowest oscillator pitch
    // A basic shape's or wavetable's increment at a (fractional) note, with the table at hand.
    static double shapeIncrement (const juce::dsp::LookupTableTransform<float>& table, double note, double rate) noexcept
    {
        const double f = PitchTable::freqFrom (table, note);
        return (f < kMinFrequency ? kMinFrequency : (f > rate * 0.5 ? rate * 0.5 : f)) / rate;
    }
    double processGlide() noexcept;
    void endNote() noexcept;
    // The layers of oscillator `oscillator` of every other voice that share an exclusive class
    // with this note's end quickly.
    void cutExclusiveLayers (int oscillator) noexcept;

    struct Fade
    {
        std::array<std::array<float, kMaxFadeSamples>, 2> tail {}, scratch {};
        int length = 0, position = 0; // samples in the tail, and how many of them are played
        bool rendering = false;        // the voice renders its own note's fade
    };
    Fade fade;
    const juce::OwnedArray<juce::SynthesiserVoice>* fadeFrom = nullptr;
    // Renders this voice's sounding note ahead, faded out, into the fade of `heir` (this voice or
    // the one taking over from it), added to what is left of a fade under way there.
    void fadeOutInto (ZorVoice& heir) noexcept;
    template <typename Sample>
    void addFade (juce::AudioBuffer<Sample>& buffer, int startSample, int numSamples) noexcept;
    bool playsInstrument() const noexcept;

    double m (int destination) const noexcept;
    double cutoffHz (float normalised) const noexcept;
    float param (int index) const noexcept;
    // The ramps sit still most of the time: the input that did not move is answered here, inline
    // in the per-sample loops; the mapping itself is out of line.
    double fromNormalised (RangeMemo& memo, int index, double normalised) const noexcept
    {
        return normalised == memo.in ? memo.out : mapNormalised (memo, index, normalised);
    }
    double mapNormalised (RangeMemo& memo, int index, double normalised) const noexcept;
    using Ramp = juce::LinearSmoothedValue<float>;
    Ramp& pool (int destination) noexcept;
    // One step of a ramp towards a target; the faster form has stepped its ramps already
    // (stepRamps) and reads the value.
    template <bool Gather>
    float step (int id, Ramp& ramp, double target) noexcept;
    // The ramps the faster form steps per sample, numbered: oscillator i's are base + i.
    enum RampId : int { kRampEqLow = 0, kRampEqHigh = 4, kRampLevel = 8, kRampFmRate = 12, kRampPan = 16,
                        kRampCutoff = 20, kRampResonance, kRampDrive, kRampMasterPan, kRampMasterGain, kNumRamps };
    struct ActiveRamp
    {
        Ramp* ramp = nullptr;
        const float* single = nullptr; // the target: one of these two
        const double* wide = nullptr;
        int id = 0;
    };
    void listRamps() noexcept;
    void stepRamps() noexcept;
    void holdRestingRamps() noexcept;
    bool fieldMovesInBlock (int osc, int field) const noexcept;
    std::array<ActiveRamp, kNumRamps> activeRamps {};
    int numActiveRamps = 0;
    std::array<float, kNumRamps> rampValue {}; // each ramp's value of the sample
    unsigned heldRamps = 0; // bit id: the ramp rests for the rest of the block at rampValue[id]
    bool rampsChecked = false;

    ZorvaneV2AudioProcessor& processor;
    std::array<OscVoice, kNumOscillators> oscs;
    std::array<ZorFilter, 2> filters;
    std::array<CADSREnvLState, 6> envStates;

    int note = 0;
    float velocity = 0.0f;
    double gain = 0.0; // 0.5 * velocity
    double pitchWheel = 0.0, modWheel = 0.0;
    // The pitch wheel's bend in semitones: its position times the sound's range up or down.
    // Taken with the wheels (note start, each block) and added to the key every oscillator plays.
    double bend = 0.0;
    void takeWheels() noexcept;
    double bentKey (double key) const noexcept { return key + bend; }
    double sampleRate = 44100.0;

    // Glide: frequencies in single precision; -1 means no glide set.
    float glideCurrent = -1.0f, glideTarget = -1.0f, glideStart = -1.0f;
    int glideStartNote = 0, glideTargetNote = 0;
    double glideFraction = 0.0;
    double glideNote = 0.0;

    // Set by quickRelease (audio thread, under the voice lock); cleared at note start.
    bool quickReleasing = false;

    // This block renders with the exact per-sample arithmetic only (exactRendering).
    bool exact = false;

    // What the parameters and the matrix ask of the ramps and oscillators this sample.
    struct Targets
    {
        struct Osc
        {
            float eqLow = 0.0f, eqHigh = 1.0f, level = 0.0f;
            double detune = 0.0, fmAmount = 0.0, fmRate = 0.0, semis = 0.0, fine = 0.0, pan = 0.0;
        };
        std::array<Osc, kNumOscillators> osc {};
        double cutoff = 0.0, resonance = 0.0, drive = 0.0, masterPan = 0.0, masterGain = 1.0;
    };

    // Each target is one field: an oscillator's (kOscFields per oscillator, then its two
    // equaliser fields) or one of the voice's own (kGlobalFields, after the oscillators').
    enum OscField : int { kFieldDetune, kFieldLevel, kFieldFmAmount, kFieldFmRate, kFieldSemis, kFieldFine, kFieldPan,
                          kOscFields, kFieldEqLow = kOscFields, kFieldEqHigh };
    enum GlobalField : int { kFieldCutoff, kFieldResonance, kFieldDrive, kFieldMasterPan, kFieldMasterGain, kGlobalFields };
    static constexpr int kTargetFields = kNumOscillators * kOscFields + kGlobalFields;
    static_assert (kOscFields + 2 <= 16 && kGlobalFields <= 16, "field numbers take four bits");

    void computeEqTargets() noexcept;
    void computeTargets() noexcept;
    void computeOscTarget (int osc, int field) noexcept;
    void computeGlobalTarget (int field) noexcept;
    // A field of the voice's own (cutoff ... master gain) is named with an oscillator number
    // outside 0..kNumOscillators - 1.
    static bool isOwnField (int osc) noexcept { return osc < 0 || osc >= kNumOscillators; }
    // The destinations a field reads, and its value from their modulation m[0..count): the one
    // formula for the sample by sample and the run forms.
    struct FieldReads
    {
        int count = 0;
        int d[3] {};
    };
    static FieldReads readsOf (int osc, int field) noexcept;
    double fieldValue (int osc, int field, const double* m) const noexcept;
    // The field's place in `targets` (one of the two is null); the level and the equaliser values
    // are single precision.
    double* wideField (int osc, int field) noexcept;
    float* singleField (int osc, int field) noexcept;
    void setField (int osc, int field, double value) noexcept;
    double fieldTarget (int osc, int field) noexcept;
    // Whether a pass of the matrix can give one of the destinations the field reads another value
    // than the block's first pass did.
    bool fieldMoves (int osc, int field) noexcept;

    // With the matrix routed, a pass writes only the destinations its slots name; a target
    // reading none of them keeps its value for the block. Such blocks compute every target once
    // and then only these (field numbers: oscillator i's field f is i * 16 + f, the voice's own
    // field f is kNumOscillators * 16 + f; the equaliser fields are listed apart, as 2 i + 0 or 1).
    struct MovingTargets
    {
        bool active = false, eqBaseDone = false, baseDone = false;
        std::uint64_t routing = 0; // the matrix's routingTaken() they were found for
        std::uint64_t oscMask = 0;  // bit i * 16 + f: oscillator i's field f moves
        unsigned globalMask = 0;    // bit f: the voice's own field f moves
        ModulationMatrix::Pass pass; // the slots feeding destinations that move
        int numEq = 0, numFields = 0;
        std::array<unsigned char, 2 * kNumOscillators> eq {};
        std::array<unsigned char, kTargetFields> fields {};
    };
    void findMovingTargets() noexcept;
    MovingTargets moving;

    // What frontRun works out once per block (made at its first run, dropped whenever the moving
    // targets or the ramps in use are found again): the moving pass's destinations (rows) and
    // each slot's row, each moving field's inputs (a row, or a constant: a destination value
    // that holds, or 0) and which field each ramp and oscillator input follows (or -1: it keeps
    // its target, oscKept). The equaliser fields come first.
    static constexpr int kMaxFieldRuns = kTargetFields + 2 * kNumOscillators;
    struct FrontPlan
    {
        // Every destination any field reads, and 0.
        static constexpr int kMaxConstants = kNumOscillators * 10 + 3 + kGlobalFields + 1;
        struct FieldRun
        {
            int osc = 0, field = 0;
            bool before = false;
            std::array<int, 3> in {}; // row r >= 0, or constant -1 - c
        };
        bool valid = false;
        int numRows = 0, numConstants = 0, numFields = 0;
        std::array<int, ModulationMatrix::kNumSlots> rowIndex {}, slotRow {};
        std::array<int, kMaxConstants> constantIndex {}; // index into the matrix's values, or -1 for 0
        std::array<FieldRun, kMaxFieldRuns> fields {};
        std::array<int, kNumRamps> rampRun {};           // by active ramp
        std::array<std::array<int, 4>, kNumOscillators> oscRun {}; // FM amount, detune, semis, fine
        std::array<std::array<double, 4>, kNumOscillators> oscKept {};
    };
    FrontPlan frontPlan;

    struct Steady
    {
        std::array<int, kNumOscillators> active {};
        int numActive = 0;
        std::array<double, kNumOscillators> panL {}, panR {}; // 1 on the side the pan leaves alone
        std::array<double, kNumOscillators> level {};         // the oscillators' settings while steady
        std::array<float, kNumOscillators> fmRate {};
        bool allowLinear = true;
        ZorFilter::Settings fs;
        double cutoffRamp = 0.0;                         // cutoff ramp value, before the filter envelope
        float lastCutoffIn = 0.0f;                       // normalised cutoff that gave fs.cutoff
        double masterGain = 1.0, masterPanL = 1.0, masterPanR = 1.0;
    };

    // Envelopes held in sustain for the whole block (bit e: envStates[e]) and their value.
    unsigned heldEnvelopes = 0;
    // Bit s: matrix source s can change from sample to sample in this block.
    unsigned varyingSources = ~0u;
    std::array<double, 6> heldEnvelope {};
    static constexpr unsigned kAllEnvelopes = (1u << 6) - 1;

    BlockParams bp;
    // Oscillator i's switch in this block's parameters (taken with them).
    std::array<bool, kNumOscillators> oscOn {};
    Steady steady;
    HeldRun heldRun;
    Targets targets;
    bool matrixIdle = false, idlePassDone = false, eqTargetsKept = false, targetsKept = false;
    RangeMemo resonanceMemo, driveMemo;

    juce::LinearSmoothedValue<float> sustainRamp;
    juce::Random random;
};
