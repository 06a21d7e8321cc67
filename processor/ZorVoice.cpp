#include "processor/ZorVoice.h"

#include "engine/PitchTable.h"
#include "engine/TableRead.h"
#include "processor/PluginProcessor.h"
#include "processor/VoiceDestinations.h"
#include "processor/ZorVoiceInline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace quenrith;
using namespace quenrith::voice;

namespace
{
constexpr double kShelfMinHz = 20.0;     // equaliser shelves sweep 20 .. 18000 Hz
constexpr double kShelfRangeHz = 17980.0;
constexpr double kQuickReleaseSeconds = 0.001; // monophonic hand-over cuts the old note this fast
} // namespace

ZorVoice::ZorVoice (ZorvaneV2AudioProcessor& p) : processor (p)
{
    for (auto& f : filters)
        f.setSampleRate (sampleRate);
}

//==============================================================================
double ZorVoice::m (int destination) const noexcept { return processor.modMatrix.dest (destination); }

float ZorVoice::param (int index) const noexcept { return processor.paramValue (index); }

double ZorVoice::mapNormalised (RangeMemo& memo, int index, double normalised) const noexcept
{
    memo.in = normalised;
    // The parameter's own conversion (RangedAudioParameter::convertFrom0to1), without its
    // two virtual calls; a plain linear range by the same arithmetic without its checks.
    if (memo.range == nullptr)
    {
        const auto& r = processor.getParam (index)->range;
        memo.range = &r;
        // The parameters' ranges are built from a minimum and a maximum alone (no mapping
        // functions); skew, symmetry and step are the fields that could still differ.
        memo.linear = r.skew == 1.0f && ! r.symmetricSkew && ! (r.interval > 0.0f);
    }
    const auto& range = *memo.range;
    const float x = juce::jlimit (0.0f, 1.0f, (float) clampT (normalised, 0.0, 1.0));
    if (memo.linear)
    {
        const float v = range.start + (range.end - range.start) * x;
        memo.out = (double) ((v <= range.start || range.end <= range.start) ? range.start : (v >= range.end ? range.end : v));
    }
    else
        memo.out = (double) range.snapToLegalValue (range.convertFrom0to1 (x));
    return memo.out;
}

// Shared by every sounding voice: each one sets its target and takes one step.
ZorVoice::Ramp& ZorVoice::pool (int destination) noexcept { return processor.effectSmoothers[(size_t) destination]; }

template <bool Gather>
inline __attribute__ ((always_inline)) float ZorVoice::step (int id, Ramp& ramp, double target) noexcept
{
    if constexpr (Gather)
        return rampValue[(size_t) id];
    ramp.setTargetValue ((float) target);
    return ramp.getNextValue();
}

inline __attribute__ ((always_inline)) void ZorVoice::stepRamps() noexcept
{
    // Each ramp sets its target and takes one step (a shared one too: every sounding voice does).
    for (int k = 0; k < numActiveRamps; ++k)
    {
        const auto& a = activeRamps[(size_t) k];
        a.ramp->setTargetValue (a.single != nullptr ? *a.single : (float) *a.wide);
        rampValue[(size_t) a.id] = a.ramp->getNextValue();
    }
}

double ZorVoice::sampleIncrement (const SFLoader::Instrument* instrument, int zone, double noteNumber, double glide,
                                  double semis, double fine, double rate) noexcept
{
    if (instrument == nullptr || instrument->zones.empty() || ! (rate > 0.0))
        return 0.0;
    const auto& z = instrument->zone (zone);
    const double key = glide != 0.0 ? glide : noteNumber;
    const double f = clampT (PitchTable::freq (key + semis + fine), kMinFrequency, rate * 0.5);
    return (z.sampleRate / rate) * f / PitchTable::freq ((double) z.rootKey);
}

ZorVoice::ShelfSettings ZorVoice::shelfSettings (bool lowShelf, float value, double rate) noexcept
{
    // Low shelf cuts up to 60 dB as OSCLOWEQ rises; high shelf is flat at 1 and cuts 60 dB at 0.
    const double v = clampT ((double) value, 0.0, 1.0);
    ShelfSettings s;
    s.frequency = juce::jmin ((kShelfMinHz + kShelfRangeHz * v) / rate, kMaxNormalisedFreq);
    s.gainDb = lowShelf ? -60.0 * v : 60.0 * v - 60.0;
    s.flat = lowShelf ? v == 0.0 : v == 1.0;
    return s;
}

