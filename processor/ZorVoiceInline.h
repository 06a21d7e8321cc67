/*
 * Inline helpers that map an oscillator index and field number to a modulated target value, or to
 * where that target is stored. fieldValue builds the value from the base parameters and up to
 * three modulation inputs in m. wideField and singleField return double or float storage for the
 * same fields, and give null when a field is not kept at that precision. An index for which
 * isOwnField holds selects the voice's cutoff, resonance, drive and master fields instead of an
 * oscillator's.
 */
#pragma once

// Small members of ZorVoice that both the per-sample front end (ZorVoice.cpp) and its run form
// (ZorVoiceFrontRun.cpp) call for every sample: inline in both.
#include "processor/PluginProcessor.h"
#include "processor/VoiceDestinations.h"
#include "processor/ZorVoice.h"

inline __attribute__ ((always_inline)) double ZorVoice::fieldValue (int i, int field, const double* m) const noexcept
{
    if (isOwnField (i))
    {
        switch (field)
        {
            case kFieldCutoff:     return modlaw::unipolar (bp.cutoffNorm, m[0]);
            case kFieldResonance:  return modlaw::unipolar (bp.resonanceNorm, m[0]);
            case kFieldDrive:      return modlaw::unipolar (bp.driveNorm, m[0]);
            case kFieldMasterPan:  return modlaw::bipolar (bp.mainPan, m[0]);
            case kFieldMasterGain: return modlaw::unipolar (bp.mainAmp, m[0]);
            default:               return 0.0;
        }
    }
    // The level and the equaliser values are kept in single precision.
    const auto& p = bp.osc[(size_t) i];
    switch (field)
    {
        case kFieldDetune:    return modlaw::unipolar (p[quenrith::kOscDet], m[0]);
        // Two unipolar laws in turn (m[0], then m[1]), then rounded to float so the value matches
        // the float storage singleField returns.
        case kFieldLevel:     return (float) modlaw::unipolar (modlaw::unipolar (p[quenrith::kOscVol], m[0]), m[1]);
        case kFieldFmAmount:  return modlaw::unipolar (p[quenrith::kOscFm], m[0]);
        case kFieldFmRate:    return modlaw::unipolar (p[quenrith::kOscFmRate], m[0]);
        // Offset 36·m[0] + 12 − 12·(1−m[1])(1−m[2]): with m[1]=0.5, m[2]=0 it is 12 − 6 = 6
        // semitones; with both at 0 it is 0.
        case kFieldSemis:     return (double) quenrith::wholeValue (p[quenrith::kOscSemi]) + 36.0 * m[0] + 12.0 - 12.0 * (1.0 - m[1]) * (1.0 - m[2]);
        case kFieldFine:      return p[quenrith::kOscFine] + m[0];
        case kFieldPan:       return modlaw::bipolar (modlaw::bipolar (p[quenrith::kOscPan], m[0]), m[1]);
        case kFieldEqLow:     return (float) modlaw::unipolar (p[quenrith::kOscLowEq], m[0]);
        case kFieldEqHigh:    return (float) modlaw::unipolar (p[quenrith::kOscHiEq], m[0]);
        default:              return 0.0;
    }
}

inline __attribute__ ((always_inline)) double* ZorVoice::wideField (int i, int field) noexcept
{
    if (isOwnField (i))
    {
        double* own[kGlobalFields] = { &targets.cutoff, &targets.resonance, &targets.drive, &targets.masterPan, &targets.masterGain };
        // A field outside 0 to kGlobalFields−1 gives null rather than reading past the table.
        return field >= 0 && field < kGlobalFields ? own[field] : nullptr;
    }
    auto& t = targets.osc[(size_t) i];
    switch (field)
    {
        case kFieldDetune:   return &t.detune;
        case kFieldFmAmount: return &t.fmAmount;
        case kFieldFmRate:   return &t.fmRate;
        case kFieldSemis:    return &t.semis;
        case kFieldFine:     return &t.fine;
        case kFieldPan:      return &t.pan;
        default:             return nullptr;
    }
}

inline __attribute__ ((always_inline)) float* ZorVoice::singleField (int i, int field) noexcept
{
    if (isOwnField (i))
        return nullptr;
    auto& t = targets.osc[(size_t) i];
    return field == kFieldLevel ? &t.level : (field == kFieldEqLow ? &t.eqLow : (field == kFieldEqHigh ? &t.eqHigh : nullptr));
}

// The filter's cutoff in Hz from its normalised value.
inline double ZorVoice::cutoffHz (float normalised) const noexcept
{
    return quenrith::cutoff::toHz ((double) normalised);
}

inline void ZorVoice::setMovingSources (int blockIndex) noexcept
{
    // The LFOs and the arpeggiator's velocity: per-sample values of the block.
    auto& mm = processor.modMatrix;
    // A sample index past the vector's end reads 0, the same as the run form's perSample past its
    // inside count.
    auto at = [blockIndex] (const std::vector<double>& v) { return (size_t) blockIndex < v.size() ? v[(size_t) blockIndex] : 0.0; };
    // The LFOs enter negated, matching the −1 sign frontRun gives them, so both paths set equal
    // sources.
    mm.setSource (ModulationMatrix::kLfo1, -at (processor.lfo1Values));
    mm.setSource (ModulationMatrix::kLfo2, -at (processor.lfo2Values));
    mm.setSource (ModulationMatrix::kArpVelocity, at (processor.arpVelocityValues));
}
