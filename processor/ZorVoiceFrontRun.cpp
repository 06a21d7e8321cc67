// The faster form's front end several samples at a time: what renderSample<true> does for each
// sample, done one envelope, matrix slot, target field and ramp at a time over the samples. Each
// of these depends only on its own earlier samples, so the results are the per-sample path's to
// the bit; what is saved is the per-sample dispatch between them.
#include "processor/ZorVoice.h"

#include "engine/CpuFeatures.h"
#include "processor/PluginProcessor.h"
#include "processor/VoiceDestinations.h"
#include "processor/ZorVoiceInline.h"

#include <algorithm>

using namespace quenrith;
using namespace quenrith::voice;

namespace
{
constexpr int kRun = 16; // ZorVoice::kRunLength (private there)

// Fills and copies over a whole run: fixed lengths, which the compiler turns into vector stores.
template <typename T>
inline void fillRun (T* out, T value) noexcept
{
    for (int j = 0; j < kRun; ++j)
        out[j] = value;
}

// n values into out[at ...]: the whole run at once when it is one.
template <typename To, typename From>
inline void copyInto (To* out, int at, const From* in, int n) noexcept
{
    if (at == 0 && n == kRun)
        for (int j = 0; j < kRun; ++j)
            out[j] = (To) in[j];
    else
        for (int j = 0; j < n; ++j)
            out[at + j] = (To) in[j];
}

template <typename T>
inline void fillInto (T* out, int at, T value, int n) noexcept
{
    if (at == 0 && n == kRun)
        fillRun (out, value);
    else
        for (int j = 0; j < n; ++j)
            out[at + j] = value;
}
} // namespace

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
    // release, and the note unable to end within the run (it ends only in its release). A
    // routing handed over while a run is rendered is taken at the next run, not the next sample:
    // the same as if the editor had changed it a few samples later.
    auto& mm = processor.modMatrix;
    const int ampStage = envStates[0].stage;
    return rampsChecked && moving.active && moving.baseDone && moving.eqBaseDone && moving.routing == mm.routingTaken()
           && ! mm.routingPending() && ! (bp.glide > 0.0f) && ! quickReleasing
           && ((heldEnvelopes & 1u) != 0 || ampStage == CADSREnvLState::kAttack || ampStage == CADSREnvLState::kDecay
               || ampStage == CADSREnvLState::kSustain);
}