void ZorVoice::setShelves (OscVoice& o, float low, float high, bool force) noexcept
{
    // A shelf at 0 dB has equal numerator and denominator: it passes the signal unchanged and is
    // skipped (its state held at rest). Each shelf is redesigned only when its own value moved.
    if (force || low != o.shelvedLow)
    {
        // Both sides get the same design: computed once.
        const auto s = shelfSettings (true, low, sampleRate);
        o.lowL.set (Biquad::kLowShelf, s.frequency, 0.707, s.gainDb);
        o.lowR.copyDesign (o.lowL);
        o.lowFlat = s.flat;
        if (o.lowFlat)
        {
            o.lowL.reset();
            o.lowR.reset();
        }
    }
    if (force || high != o.shelvedHigh)
    {
        const auto s = shelfSettings (false, high, sampleRate);
        o.highL.set (Biquad::kHighShelf, s.frequency, 0.707, s.gainDb);
        o.highR.copyDesign (o.highL);
        o.highFlat = s.flat;
        if (o.highFlat)
        {
            o.highL.reset();
            o.highR.reset();
        }
    }

    o.shelvedLow = low;
    o.shelvedHigh = high;
}

//==============================================================================
//==============================================================================
double ZorVoice::processGlide() noexcept
{
    const float a = glideCurrent, b = glideTarget, s = glideStart;
    if (a == -1.0f || b == -1.0f || a == b || s == b)
        return 0.0;

    // Linear in Hz over GLIDE * 2 seconds; the note follows the fraction still to go.
    const double duration = (double) bp.glide * 2000.0 / 1000.0 * sampleRate;
    const float span = std::abs (s - b);
    glideFraction = std::abs (a - b) / span;
    if (std::round (std::abs (a - b)) != 0.0f && duration > 0.0)
    {
        const float step = (float) (span / duration);
        glideCurrent = a < b ? juce::jmin (a + step, b) : juce::jmax (a - step, b);
    }
    return (glideStartNote - glideTargetNote) * glideFraction + glideTargetNote;
}

void ZorVoice::updatePitch (int i, Oscillator& osc, double key, double semis, double fine) noexcept
{
    auto& o = oscs[(size_t) i];
    if (o.cValid && key == o.cKey && semis == o.cSemis && fine == o.cFine)
        return;

    o.cKey = key;
    o.cSemis = semis;
    o.cFine = fine;
    o.cValid = true;

    if (osc.getSourceType() == Oscillator::kSample)
    {
        if (const auto* instrument = osc.sampler.instrument())
        {
            o.state.increment = sampleIncrement (instrument, o.state.sampleZone, key, 0.0, semis, fine, sampleRate);
            return;
        }
    }

    o.state.increment = shapeIncrement (PitchTable::pow2Approx(), key + semis + fine, sampleRate);
}

