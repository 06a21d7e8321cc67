#pragma once

#include <array>

#include "engine/Harmonics.h"
#include "engine/SampleLayers.h"

// Running state of one oscillator inside one voice: the oscillator objects are shared by all
// voices, so everything that moves per note lives here.
struct CWTOscState
{
    static constexpr int kMaxUnison = 16;

    double phase = 0.0;     // main phase in cycles, kept in (0, 1]
    double increment = 0.0; // cycles per sample (for a sample instrument: the playback ratio)
    std::array<double, 2> samplePos {}; // sample-instrument positions, left and right

    int sampleKey = 60;       // note and velocity (0..127) that chose the instrument zone
    int sampleVelocity = 127;
    int sampleZone = 0;

    double fmIncrement = 0.0; // FM modulator, cycles per sample
    double fmPhase = 0.0;
    double fmLastOffset = 0.0; // phase offset of this sample, shared by the unison stack

    std::array<float, kMaxUnison> unisonPhase {};
    float unisonWidth = 0.0f;

    // The bands of the band-limited tables in use (looked up again only when the increment
    // leaves the band): a basic shape's, a custom wave's.
    Harmonics::BandCache tableBand, cycleBand;
    // Caches of the logarithmic conversions, redone only when the frequency changes.
    double fmCarrierFreq = -1.0;
    double fmCarrierNote = 0.0;
    double fmModNote = -1.0e9; // modulator note that gave fmIncrement (modes 1..3)
    // Band-limited table of a triangle, saw or square modulator.
    Harmonics::BandCache fmBand;

    std::array<std::array<double, 2>, kMaxUnison> unisonSamplePos {};
    int unisonCount = 0;
    // The largest and smallest ratio - 1 of the stack's voices (voice k plays increment *
    // (1 + (ratio_k - 1) * detune)): what the stack's highest increment is worked out from.
    double unisonSpreadHigh = 0.0, unisonSpreadLow = 0.0;

    void setUnisonSpread (const double* ratioMinusOne, int count) noexcept
    {
        unisonSpreadHigh = unisonSpreadLow = count > 0 ? ratioMinusOne[0] : 0.0;
        for (int k = 1; k < count; ++k)
        {
            unisonSpreadHigh = ratioMinusOne[k] > unisonSpreadHigh ? ratioMinusOne[k] : unisonSpreadHigh;
            unisonSpreadLow = ratioMinusOne[k] < unisonSpreadLow ? ratioMinusOne[k] : unisonSpreadLow;
        }
    }

    // How many bands above the main voice's the unison stack reads at `detune`: enough that its
    // highest voice (a factor F = max |1 + spread * detune| above the main voice, s = 12 log2 F
    // semitones) stays within the band, whose range reaches half a semitone above its note. The
    // main voice at most half a semitone above its band's note, the highest voice at most
    // s + 0.5 above it: ceil (s) more bands cover it. Worked out again only when the detune moves.
    int unisonBandOffset (double detune) noexcept
    {
        if (! (detune == unisonOffsetDetune))
        {
            unisonOffsetDetune = detune;
            const double a = 1.0 + unisonSpreadHigh * detune, b = 1.0 + unisonSpreadLow * detune;
            const double aa = a < 0.0 ? -a : a, bb = b < 0.0 ? -b : b;
            const double factor = aa > bb ? aa : bb;
            // The smallest k with 2^(k / 12) >= factor (no logarithm on the audio thread).
            double step = 1.0;
            int k = 0;
            for (; k < 127 && step < factor; ++k)
                step *= 1.0594630943592953; // 2^(1/12)
            unisonBandOffsetValue = k;
        }
        return unisonBandOffsetValue;
    }
    double unisonOffsetDetune = -1.0;
    int unisonBandOffsetValue = 0;

    // A layered sample instrument's zones for this note (none: one zone, sampleZone).
    quenrith::SampleLayers layers;

    // Back to the start of a note; the caches survive (they depend only on the frequency).
    void resetRunning (double startPhase, double startIncrement) noexcept
    {
        phase = startPhase;
        increment = startIncrement;
        samplePos = {};
        fmPhase = 0.0;
        for (auto& p : unisonSamplePos)
            p = {};
        layers.count = 0;
    }
};
