#pragma once

#include "engine/Biquad.h"
#include "engine/ZoneVoicing.h"

#include <array>

// The zones one note of a layered sample instrument sounds, each with its own sample position,
// volume and modulation envelopes, LFOs, low-pass filter, pitch and gain, as a SoundFont player
// plays a preset's layers. Lives in the voice's oscillator state; set up at note-on and run on
// the audio thread (no allocation, no locks).
namespace quenrith
{
struct SampleLayers
{
    static constexpr int kMaxLayers = 8;
    static constexpr int kControlPeriod = 32; // samples between updates of pitch, filter and LFOs

    struct VolumeEnvelope
    {
        enum Stage : int { kDelay, kAttack, kHold, kDecay, kSustain, kRelease, kDone };
        int stage = kDone;
        int remaining = 0;     // samples left in the delay or hold
        double amp = 0.0;      // output, linear
        int holdSamples = 0;
        double attackStep = 1.0, decayFactor = 0.0, sustainAmp = 1.0, releaseFactor = 0.0;

        void start (const ZoneVoicing::Envelope& e, int key, double rate) noexcept;
        void release() noexcept;
        // A release of 100 dB in `seconds`, whatever the zone's release.
        void cut (double seconds, double rate) noexcept;
        double next() noexcept;
    };

    struct ModulationEnvelope
    {
        enum Stage : int { kDelay, kAttack, kHold, kDecay, kSustain, kRelease, kDone };
        int stage = kDone;
        double remaining = 0.0; // seconds left in the delay or hold
        double value = 0.0;     // 0..1
        double hold = 0.0;      // seconds
        double attackRate = 0.0, decayRate = 0.0, sustain = 1.0, releaseRate = 0.0; // per second

        void start (const ZoneVoicing::Envelope& e, int key) noexcept;
        void release() noexcept;
        double advance (double seconds) noexcept;
    };

    struct Lfo
    {
        double delay = 0.0, phase = 0.0, hz = 8.176; // delay in seconds
        double advance (double seconds) noexcept;     // triangle -1..1, from 0 rising once the delay is over
    };

    struct Layer
    {
        int zone = 0;
        double positions[2] {};
        double ratio = 1.0;       // increment relative to the voice's (pitch, root key, rate, scale tuning)
        double pitchFactor = 1.0; // from the envelope and LFOs, updated every control period
        double gainLeft = 1.0, gainRight = 1.0;
        double lfoGain = 1.0;     // modulation LFO to volume
        double filterBase = 13500.0; // cutoff in absolute cents
        double filterCents = -1.0;   // cutoff of the current design (-1: none yet)
        double filterQ = 0.707;
        bool filtering = false;
        int countdown = 0;        // samples to the next control update
        int exclusiveClass = 0;   // a new note with a layer of this class (not 0) cuts this one
        VolumeEnvelope volume;
        ModulationEnvelope modulation;
        Lfo modLfo, vibLfo;
        Biquad filter[2];
    };

    std::array<Layer, kMaxLayers> layer {};
    int count = 0; // 0: the oscillator plays the instrument as one zone per note
    double sampleRate = 44100.0;

    void release() noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            layer[(size_t) i].volume.release();
            layer[(size_t) i].modulation.release();
        }
    }

    // A layer of another note of `exclusiveClass` started: this note's layers of that class
    // end quickly, as one cymbal choked by the next.
    void cut (int exclusiveClass) noexcept
    {
        for (int i = 0; i < count; ++i)
            if (exclusiveClass != 0 && layer[(size_t) i].exclusiveClass == exclusiveClass)
                layer[(size_t) i].volume.cut (kCutSeconds, sampleRate);
    }
    static constexpr double kCutSeconds = 0.01;

    // Every layer silent for good (its volume envelope ended).
    bool ended() const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (layer[(size_t) i].volume.stage != VolumeEnvelope::kDone)
                return false;
        return true;
    }

    // The control update of `l` (`voicing` its zone's): pitch, filter and volume modulation for
    // the next kControlPeriod samples.
    void control (Layer& l, const ZoneVoicing& voicing) noexcept;
};

// The SoundFont's default velocity modulator: attenuation in centibels, a concave curve from 0 at
// velocity 127 to 96 dB at velocity 0.
double velocityAttenuation (int velocity) noexcept;
} // namespace quenrith