void ZorVoice::beginBlock() noexcept
{
    // Whether the last block ended with its targets kept (the matrix unrouted and its pass done),
    // and whether a parameter changed since (take notes it: the same bits give the same targets).
    const bool lastKept = matrixIdle && idlePassDone && eqTargetsKept && targetsKept;
    bool paramsMoved = false;
    auto take = [&paramsMoved] (auto& field, const auto& value)
    {
        paramsMoved |= std::memcmp (&field, &value, sizeof (field)) != 0;
        field = value;
    };

    // Shared envelope settings from the parameters; the amplitude sustain comes from the ramp.
    auto& env = processor.envelopes;
    for (auto& e : env)
        if (e.sampleRate != sampleRate)
            e.setSampleRate (sampleRate);
    processor.loadEnvelopeSettings();
    env[ZorvaneV2AudioProcessor::kFilterEnv].alternateRelease = true;

    sustainRamp.setCurrentAndTargetValue (sustainRamp.getTargetValue());

    for (int i = 0; i < kNumOscillators; ++i)
    {
        auto& osc = processor.oscillators[(size_t) (kFirstWaveOscillator + i)];
        osc.setFmMode (wholeValue (param (oscParam (i, kOscFmMode))));
        osc.setFmType (wholeValue (param (oscParam (i, kOscFmType))));
    }

    const int type = wholeValue (param (Param::FILTYP));
    for (auto& f : filters)
        f.setType (type);

    {
        decltype (bp.osc) osc;
        decltype (bp.phase) phase;
        decltype (bp.modEnvAmount) modEnvAmount;
        for (int i = 0; i < kNumOscillators; ++i)
        {
            for (int k = 0; k < kNumOscParams; ++k)
                osc[(size_t) i][(size_t) k] = param (oscParam (i, k));
            phase[(size_t) i] = param (oscPhaseParam (i));
        }
        for (int k = 0; k < 4; ++k)
            modEnvAmount[(size_t) k] = param (modEnvParam (k, 0));
        take (bp.osc, osc);
        take (bp.phase, phase);
        take (bp.modEnvAmount, modEnvAmount);
        for (int i = 0; i < kNumOscillators; ++i)
            oscOn[(size_t) i] = switchOn (bp.osc[(size_t) i][kOscActive]);
    }
    matrixIdle = ! processor.modMatrix.anyRouted();
    exact = processor.exactRendering.load (std::memory_order_relaxed);
    idlePassDone = eqTargetsKept = targetsKept = false;

    take (bp.glide, param (Param::GLIDE));
    take (bp.sustain, param (Param::ADSRSustain));
    take (bp.ampAmount, param (Param::ADSRAmt));
    take (bp.filterAmount, param (Param::FADSRAmt));
    take (bp.mainPan, param (Param::MAINPAN));
    take (bp.mainAmp, param (Param::MAINAMP));
    take (bp.cutoffNorm, (double) (float) quenrith::cutoff::toPosition (param (Param::FILCUT)));
    take (bp.resonanceNorm, (double) processor.normalisedValue (Param::FILRES));
    take (bp.driveNorm, (double) processor.normalisedValue (Param::FILOD));

    // With the matrix unrouted its passes give zeros, and the targets follow from the block's
    // parameters alone: the last block's still hold when the parameters are the same, and the
    // block may start on the steady path (settleSteady checks the rest). The samples the
    // per-sample path would have rendered before the steady path settled (two: the equaliser
    // targets count as kept from the second) then go alone through the steady path's per-sample
    // form, in double precision as before: the output stays the same to the bit.
    const bool keep = ! exact && matrixIdle && lastKept && ! paramsMoved;
    samplesAlone = keep ? 2 : 0;
    if (keep)
        idlePassDone = eqTargetsKept = targetsKept = true;

    takeWheels();

    // An envelope in sustain stays there for the block (only a note-off moves it on, between
    // sub-blocks) and a step in sustain changes nothing but repeats its value: taken once. The
    // amplitude envelope too while its sustain ramp rests and no quick release runs.
    heldEnvelopes = 0;
    if (! exact)
    {
        sustainRamp.setTargetValue (bp.sustain);
        const bool ampHolds = ! quickReleasing && ! sustainRamp.isSmoothing();
        if (ampHolds)
            env[ZorvaneV2AudioProcessor::kAmpEnv].sustain = sustainRamp.getNextValue();
        for (int e = ampHolds ? 0 : 1; e < (int) envStates.size(); ++e)
        {
            if (envStates[(size_t) e].stage != CADSREnvLState::kSustain)
                continue;
            heldEnvelope[(size_t) e] = env[(size_t) e].process (envStates[(size_t) e]);
            heldEnvelopes |= 1u << e;
        }
    }

    // Matrix sources that can move within the block: the LFOs, the arpeggiator's velocity and
    // the envelopes not held; the wheels and the velocity are taken once per block.
    using MM = ModulationMatrix;
    varyingSources = ~((1u << MM::kPitchWheel) | (1u << MM::kModWheel) | (1u << MM::kVelocity));
    const int envelopeSource[6] = { MM::kAmpEnv, MM::kFilterEnv, MM::kModEnv1, MM::kModEnv2, MM::kModEnv3, MM::kModEnv4 };
    for (int e = 0; e < 6; ++e)
        if ((heldEnvelopes & (1u << e)) != 0)
            varyingSources &= ~(1u << envelopeSource[e]);
    findMovingTargets();
}

void ZorVoice::takeWheels() noexcept
{
    modWheel = ZorvaneSynth::modWheelValue (processor.synth.getModWheel());
    pitchWheel = ZorvaneSynth::pitchWheelValue (processor.synth.getPitchWheel());
    const int range = wholeValue (param (pitchWheel >= 0.0 ? Param::BENDUP : Param::BENDDOWN));
    bend = pitchWheel * (double) range;
}