void ZorVoice::makeFrontPlan() noexcept
{
    // What holds for the rest of the block: the rows of the moving pass, where each moving
    // field's inputs come from, and which field each ramp and oscillator input follows. (Only
    // places: the values themselves are the voice's, read at each run.)
    using MM = ModulationMatrix;
    auto& plan = frontPlan;
    plan = {};
    const auto& pass = moving.pass;
    auto rowOf = [&plan] (int valueIndex)
    {
        for (int r = 0; r < plan.numRows; ++r)
            if (plan.rowIndex[(size_t) r] == valueIndex)
                return r;
        return -1;
    };
    for (int k = 0; k < pass.numCleared; ++k)
        if (rowOf (pass.cleared[(size_t) k]) < 0)
            plan.rowIndex[(size_t) plan.numRows++] = pass.cleared[(size_t) k];
    for (int k = 0; k < pass.numRouted; ++k)
        plan.slotRow[(size_t) k] = rowOf (pass.routed[(size_t) k].destination);

    // A constant input: the value a destination keeps (its index in V), or 0 (index -1).
    auto constant = [&plan] (int valueIndex)
    {
        for (int c = 0; c < plan.numConstants; ++c)
            if (plan.constantIndex[(size_t) c] == valueIndex)
                return c;
        plan.constantIndex[(size_t) plan.numConstants] = valueIndex;
        return plan.numConstants++;
    };
    std::array<std::array<signed char, 16>, kNumOscillators + 1> runOf;
    for (auto& r : runOf)
        r.fill (-1);
    auto addField = [&] (int osc, int field, bool before)
    {
        auto& f = plan.fields[(size_t) plan.numFields];
        f.osc = osc;
        f.field = field;
        f.before = before;
        const auto reads = readsOf (osc, field);
        for (int k = 0; k < 3; ++k)
        {
            const int d = k < reads.count ? reads.d[k] : 0; // past the count: read by no formula
            const int at = MM::validDestination (d) ? MM::kDestinationBase + d : -1;
            const int r = at >= 0 ? rowOf (at) : -1;
            f.in[(size_t) k] = r >= 0 ? r : -1 - constant (at);
        }
        runOf[(size_t) osc][(size_t) field] = (signed char) plan.numFields++;
    };
    for (int k = 0; k < moving.numEq; ++k)
        addField (moving.eq[(size_t) k] >> 1, kFieldEqLow + (moving.eq[(size_t) k] & 1), true);
    for (int k = 0; k < moving.numFields; ++k)
        addField (moving.fields[(size_t) k] >> 4, moving.fields[(size_t) k] & 15, false);

    static constexpr int rampField[5] = { kFieldEqLow, kFieldEqHigh, kFieldLevel, kFieldFmRate, kFieldPan };
    for (int k = 0; k < numActiveRamps; ++k)
    {
        const int id = activeRamps[(size_t) k].id;
        const int osc = id >= kRampCutoff ? kNumOscillators : id % 4;
        const int field = id >= kRampCutoff ? kFieldCutoff + (id - kRampCutoff) : rampField[id / 4];
        plan.rampRun[(size_t) k] = runOf[(size_t) osc][(size_t) field];
    }
    static constexpr int oscInput[4] = { kFieldFmAmount, kFieldDetune, kFieldSemis, kFieldFine };
    for (int i = 0; i < kNumOscillators; ++i)
        for (int q = 0; q < 4; ++q)
        {
            plan.oscRun[(size_t) i][(size_t) q] = runOf[(size_t) i][(size_t) oscInput[q]];
            plan.oscKept[(size_t) i][(size_t) q] = fieldTarget (i, oscInput[q]); // kept for the block when it does not move
        }
    plan.valid = true;
}

