#pragma once

// Running state of one envelope: one per voice and envelope, plus the processor's own set.
struct CADSREnvLState
{
    enum Stage : int { kIdle = 0, kAttack = 1, kDecay = 2, kSustain = 3, kRelease = 4 };

    double level = 0.0;        // attack level, decay counter, or release level while releasing
    int stage = kIdle;
    double scale = 1.0;        // velocity for the amplitude and filter envelopes, 1 otherwise
    double lastOutput = 0.0;   // last unscaled output, where a release starts from
    double releaseLevel = 0.0;

    // Restarts the attack from wherever the level is (a sounding envelope is not reset).
    void noteOn (double newScale) noexcept
    {
        stage = kAttack;
        scale = newScale;
    }

    void noteOff() noexcept
    {
        stage = kRelease;
        releaseLevel = lastOutput;
    }
};

// Envelope settings shared by every voice: steps are per-sample increments of a 0..1 segment.
// Curvature: with curve c > 0 each step is scaled by exp((c + 1) * level) / 4, so segments start
// slowly near 0 and speed up towards 1.
class CADSREnvL
{
public:
    CADSREnvL() = default;
    virtual ~CADSREnvL() = default;

    double attackStep = 0.0;
    double decayStep = 0.0;
    double releaseStep = 0.0;
    double sustain = 1.0;
    double sampleRate = 44100.0;
    bool alternateRelease = false; // filter envelope: releases from the raw level, in double precision
    double curve = 0.0;
    int quickRelease = 0;          // while set the release step is a fixed 1 ms and not overwritten

    static constexpr double kMinMs = 0.1;
    static constexpr double kMaxMs = 60000.0;

    virtual void setSampleRate (double newRate) { sampleRate = newRate; }

    // Per-sample step of a segment lasting `ms` milliseconds: 1 / (rate * clamp(ms, 0.1, 60000) / 1000).
    static double stepFromMs (double ms, double rate) noexcept;

    // Loads all settings from times in ms; the release step is kept while a quick release is marked.
    void setTimes (double attackMs, double decayMs, double sustainLevel, double releaseMs, double curveValue) noexcept;

    // Marks a 1 ms release (monophonic note stealing); cleared with clearQuickRelease at note start.
    void setQuickRelease() noexcept;
    void clearQuickRelease() noexcept { quickRelease = 0; }

    // One envelope sample, 0..1.
    double process (CADSREnvLState& state) const noexcept;
};