ZorVoice::FieldReads ZorVoice::readsOf (int i, int field) noexcept
{
    if (isOwnField (i))
    {
        static constexpr int dest[kGlobalFields] = { kCutoffDest, kResonanceDest, kDriveDest, kPanDest, kGainDest };
        return field >= 0 && field < kGlobalFields ? FieldReads { 1, { dest[field], 0, 0 } } : FieldReads {};
    }
    switch (field)
    {
        case kFieldDetune:   return { 1, { kDetuneDest + i, 0, 0 } };
        case kFieldLevel:    return { 2, { kOscVolDest + i, kAllVol, 0 } };
        case kFieldFmAmount: return { 1, { kFmAmountDest + 2 * i, 0, 0 } };
        case kFieldFmRate:   return { 1, { kFmRateDest + 2 * i, 0, 0 } };
        case kFieldSemis:    return { 3, { kOscPitchDest + 3 * i, kOscSemiDest + 3 * i, kAllPitch } };
        case kFieldFine:     return { 1, { kOscFineDest + 3 * i, 0, 0 } };
        case kFieldPan:      return { 2, { kAllPan, kOscPanDest + i, 0 } };
        case kFieldEqLow:    return { 1, { kEqLowDest + 2 * i, 0, 0 } };
        case kFieldEqHigh:   return { 1, { kEqHighDest + 2 * i, 0, 0 } };
        default:             return {};
    }
}

void ZorVoice::setField (int i, int field, double value) noexcept
{
    if (auto* wide = wideField (i, field))
        *wide = value;
    else if (auto* single = singleField (i, field))
        *single = (float) value;
}

double ZorVoice::fieldTarget (int i, int field) noexcept
{
    if (const auto* wide = wideField (i, field))
        return *wide;
    const auto* single = singleField (i, field);
    return single != nullptr ? (double) *single : 0.0;
}

inline __attribute__ ((always_inline)) void ZorVoice::computeOscTarget (int i, int field) noexcept
{
    const auto reads = readsOf (i, field);
    double values[3] {};
    for (int k = 0; k < reads.count; ++k)
        values[k] = m (reads.d[k]);
    setField (i, field, fieldValue (i, field, values));
}

inline __attribute__ ((always_inline)) void ZorVoice::computeGlobalTarget (int field) noexcept
{
    computeOscTarget (kNumOscillators, field);
}

void ZorVoice::computeEqTargets() noexcept
{
    // A routing taken during the block (it cleared the destinations) starts the targets afresh.
    if (moving.active && moving.routing != processor.modMatrix.routingTaken())
        findMovingTargets();
    if (moving.active && moving.eqBaseDone)
    {
        for (int k = 0; k < moving.numEq; ++k)
            computeOscTarget (moving.eq[(size_t) k] >> 1, kFieldEqLow + (moving.eq[(size_t) k] & 1));
        return;
    }
    for (int i = 0; i < kNumOscillators; ++i)
    {
        computeOscTarget (i, kFieldEqLow);
        computeOscTarget (i, kFieldEqHigh);
    }
    moving.eqBaseDone = true;
}

void ZorVoice::computeTargets() noexcept
{
    if (moving.active && moving.routing != processor.modMatrix.routingTaken())
        findMovingTargets();
    if (moving.active && moving.baseDone)
    {
        for (int k = 0; k < moving.numFields; ++k)
        {
            const int osc = moving.fields[(size_t) k] >> 4, field = moving.fields[(size_t) k] & 15;
            if (osc < kNumOscillators)
                computeOscTarget (osc, field);
            else
                computeGlobalTarget (field);
        }
        return;
    }
    for (int i = 0; i < kNumOscillators; ++i)
        for (int f = 0; f < kOscFields; ++f)
            computeOscTarget (i, f);
    for (int f = 0; f < kGlobalFields; ++f)
        computeGlobalTarget (f);
    moving.baseDone = true;
}

void ZorVoice::setMatrixSources (int blockIndex, double filterEnv, double amp, const double* modEnv) noexcept
{
    auto& mm = processor.modMatrix;
    setMovingSources (blockIndex);
    mm.setSource (ModulationMatrix::kPitchWheel, pitchWheel);
    mm.setSource (ModulationMatrix::kModWheel, modWheel);
    mm.setSource (ModulationMatrix::kVelocity, velocity);
    mm.setSource (ModulationMatrix::kFilterEnv, filterEnv);
    mm.setSource (ModulationMatrix::kAmpEnv, amp);
    for (int k = 0; k < 4; ++k)
        mm.setSource (ModulationMatrix::kModEnv1 + k, modEnv[k]);
}