QUENRITH_AVX2_FLAT_CLONES
void ZorVoice::frontRun (int blockIndex, int count) noexcept
{
    constexpr int R = kRunLength;
    static_assert (R == kRun);
    using MM = ModulationMatrix;
    auto& mm = processor.modMatrix;
    auto& V = mm.V;
    auto& env = processor.envelopes;
    const int row0 = run.n;
    const int last = count - 1;
    const bool allHeld = heldEnvelopes == kAllEnvelopes;
    if (! frontPlan.valid)
        makeFrontPlan();
    const auto& plan = frontPlan;

    // Every series is a full array over the run (a value that holds is repeated), so that each
    // loop is a plain one over the samples; arrays are filled whole (fixed lengths fill fastest).

    // 1. Envelopes (the amplitude sustain follows its ramp).
    double amp[R], filterEnv[R], modEnv[4][R];
    if ((heldEnvelopes & 1u) != 0)
    {
        fillRun (amp, heldEnvelope[0] * bp.ampAmount);
    }
    else
    {
        auto& ampEnv = env[ZorvaneV2AudioProcessor::kAmpEnv];
        if (! sustainRamp.isSmoothing() && sustainRamp.getTargetValue() == bp.sustain)
        {
            // The sustain ramp rests at the sustain: each sample would set the same value.
            ampEnv.sustain = sustainRamp.getTargetValue();
            ampEnv.processRun (envStates[0], amp, count, bp.ampAmount);
        }
        else
        {
            // (The state and the ramp copied into locals over the loop: the compiler then keeps
            // them in registers, as it cannot while they might alias the shared settings.)
            auto state = envStates[0];
            auto sustain = sustainRamp;
            for (int j = 0; j < count; ++j)
            {
                sustain.setTargetValue (bp.sustain);
                ampEnv.sustain = sustain.getNextValue();
                amp[j] = ampEnv.process (state) * bp.ampAmount;
            }
            envStates[0] = state;
            sustainRamp = sustain;
        }
    }
    auto envelopeRun = [&] (int e, double amount, double* out)
    {
        if ((heldEnvelopes & (1u << e)) != 0)
        {
            fillRun (out, heldEnvelope[(size_t) e] * amount);
            return;
        }
        env[(size_t) e].processRun (envStates[(size_t) e], out, count, amount);
    };
    envelopeRun (1, bp.filterAmount, filterEnv);
    if (! allHeld)
        for (int k = 0; k < 4; ++k)
            envelopeRun (2 + k, bp.modEnvAmount[(size_t) k], modEnv[k]);

    // 2. The sources the moving slots read, sample by sample.
    const auto& pass = moving.pass;
    double sourceValues[MM::kNumSlots][R];
    const double* source[MM::kNumSlots];
    for (int k = 0; k < pass.numRouted; ++k)
    {
        const int s = pass.routed[(size_t) k].source;
        double* const out = sourceValues[k];
        auto perSample = [&] (const std::vector<double>& v, double sign)
        {
            const int inside = juce::jlimit (0, count, (int) v.size() - blockIndex);
            for (int j = 0; j < inside; ++j)
                out[j] = sign * v[(size_t) (blockIndex + j)];
            for (int j = inside; j < count; ++j)
                out[j] = sign * 0.0;
            return (const double*) out;
        };
        auto repeat = [out] (double value)
        {
            fillRun (out, value);
            return (const double*) out;
        };
        const int modEnvIndex = s - MM::kModEnv1;
        if (s == MM::kLfo1)
            source[k] = perSample (processor.lfo1Values, -1.0);
        else if (s == MM::kLfo2)
            source[k] = perSample (processor.lfo2Values, -1.0);
        else if (s == MM::kArpVelocity)
            source[k] = perSample (processor.arpVelocityValues, 1.0);
        else if (allHeld)
            source[k] = repeat (V[(size_t) s]); // set by the block's first sample
        else if (s == MM::kFilterEnv)
            source[k] = filterEnv;
        else if (s == MM::kAmpEnv)
            source[k] = amp;
        else if (modEnvIndex >= 0 && modEnvIndex < 4)
            source[k] = modEnv[modEnvIndex];
        else
            source[k] = repeat (s == MM::kPitchWheel ? pitchWheel : (s == MM::kModWheel ? modWheel : (double) velocity));
    }

    // 3. The pass over the slots that feed moving destinations: each destination cleared, then
    // the slots added in slot order. A row holds the value before the run, then one per sample.
    double rows[MM::kNumSlots][R + 1];
    for (int r = 0; r < plan.numRows; ++r)
    {
        rows[r][0] = V[(size_t) plan.rowIndex[(size_t) r]];
        fillRun (rows[r] + 1, 0.0);
    }
    for (int k = 0; k < pass.numRouted; ++k)
    {
        double* const row = rows[plan.slotRow[(size_t) k]] + 1;
        const double* const s = source[k];
        const double amount = pass.routed[(size_t) k].amount;
        for (int j = 0; j < count; ++j)
            row[j] += amount * s[j];
    }
    double constants[FrontPlan::kMaxConstants][R];
    for (int c = 0; c < plan.numConstants; ++c)
    {
        const int at = plan.constantIndex[(size_t) c];
        fillRun (constants[c], at >= 0 ? V[(size_t) at] : 0.0);
    }

    // 4. The moving targets, field by field: after this sample's pass, or for the equaliser
    // fields (`before`) after the previous sample's.
    double fieldValues[kMaxFieldRuns][R];
    for (int f = 0; f < plan.numFields; ++f)
    {
        const auto& fr = plan.fields[(size_t) f];
        const double* in[3];
        for (int k = 0; k < 3; ++k)
        {
            const int from = fr.in[(size_t) k];
            in[k] = from >= 0 ? rows[from] + (fr.before ? 0 : 1) : constants[-1 - from];
        }
        // (The voice's own fields are numbered from 0 as well; fieldValue tells them apart by osc.)
        double* out = fieldValues[f];
        const int osc = fr.osc;
        switch (fr.field)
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
            default:             fillRun (out, 0.0); break;
        }
    }

    // 5. The ramps, each over the samples; a ramp at rest keeps its value.
    float rampValues[kNumRamps][R];
    unsigned stepped = 0;
    for (int k = 0; k < numActiveRamps; ++k)
    {
        const auto& a = activeRamps[(size_t) k];
        float* out = rampValues[a.id];
        const int from = plan.rampRun[(size_t) k];
        auto ramp = *a.ramp; // in a local over the loop, as the amplitude's sustain above
        auto stepOver = [&] (auto targetAt)
        {
            for (int j = 0; j < count; ++j)
            {
                ramp.setTargetValue (targetAt (j));
                out[j] = ramp.getNextValue();
            }
        };
        if (from >= 0)
            stepOver ([t = fieldValues[from]] (int j) { return (float) t[j]; });
        else
            stepOver ([kept = a.single != nullptr ? *a.single : (float) *a.wide] (int) { return kept; });
        *a.ramp = ramp;
        stepped |= 1u << a.id;
    }
    for (int id = 0; id < kNumRamps; ++id)
        if ((stepped & (1u << id)) == 0)
            fillRun (rampValues[id], rampValue[(size_t) id]);

    // 6. Into the run, as renderSample<true> leaves each sample.
    for (int i = 0; i < kNumOscillators; ++i)
    {
        copyInto (run.low[(size_t) i].data(), row0, rampValues[kRampEqLow + i], count);
        copyInto (run.high[(size_t) i].data(), row0, rampValues[kRampEqHigh + i], count);
    }
    fillInto (run.key.data(), row0, bentKey ((double) note), count);
    for (int i = 0; i < kNumOscillators; ++i)
    {
        if (! oscOn[(size_t) i])
            continue;
        auto& in = run.in[(size_t) i];
        copyInto (in.level, row0, rampValues[kRampLevel + i], count);
        copyInto (in.pan, row0, rampValues[kRampPan + i], count);
        copyInto (in.fmRate, row0, rampValues[kRampFmRate + i], count);
        double* const inputs[4] = { in.fmAmount, in.detune, in.semis, in.fine };
        for (int q = 0; q < 4; ++q)
        {
            const int from = plan.oscRun[(size_t) i][(size_t) q];
            if (from >= 0)
                copyInto (inputs[q], row0, fieldValues[from], count);
            else
                fillInto (inputs[q], row0, plan.oscKept[(size_t) i][(size_t) q], count);
        }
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
        run.cutoff[row] = cutoffHz ((float) cutoff);
        run.resNorm[row] = resonanceRamp[j];
        run.drive[row] = fromNormalised (driveMemo, Param::FILOD, (double) driveRamp[j]);
        const double masterPan = masterPanRamp[j];
        run.common[row] = amp[j] * gain * (double) masterGainRamp[j];
        run.panL[row] = panLeftGain (masterPan);
        run.panR[row] = panRightGain (masterPan);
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
    for (int r = 0; r < plan.numRows; ++r)
        V[(size_t) plan.rowIndex[(size_t) r]] = rows[r][count];
    for (int k = 0; k < pass.numRouted; ++k)
        V[(size_t) pass.routed[(size_t) k].contribution] = pass.routed[(size_t) k].amount * source[k][last];
    for (int f = 0; f < plan.numFields; ++f)
        setField (plan.fields[(size_t) f].osc, plan.fields[(size_t) f].field, fieldValues[f][last]);
    for (int id = 0; id < kNumRamps; ++id)
        rampValue[(size_t) id] = rampValues[id][last];
    glideNote = 0.0;
    run.n = row0 + count;
}
