// The faster form's front end several samples at a time: what renderSample<true> does for each
// sample, done one envelope, matrix slot, target field and ramp at a time over the samples. Each
// of these depends only on its own earlier samples, so the results are the per-sample path's to
// the bit; what is saved is the per-sample dispatch between them.
#include "processor/ZorVoice.h"

#include "processor/PluginProcessor.h"
#include "processor/VoiceDestinations.h"
#include "processor/ZorVoiceInline.h"

#include <algorithm>

using namespace quenrith;
using namespace quenrith::voice;

template <int field>
inline void ZorVoice::fieldOverRun (int osc, const double* const* in, double* out, int count) const noexcept
{
    // The field fixed: its formula is chosen once for the run.
    for (int j = 0; j < count; ++j)
    {
        const double m[3] = { in[0][j], in[1][j], in[2][j] };
        out[j] = fieldValue (osc, field, m);
    }
}

bool ZorVoice::frontRunApplies() noexcept
{
    // After the block's first sample (the ramps checked, every target computed once), with the
    // routing the moving targets were found for still the matrix's, no glide and no quick
    // release, and the note unable to end within the run (it ends only in its release).
    auto& mm = processor.modMatrix;
    const int ampStage = envStates[0].stage;
    return rampsChecked && moving.active && moving.baseDone && moving.eqBaseDone && moving.routing == mm.routingTaken()
           && ! mm.routingPending() && ! (bp.glide > 0.0f) && ! quickReleasing
           && ((heldEnvelopes & 1u) != 0 || ampStage == CADSREnvLState::kAttack || ampStage == CADSREnvLState::kDecay
               || ampStage == CADSREnvLState::kSustain);
}