template <bool Gather>
bool ZorVoice::renderSample (int blockIndex, double& outL, double& outR) noexcept
{
    const int row = run.n;
    auto& mm = processor.modMatrix;
    const bool allHeld = Gather && heldEnvelopes == kAllEnvelopes;

    // Targets from parameters and the matrix. With no slot routed, the matrix holds only zeros
    // once the block's first pass has run, so targets computed after it hold for the block.
    if (! eqTargetsKept)
    {
        computeEqTargets();
        eqTargetsKept = matrixIdle && idlePassDone;
    }

    // 1. Oscillator equalisers, ramped; shelves recomputed only when a ramped value moves. (The
    // faster form steps all its ramps at once, after the targets.)
    for (int i = 0; ! Gather && i < kNumOscillators; ++i)
    {
        auto& o = oscs[(size_t) i];
        const auto& t = targets.osc[(size_t) i];
        const float low = step<false> (kRampEqLow + i, o.eqLow, t.eqLow);
        const float high = step<false> (kRampEqHigh + i, o.eqHigh, t.eqHigh);
        if (low != o.shelvedLow || high != o.shelvedHigh)
            setShelves (o, low, high, false);
    }

    // 2. Glide.
    glideNote = 0.0;
    if (bp.glide > 0.0f)
        glideNote = modlaw::unipolar (processGlide(), m (kGlideDest));

    // 3. Envelopes (the amplitude sustain follows its ramp).
    auto& env = processor.envelopes;
    double ampRaw = 0.0;
    if (Gather && (heldEnvelopes & 1u) != 0)
    {
        ampRaw = heldEnvelope[0];
    }
    else
    {
        sustainRamp.setTargetValue (bp.sustain);
        env[ZorvaneV2AudioProcessor::kAmpEnv].sustain = sustainRamp.getNextValue();
        if (quickReleasing)
        {
            // A 1 ms release for this voice only; the shared step is put back for the others.
            auto& ampEnv = env[ZorvaneV2AudioProcessor::kAmpEnv];
            const double sharedStep = ampEnv.releaseStep;
            ampEnv.releaseStep = 1.0 / (sampleRate * kQuickReleaseSeconds);
            ampRaw = ampEnv.process (envStates[0]);
            ampEnv.releaseStep = sharedStep;
        }
        else
        {
            ampRaw = env[0].process (envStates[0]);
        }
    }
    const double amp = ampRaw * bp.ampAmount;
    auto envelope = [&] (int e)
    { return Gather && (heldEnvelopes & (1u << e)) != 0 ? heldEnvelope[(size_t) e] : env[(size_t) e].process (envStates[(size_t) e]); };
    const double filterEnv = envelope (1) * bp.filterAmount;

    // 4. The note ends once the released amplitude envelope has reached 0.
    const int ampStage = envStates[0].stage;
    const bool ended = ampRaw <= 0.0 && (ampStage == CADSREnvLState::kRelease || ampStage == CADSREnvLState::kIdle);

    // 5. Modulation sources and the matrix pass. With every envelope held, the sources set by
    // the block's first sample stay (no other voice runs meanwhile) but for those that move.
    if (allHeld && rampsChecked)
    {
        setMovingSources (blockIndex);
    }
    else
    {
        double modEnv[4];
        for (int k = 0; k < 4; ++k)
            modEnv[k] = envelope (2 + k) * bp.modEnvAmount[(size_t) k];
        setMatrixSources (blockIndex, filterEnv, amp, modEnv);
    }
    // An unrouted matrix writes only zeros: one pass per block is the same as one per sample.
    if (Gather && rampsChecked)
    {
        // After the block's first full pass only the destinations that can move change.
        mm.doModulation (moving.pass, moving.routing);
    }
    else if (! matrixIdle || ! idlePassDone)
    {
        mm.doModulation();
        idlePassDone = matrixIdle;
    }
    if (! targetsKept)
    {
        computeTargets();
        targetsKept = matrixIdle && idlePassDone;
    }
    if constexpr (Gather)
    {
        stepRamps();
        for (int i = 0; i < kNumOscillators; ++i)
        {
            run.low[(size_t) i][(size_t) row] = rampValue[(size_t) (kRampEqLow + i)];
            run.high[(size_t) i][(size_t) row] = rampValue[(size_t) (kRampEqHigh + i)];
        }
    }

    // 6. Oscillators. The faster form leaves each oscillator's settings of the sample in the run;
    // oscillatorRun renders them for the whole run.
    double sumL = 0.0, sumR = 0.0;
    const double key = bentKey (glideNote != 0.0 ? glideNote : (double) note);
    const bool romLinear = processor.romQuality.load (std::memory_order_relaxed) != 0;
    if constexpr (Gather)
        run.key[(size_t) row] = key;

    for (int i = 0; i < kNumOscillators; ++i)
    {
        if (! oscOn[(size_t) i])
            continue;

        auto& o = oscs[(size_t) i];
        auto& osc = processor.oscillators[(size_t) (kFirstWaveOscillator + i)];

        // a. Depths and levels.
        const auto& t = targets.osc[(size_t) i];
        const double level = step<Gather> (kRampLevel + i, o.level, t.level);
        const float fmRate = step<Gather> (kRampFmRate + i, pool (kFmRateDest + 2 * i), t.fmRate);
        const double pan = step<Gather> (kRampPan + i, pool (kOscPanDest + i), t.pan);
        if constexpr (Gather)
        {
            auto& in = run.in[(size_t) i];
            in.level[row] = level;
            in.fmAmount[row] = t.fmAmount;
            in.detune[row] = t.detune;
            in.semis[row] = t.semis;
            in.fine[row] = t.fine;
            in.pan[row] = pan;
            in.fmRate[row] = fmRate;
            continue;
        }
        osc.setLevel (level);
        osc.setFm (t.fmAmount, fmRate);
        osc.setStartPhase (bp.phase[(size_t) i]);

        // b. Pitch; c, d. main voice and unison stack.
        updatePitch (i, osc, key, t.semis, t.fine);
        double l = 0.0, r = 0.0;
        oscillatorSample (i, osc, t.detune, romLinear, l, r);

        // e. Pan.
        if (pan > 0.0)
            l *= 1.0 - std::abs (pan);
        else
            r *= 1.0 - std::abs (pan);

        // f. High shelves, then low shelves.
        o.shelve (l, r);
        sumL += l;
        sumR += r;
    }

    // 7. Filter settings, shared by both sides.
    ZorFilter::Settings fs;
    double resNorm = 0.0;
    {
        const double cutoff = step<Gather> (kRampCutoff, pool (kCutoffDest), targets.cutoff) + filterEnv;
        fs.cutoff = cutoffHz ((float) cutoff);

        resNorm = step<Gather> (kRampResonance, pool (kResonanceDest), targets.resonance);
        if constexpr (! Gather)
            fs.resonance = clampT (fromNormalised (resonanceMemo, Param::FILRES, resNorm), 1.0, 10.0);

        const double driveNorm = step<Gather> (kRampDrive, pool (kDriveDest), targets.drive);
        fs.drive = fromNormalised (driveMemo, Param::FILOD, driveNorm);
    }

    // 8. Filters. Both sides have the same settings: the right one takes the left one's design.
    double fl = 0.0, fr = 0.0;
    if constexpr (! Gather)
    {
        filters[0].apply (fs);
        filters[1].applyLike (filters[0], fs);
        fl = filters[0].processApplied (sumL);
        fr = filters[1].processApplied (sumR);
    }

    // 9. Master pan and gain.
    const double masterPan = step<Gather> (kRampMasterPan, pool (kPanDest), targets.masterPan);
    const double masterGain = step<Gather> (kRampMasterGain, pool (kGainDest), targets.masterGain);
    const double common = amp * gain * masterGain;
    const double panL = panLeftGain (masterPan);
    const double panR = panRightGain (masterPan);
    if constexpr (Gather)
    {
        run.cutoff[(size_t) row] = fs.cutoff;
        run.resNorm[(size_t) row] = resNorm;
        run.drive[(size_t) row] = fs.drive;
        run.common[(size_t) row] = common;
        run.panL[(size_t) row] = panL;
        run.panR[(size_t) row] = panR;
        run.n = row + 1;
        if (! rampsChecked)
            holdRestingRamps();
    }
    outL = fl * common * panL;
    outR = fr * common * panR;

    return ! ended;
}

