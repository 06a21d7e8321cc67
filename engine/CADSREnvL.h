#pragma once

#include <algorithm>
#include <cmath>

// Running state of one envelope: one per voice and envelope, plus the processor's own set.
struct CADSREnvLState
{
    enum Stage : int { kIdle = 0, kAttack = 1, kDecay = 2, kSustain = 3, kRelease = 4 };

    double level = 0.0;        // attack level, decay counter, or release level while releasing
    int stage = kIdle;
    double scale = 1.0;        // velocity for the amplitude and filter envelopes, 1 otherwise
    double lastOutput = 0.0;   // last unscaled output, where a release starts from
    double releaseLevel = 0.0;
    // An attack restarted from a sounding output (above 0): the attack's level then runs 0..1
    // over the attack time and the output moves from here to 1 along a smooth step, without a
    // corner at either end.
    double attackFrom = 0.0;

    // Restarts the attack from wherever the level is (a sounding envelope is not reset).
    void noteOn (double newScale) noexcept
    {
        stage = kAttack;
        scale = newScale;
        attackFrom = 0.0;
    }

    // Restarts the attack from silence (a note on a voice whose last note has gone, or fades
    // out apart).
    void noteOnFromSilence (double newScale) noexcept
    {
        level = lastOutput = releaseLevel = 0.0;
        noteOn (newScale);
    }

    // Restarts the attack from the output the envelope gives now, so that a retriggered note
    // neither dips nor jumps: over the attack time the output climbs from there to the top (the
    // new scale taken into account).
    void noteOnFromOutput (double newScale) noexcept
    {
        const double heard = std::clamp (lastOutput * scale, 0.0, 1.0);
        const double from = newScale > 0.0 ? std::min (heard / newScale, 1.0) : 0.0;
        noteOn (newScale);
        level = 0.0;
        attackFrom = from;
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

    // One envelope sample, 0..1. Inline: every voice runs six of them per sample.
    double process (CADSREnvLState& state) const noexcept;

    // n samples of process (state), each times `amount`, into out: the same values, with the
    // state in registers over the run and the attack, decay and sustain stepped in loops of
    // their own.
    void processRun (CADSREnvLState& state, double* out, int n, double amount) const noexcept;

private:
    // One attack or decay sample by a step already taken from the curve: the level stepped, the
    // next stage entered at the segment's end; the output before scaling.
    double attackBy (CADSREnvLState& s, double step) const noexcept;
    double decayBy (CADSREnvLState& s, double step) const noexcept;
    // The output kept (a release starts from it), scaled in single precision and clamped.
    static double finish (CADSREnvLState& s, double output) noexcept;
};

inline double CADSREnvL::attackBy (CADSREnvLState& s, double step) const noexcept
{
    s.level = (double) (float) (s.level + step);
    if (attackStep == 0.0 || s.level > 0.999)
    {
        s.stage = CADSREnvLState::kDecay;
        s.level = 1.0;
        s.attackFrom = 0.0;
    }
    if (s.attackFrom > 0.0)
    {
        const double u = s.level;
        return s.attackFrom + (1.0 - s.attackFrom) * u * u * (3.0 - 2.0 * u);
    }
    return s.level;
}

inline double CADSREnvL::decayBy (CADSREnvLState& s, double step) const noexcept
{
    const double e = (double) (float) (s.level - step);
    s.level = e;
    if (e < 1.0e-6)
    {
        s.stage = CADSREnvLState::kSustain;
        s.level = 0.0;
        return sustain;
    }
    return sustain + (1.0 - sustain) * e;
}

inline double CADSREnvL::finish (CADSREnvLState& s, double output) noexcept
{
    s.lastOutput = output;
    const double scaled = (double) (float) (output * s.scale);
    return std::clamp (scaled, 0.0, 1.0);
}

inline double CADSREnvL::process (CADSREnvLState& s) const noexcept
{
    // The curve term is formed in single precision, and so are the attack level, the decay
    // counter and the normal release level after each step: the stored sounds were tuned so.
    const bool curved = curve > 0.0;
    const double k = (double) ((float) curve + 1.0f);
    auto stepAt = [&] (double x, double step) { return curved ? std::exp (k * x) * 0.25 * step : step; };

    double output = 0.0;

    switch (s.stage)
    {
        case CADSREnvLState::kAttack:
            output = attackBy (s, stepAt (s.level, attackStep));
            break;

        case CADSREnvLState::kDecay:
            output = decayBy (s, stepAt (s.level, decayStep));
            break;

        case CADSREnvLState::kSustain:
            output = sustain;
            break;

        case CADSREnvLState::kRelease:
        {
            double r;
            if (alternateRelease)
            {
                // From the raw level: 0 during sustain, so the envelope closes at once there.
                r = s.level - std::exp (2.0 * s.level) * 0.25 * releaseStep;
            }
            else
            {
                r = (double) (float) (s.releaseLevel - stepAt (s.releaseLevel, releaseStep));
                s.releaseLevel = r;
            }
            output = r;
            s.level = r;
            if (r < 1.0e-6 || releaseStep == 0.0)
            {
                s.stage = CADSREnvLState::kIdle;
                s.level = 0.0;
            }
            break;
        }

        case CADSREnvLState::kIdle:
        default:
            output = s.level;
            break;
    }

    return finish (s, output);
}

inline void CADSREnvL::processRun (CADSREnvLState& state, double* out, int n, double amount) const noexcept
{
    CADSREnvLState s = state;
    int j = 0;
    if (curve > 0.0)
    {
        for (; j < n; ++j)
            out[j] = process (s) * amount;
        state = s;
        return;
    }
    while (j < n)
    {
        switch (s.stage)
        {
            case CADSREnvLState::kAttack:
                for (; j < n && s.stage == CADSREnvLState::kAttack; ++j)
                    out[j] = finish (s, attackBy (s, attackStep)) * amount;
                break;

            case CADSREnvLState::kDecay:
                for (; j < n && s.stage == CADSREnvLState::kDecay; ++j)
                    out[j] = finish (s, decayBy (s, decayStep)) * amount;
                break;

            case CADSREnvLState::kSustain:
            {
                const double held = finish (s, sustain) * amount;
                for (; j < n; ++j)
                    out[j] = held;
                break;
            }

            default:
                out[j++] = process (s) * amount;
                break;
        }
    }
    state = s;
}