void ZorVoice::frontRun (int blockIndex, int count) noexcept
{
    constexpr int R = kRunLength;
    using MM = ModulationMatrix;
    auto& mm = processor.modMatrix;
    auto& V = mm.V;
    auto& env = processor.envelopes;
    const int row0 = run.n;
    const int last = count - 1;
    const bool allHeld = heldEnvelopes == kAllEnvelopes;

    // The series the formulas read are full arrays over the run (a value that holds is
    // repeated), so that each loop is a plain one over the samples: one per slot source at most,
    // one per destination a field reads (ten per oscillator, three shared by them, one per own
    // field) and one of zeros.
    constexpr int kMaxHeld = ModulationMatrix::kNumSlots + kNumOscillators * 10 + 3 + kGlobalFields + 1;
    double held[kMaxHeld][R];
    int heldIndex[kMaxHeld];
    int numHeld = 0;
    auto repeat = [&] (double value, int key)
    {
        for (int h = 0; h < numHeld && key >= 0; ++h)
            if (heldIndex[h] == key)
                return (const double*) held[h];
        jassert (numHeld < kMaxHeld);
        heldIndex[numHeld] = key;
        double* out = held[numHeld++];
        std::fill (out, out + count, value);
        return (const double*) out;
    };

    // 1. Envelopes (the amplitude sustain follows its ramp).
    double amp[R], filterEnv[R], modEnv[4][R];
    if ((heldEnvelopes & 1u) != 0)
    {
        std::fill (amp, amp + count, heldEnvelope[0] * bp.ampAmount);
    }
    else
    {
        auto& ampEnv = env[ZorvaneV2AudioProcessor::kAmpEnv];
        for (int j = 0; j < count; ++j)
        {
            sustainRamp.setTargetValue (bp.sustain);
            ampEnv.sustain = sustainRamp.getNextValue();
            amp[j] = ampEnv.process (envStates[0]) * bp.ampAmount;
        }
    }
    auto envelopeRun = [&] (int e, double amount, double* out)
    {
        if ((heldEnvelopes & (1u << e)) != 0)
            std::fill (out, out + count, heldEnvelope[(size_t) e] * amount);
        else
            for (int j = 0; j < count; ++j)
                out[j] = env[(size_t) e].process (envStates[(size_t) e]) * amount;
    };
    envelopeRun (1, bp.filterAmount, filterEnv);
    if (! allHeld)
        for (int k = 0; k < 4; ++k)
            envelopeRun (2 + k, bp.modEnvAmount[(size_t) k], modEnv[k]);

    // 2. The sources the moving slots read, sample by sample.
    const auto& pass = moving.pass;
    double lfoValues[MM::kNumSlots][R];
    const double* source[MM::kNumSlots];
    for (int k = 0; k < pass.numRouted; ++k)
    {
        const int s = pass.routed[(size_t) k].source;
        auto perSample = [&] (const std::vector<double>& v, double sign)
        {
            const int inside = juce::jlimit (0, count, (int) v.size() - blockIndex);
            for (int j = 0; j < inside; ++j)
                lfoValues[k][j] = sign * v[(size_t) (blockIndex + j)];
            std::fill (lfoValues[k] + inside, lfoValues[k] + count, sign * 0.0);
            return (const double*) lfoValues[k];
        };
        const int modEnvIndex = s - MM::kModEnv1;
        if (s == MM::kLfo1)
            source[k] = perSample (processor.lfo1Values, -1.0);
        else if (s == MM::kLfo2)
            source[k] = perSample (processor.lfo2Values, -1.0);
        else if (s == MM::kArpVelocity)
            source[k] = perSample (processor.arpVelocityValues, 1.0);
        else if (allHeld)
            source[k] = repeat (V[(size_t) s], -1); // set by the block's first sample
        else if (s == MM::kFilterEnv)
            source[k] = filterEnv;
        else if (s == MM::kAmpEnv)
            source[k] = amp;
        else if (modEnvIndex >= 0 && modEnvIndex < 4)
            source[k] = modEnv[modEnvIndex];
        else
            source[k] = repeat (s == MM::kPitchWheel ? pitchWheel : (s == MM::kModWheel ? modWheel : (double) velocity), -1);
    }

    // 3. The pass over the slots that feed moving destinations: each destination cleared, then
    // the slots added in slot order. A row holds the value before the run, then one per sample.
    int rowIndex[MM::kNumSlots];
    double rows[MM::kNumSlots][R + 1];
    int numRows = 0;
    auto rowOf = [&] (int valueIndex)
    {
        for (int r = 0; r < numRows; ++r)
            if (rowIndex[r] == valueIndex)
                return r;
        return -1;
    };
    for (int k = 0; k < pass.numCleared; ++k)
    {
        const int at = pass.cleared[(size_t) k];
        if (rowOf (at) >= 0)
            continue;
        rowIndex[numRows] = at;
        rows[numRows][0] = V[(size_t) at];
        std::fill (rows[numRows] + 1, rows[numRows] + 1 + count, 0.0);
        ++numRows;
    }
    for (int k = 0; k < pass.numRouted; ++k)
    {
        const auto& r = pass.routed[(size_t) k];
        double* const row = rows[rowOf (r.destination)] + 1;
        const double* const s = source[k];
        const double amount = r.amount;
        for (int j = 0; j < count; ++j)
            row[j] += amount * s[j];
    }

    // A destination's modulation per sample: after this sample's pass, or (`before`) after the
    // previous sample's, which is what the equaliser targets read.
    auto modulation = [&] (int d, bool before) -> const double*
    {
        if (! MM::validDestination (d))
            return repeat (0.0, 0);
        const int at = MM::kDestinationBase + d;
        const int r = rowOf (at);
        return r >= 0 ? rows[r] + (before ? 0 : 1) : repeat (V[(size_t) at], at);
    };

    // 4. The moving targets, field by field.
    double fieldValues[kTargetFields + 2 * kNumOscillators][R];
    int numFieldRuns = 0;
    int fieldRunOf[kNumOscillators + 1][16];
    for (auto& f : fieldRunOf)
        std::fill (std::begin (f), std::end (f), -1);
    auto fieldRun = [&] (int osc, int field, bool before)
    {
        const auto reads = readsOf (osc, field);
        const double* in[3];
        for (int k = 0; k < 3; ++k)
            in[k] = k < reads.count ? modulation (reads.d[k], before) : nullptr;
        for (int k = reads.count; k < 3; ++k)
            in[k] = in[0] != nullptr ? in[0] : repeat (0.0, 0); // read by no formula
        // (The voice's own fields are numbered from 0 as well; fieldValue tells them apart by osc.)
        double* out = fieldValues[numFieldRuns];
        switch (field)
            {
                case kFieldDetune:   fieldOverRun<kFieldDetune> (osc, in, out, count); break;
                case kFieldLevel:    fieldOverRun<kFieldLevel> (osc, in, out, count); break;
                case kFieldFmAmount: fieldOverRun<kFieldFmAmount> (osc, in, out, count); break;
                case kFieldFmRate:   fieldOverRun<kFieldFmRate> (osc, in, out, count); break;
                case kFieldSemis:    fieldOverRun<kFieldSemis> (osc, in, out, count); break;
                case kFieldFine:     fieldOverRun<kFieldFine> (osc, in, out, count); break;
                case kFieldPan:      fieldOverRun<kFieldPan> (osc, in, out, count); break;
                case kFieldEqLow:    fieldOverRun<kFieldEqLow> (osc, in, out, count); break;
                case kFieldEqHigh:   fieldOverRun<kFieldEqHigh> (osc, in, out, count); break;
                default:             std::fill (out, out + count, 0.0); break;
            }
        fieldRunOf[osc][field] = numFieldRuns++;
    };
    for (int k = 0; k < moving.numEq; ++k)
        fieldRun (moving.eq[(size_t) k] >> 1, kFieldEqLow + (moving.eq[(size_t) k] & 1), true);
    for (int k = 0; k < moving.numFields; ++k)
        fieldRun (moving.fields[(size_t) k] >> 4, moving.fields[(size_t) k] & 15, false);

    // A field's target per sample when it moves (null: it keeps its target).
    auto moved = [&] (int osc, int field) -> const double*
    {
        const int r = fieldRunOf[osc][field];
        return r >= 0 ? fieldValues[r] : nullptr;
    };
    auto copyTarget = [&] (int osc, int field, double* out)
    {
        if (const double* t = moved (osc, field))
            std::copy (t, t + count, out);
        else
            std::fill (out, out + count, fieldTarget (osc, field));
    };

    // 5. The ramps, each over the samples; a ramp at rest keeps its value.
    static constexpr int rampField[5] = { kFieldEqLow, kFieldEqHigh, kFieldLevel, kFieldFmRate, kFieldPan };
    float rampValues[kNumRamps][R];
    unsigned stepped = 0;
    for (int k = 0; k < numActiveRamps; ++k)
    {
        const auto& a = activeRamps[(size_t) k];
        const int osc = a.id >= kRampCutoff ? kNumOscillators : a.id % 4;
        const int field = a.id >= kRampCutoff ? kFieldCutoff + (a.id - kRampCutoff) : rampField[a.id / 4];
        float* out = rampValues[a.id];
        if (const double* t = moved (osc, field))
        {
            for (int j = 0; j < count; ++j)
            {
                a.ramp->setTargetValue ((float) t[j]);
                out[j] = a.ramp->getNextValue();
            }
        }
        else
        {
            const float kept = a.single != nullptr ? *a.single : (float) *a.wide;
            for (int j = 0; j < count; ++j)
            {
                a.ramp->setTargetValue (kept);
                out[j] = a.ramp->getNextValue();
            }
        }
        stepped |= 1u << a.id;
    }
    for (int id = 0; id < kNumRamps; ++id)
        if ((stepped & (1u << id)) == 0)
            std::fill (rampValues[id], rampValues[id] + count, rampValue[(size_t) id]);

    // 6. Into the run, as renderSample<true> leaves each sample.
    for (int i = 0; i < kNumOscillators; ++i)
    {
        std::copy (rampValues[kRampEqLow + i], rampValues[kRampEqLow + i] + count, run.low[(size_t) i].begin() + row0);
        std::copy (rampValues[kRampEqHigh + i], rampValues[kRampEqHigh + i] + count, run.high[(size_t) i].begin() + row0);
    }
    std::fill (run.key.begin() + row0, run.key.begin() + row0 + count, (double) note);
    for (int i = 0; i < kNumOscillators; ++i)
    {
        if (! oscOn[(size_t) i])
            continue;
        auto& in = run.in[(size_t) i];
        std::copy (rampValues[kRampLevel + i], rampValues[kRampLevel + i] + count, in.level + row0);
        std::copy (rampValues[kRampPan + i], rampValues[kRampPan + i] + count, in.pan + row0);
        std::copy (rampValues[kRampFmRate + i], rampValues[kRampFmRate + i] + count, in.fmRate + row0);
        copyTarget (i, kFieldFmAmount, in.fmAmount + row0);
        copyTarget (i, kFieldDetune, in.detune + row0);
        copyTarget (i, kFieldSemis, in.semis + row0);
        copyTarget (i, kFieldFine, in.fine + row0);
    }
    const float* cutoffRamp = rampValues[kRampCutoff];
    const float* resonanceRamp = rampValues[kRampResonance];
    const float* driveRamp = rampValues[kRampDrive];
    const float* masterPanRamp = rampValues[kRampMasterPan];
    const float* masterGainRamp = rampValues[kRampMasterGain];
    for (int j = 0; j < count; ++j)
    {
        const size_t row = (size_t) (row0 + j);
        const double cutoff = cutoffRamp[j] + filterEnv[j];
        run.cutoff[row] = clampT ((double) processor.cutoffToHz.processSample ((float) cutoff), 20.0, 18000.0);
        run.resNorm[row] = resonanceRamp[j];
        run.drive[row] = fromNormalised (driveMemo, Param::FILOD, (double) driveRamp[j]);
        const double masterPan = masterPanRamp[j];
        run.common[row] = amp[j] * gain * (double) masterGainRamp[j];
        run.panL[row] = masterPan > 0.0 ? 1.0 - std::abs (masterPan) : 1.0;
        run.panR[row] = masterPan > 0.0 ? 1.0 : 1.0 - std::abs (masterPan);
    }

    // 7. The shared state as the run's last sample leaves it: the sources, the destinations and
    // contributions of the pass, the targets and the ramps' values.
    if (allHeld)
        setMovingSources (blockIndex + last);
    else
    {
        const double lastModEnv[4] = { modEnv[0][last], modEnv[1][last], modEnv[2][last], modEnv[3][last] };
        setMatrixSources (blockIndex + last, filterEnv[last], amp[last], lastModEnv);
    }
    for (int r = 0; r < numRows; ++r)
        V[(size_t) rowIndex[r]] = rows[r][count];
    for (int k = 0; k < pass.numRouted; ++k)
        V[(size_t) pass.routed[(size_t) k].contribution] = pass.routed[(size_t) k].amount * source[k][last];
    for (int osc = 0; osc <= kNumOscillators; ++osc)
        for (int field = 0; field < 16; ++field)
            if (fieldRunOf[osc][field] >= 0)
                setField (osc, field, fieldValues[fieldRunOf[osc][field]][last]);
    for (int id = 0; id < kNumRamps; ++id)
        rampValue[(size_t) id] = rampValues[id][last];
    glideNote = 0.0;
    run.n = row0 + count;
}