void ZorVoice::oscillatorSample (int i, Oscillator& osc, double detune, bool romLinear, double& l, double& r) noexcept
{
    auto& o = oscs[(size_t) i];

    // c. Main voice.
    osc.process (o.state, l, r, detune > 0.0 ? true : romLinear);

    // d. Unison stack.
    if (! (detune > 0.0))
        return;
    o.state.unisonWidth = bp.osc[(size_t) i][kUniWidth];
    double stackL = 0.0, stackR = 0.0;
    // Basic shapes and custom waves: phases advanced and the stack read in vector lanes.
    if (exact || ! osc.advanceAndAddStack (o.state, o.ratioMinusOne.data(), detune, stackL, stackR))
    {
        const int n = o.state.unisonCount;
        // One instrument for the whole stack (the one the reads below take may be newer, never freed).
        const auto* instrument = osc.getSourceType() == Oscillator::kSample ? osc.sampler.instrument() : nullptr;
        const SFLoader::Zone* zone = instrument != nullptr && ! instrument->zones.empty()
                                         ? &instrument->zone (o.state.sampleZone)
                                         : nullptr;
        advanceUnisonPhases (o, n, detune);
        for (int k = 0; zone != nullptr && k < n; ++k)
        {
            const double inc = o.state.increment * (1.0 + (o.ratios.ratio[(size_t) k] - 1.0) * detune);
            for (int c = 0; c < 2; ++c)
            {
                const auto& ch = zone->channel[c];
                double& pos = o.state.unisonSamplePos[(size_t) k][(size_t) c];
                pos += inc;
                if (instrument->loopEnabled && ch.loopEnd > ch.loopStart && pos >= ch.loopEnd)
                    pos -= (ch.loopEnd - ch.loopStart);
            }
        }
        osc.cycleDetune (o.state, detune, stackL, stackR);
    }

    const double mix = bp.osc[(size_t) i][kUniMix];
    stackL = o.stackL.process (stackL * mix);
    stackR = o.stackR.process (stackR * mix);

    const auto blend = stackBlend (detune, mix);
    l = blend.stack * stackL + blend.main * l;
    r = blend.stack * stackR + blend.main * r;
}

