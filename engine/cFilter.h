#pragma once

#include <algorithm>
#include <cmath>

// Base of the voice filter designs. Cutoff in Hz, pitch offset in semitones; the drive flag is on
// when the drive amount is above 1.
class cFilter
{
public:
    static constexpr double kMinCutoff = 20.0;
    static constexpr double kMaxCutoff = 18000.0;

    virtual ~cFilter() = default;

    double sampleRate = 44100.0;
    double cutoff = 10000.0;
    double Q = 0.707;
    bool driveOn = false;
    double drive = 1.0;
    int type = 0;
    double pitchOffset = 0.0;

    virtual void setSampleRate (double newRate) { sampleRate = newRate; }
    virtual void setQControl (double q) = 0;
    virtual double process (double x) = 0;
    virtual void updateQControl() { setQControl (Q); }
    virtual void setCutoff (double hz) { cutoff = hz; }
    virtual void update() = 0;

    void setDrive (double amount) noexcept
    {
        drive = amount;
        driveOn = amount > 1.0;
    }

    // f = clamp(cutoff * 2^(pitchOffset / 12), 20, 18000) Hz.
    double effectiveCutoff() const noexcept
    {
        // Without an offset the factor is exactly 1 (2^0): no need to ask pow every update.
        const double factor = pitchOffset == 0.0 ? 1.0 : std::pow (2.0, pitchOffset / 12.0);
        return std::clamp (cutoff * factor, kMinCutoff, kMaxCutoff);
    }

    // Pre-warped integrator gain G = tan(pi f / sampleRate).
    double prewarpedGain() const noexcept { return std::tan (M_PI * effectiveCutoff() / sampleRate); }
};
