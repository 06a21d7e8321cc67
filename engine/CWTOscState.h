#pragma once

#include <array>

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

    // Caches of the logarithmic conversions, redone only when the frequency changes.
    double tableFreq = -1.0; // Hz that chose tableNote
    int tableNote = 60;      // band-limited basic-shape table in use
    double cycleTableFreq = -1.0;
    int cycleTableNote = 60; // custom-wave table in use
    double fmCarrierFreq = -1.0;
    double fmCarrierNote = 0.0;
    double fmModNote = -1.0e9; // modulator note that gave fmIncrement (modes 1..3)
    // Band-limited table of a triangle, saw or square modulator, kept while the modulator's
    // increment stays within [fmBandLow, fmBandHigh) (the band's range; empty at first).
    int fmBand = 60;
    double fmBandLow = 1.0, fmBandHigh = 0.0;

    std::array<std::array<double, 2>, kMaxUnison> unisonSamplePos {};
    int unisonCount = 0;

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