void ZorVoice::advanceUnisonPhases (OscVoice& o, int n, double detune) noexcept
{
    // The common case, one wrap at most, is branch-free so that the lanes vectorise; a phase
    // still outside (0, 1] after it (a huge FM offset) is folded in a second pass.
    n = clampT (n, 0, CWTOscState::kMaxUnison);
    const double base = o.state.increment;
    std::array<double, CWTOscState::kMaxUnison> next;
    bool outside = false;
    for (int k = 0; k < n; ++k)
    {
        double ph = (double) o.state.unisonPhase[(size_t) k] + base * (1.0 + (o.ratios.ratio[(size_t) k] - 1.0) * detune);
        ph = ph >= 1.0 ? ph - 1.0 : ph;
        ph = ph <= 0.0 ? ph + 1.0 : ph;
        outside = outside || ph > 1.0 || ph <= 0.0;
        next[(size_t) k] = ph;
    }
    if (outside)
        for (int k = 0; k < n; ++k)
            TableRead::wrapPhase (next[(size_t) k]);
    for (int k = 0; k < n; ++k)
        o.state.unisonPhase[(size_t) k] = (float) next[(size_t) k];
}

template <typename Sample>
void ZorVoice::render (juce::AudioBuffer<Sample>& buffer, int startSample, int numSamples, bool deferHeld)
{
    heldRun.pending = false;
    // Notes fading out come first, whether a note sounds or not: the voices dropped from the set
    // this one replaced, and this voice's own stolen note.
    if (fadeFrom != nullptr)
    {
        for (auto* v : *std::exchange (fadeFrom, nullptr))
            if (auto* old = dynamic_cast<ZorVoice*> (v))
                old->fadeOutInto (*this);
    }
    if (! fade.rendering && fade.position < fade.length)
        addFade (buffer, startSample, numSamples);

    if (haltRequest.exchange (false))
    {
        endNote();
        return;
    }
    if (! sounding.load())
        return;

    beginBlock();
    const bool stereo = buffer.getNumChannels() >= 2;
    const int end = startSample + numSamples;

    Sample* left = buffer.getWritePointer (0);
    Sample* right = stereo ? buffer.getWritePointer (1) : nullptr;
    run.n = 0;

    for (int index = startSample; index < end; ++index)
    {
        // Once the block's targets are held, the rest of it may take the steady path.
        if (targetsKept && settleSteady())
        {
            if (! renderSteady (left, right, index, end, deferHeld && stereo))
                endNote();
            return;
        }

        // With the matrix routed the faster form gathers runs (the steady path never comes: the
        // targets move every sample); unrouted, samples before the steady path are few.
        if (! exact && ! matrixIdle)
        {
            if (run.n == 0)
                run.start = index;
            if (frontRunApplies())
            {
                const int count = std::min (kRunLength - run.n, end - index);
                frontRun (index, count);
                index += count - 1;
                if (run.n == kRunLength || index + 1 == end)
                    finishRun (left, right);
                continue;
            }
            double l = 0.0, r = 0.0;
            const bool goesOn = renderSample<true> (index, l, r);
            if (run.n == kRunLength || ! goesOn || index + 1 == end)
                finishRun (left, right);
            if (! goesOn)
            {
                endNote();
                return;
            }
            continue;
        }

        double l = 0.0, r = 0.0;
        const bool goesOn = renderSample<false> (index, l, r);

        buffer.addSample (0, index, (Sample) l);
        if (stereo)
            buffer.addSample (1, index, (Sample) r);

        if (! goesOn)
        {
            endNote();
            return;
        }
    }
}

template void ZorVoice::render<float> (juce::AudioBuffer<float>&, int, int, bool);

void ZorVoice::fadeOutInto (ZorVoice& heir) noexcept
{
    if (! sounding.load())
        return;
    auto& f = heir.fade;
    const int n = juce::jlimit (1, kMaxFadeSamples, (int) std::lround (kFadeSeconds * sampleRate));

    // What is left of a fade under way moves to the front; this one is added to it.
    const int left = std::max (0, f.length - f.position);
    for (auto& side : f.tail)
    {
        if (f.position > 0)
            std::copy (side.begin() + f.position, side.begin() + f.position + left, side.begin());
        std::fill (side.begin() + left, side.end(), 0.0f);
    }

    auto& s = fade.scratch;
    for (auto& side : s)
        std::fill (side.begin(), side.begin() + n, 0.0f);
    float* channels[2] = { s[0].data(), s[1].data() };
    juce::AudioBuffer<float> ahead (channels, 2, n); // refers to the scratch, allocates nothing
    fade.rendering = true;
    render (ahead, 0, n, false);
    fade.rendering = false;

    // A half cosine from 1 to 0: no corner at either end.
    for (int i = 0; i < n; ++i)
    {
        const auto g = (float) (0.5 * (1.0 + std::cos (juce::MathConstants<double>::pi * (i + 0.5) / n)));
        f.tail[0][(size_t) i] += g * s[0][(size_t) i];
        f.tail[1][(size_t) i] += g * s[1][(size_t) i];
    }
    f.length = std::max (left, n);
    f.position = 0;
}

template <typename Sample>
void ZorVoice::addFade (juce::AudioBuffer<Sample>& buffer, int startSample, int numSamples) noexcept
{
    // As the voice adds its own samples: the right side only into a second channel.
    const int n = std::min (numSamples, fade.length - fade.position);
    const int channels = std::min (2, buffer.getNumChannels());
    for (int ch = 0; ch < channels; ++ch)
    {
        Sample* out = buffer.getWritePointer (ch, startSample);
        const float* in = fade.tail[(size_t) ch].data() + fade.position;
        for (int i = 0; i < n; ++i)
            out[i] += (Sample) in[i];
    }
    fade.position += n;
}

bool ZorVoice::playsInstrument() const noexcept
{
    for (int i = 0; i < kNumOscillators; ++i)
        if (switchOn (param (oscParam (i, kOscActive)))
            && processor.oscillators[(size_t) (kFirstWaveOscillator + i)].getSourceType() == Oscillator::kSample)
            return true;
    return false;
}

void ZorVoice::renderNextBlock (juce::AudioBuffer<float>& b, int s, int n) { render (b, s, n, false); }
void ZorVoice::renderNextBlock (juce::AudioBuffer<double>& b, int s, int n) { render (b, s, n, false); }
