#pragma once

#include "engine/Biquad.h"
#include "effects/InlineIIRFilter.h"

// Waveshaper for one channel: shaping by mode, then a tone high-pass and low-pass, then the
// output gain `amount`. The tone and punch filters are designed for 44.1 kHz whatever the
// device rate.
class Distortion
{
public:
    enum Mode : int { kOverdrive = 0, kDecimate, kHardClip, kSoftClip, kPunch };
    static constexpr float kDesignRate = 44100.0f;
    static constexpr double kPunchHz = 80.0;

    int mode = kPunch;        // other values apply no shaping
    float drive = 0.0f;       // 0..1
    float decimatePhase = 0.0f;
    float sampleRate = kDesignRate;
    float amount = 0.0f;      // output gain
    InlineIIRFilter toneLowPass, toneHighPass;
    Biquad punchFilter;

    Distortion();

    // tone in [-1, 1]: negative lowers the low-pass from 18 kHz to 20 Hz, positive raises the
    // high-pass from 20 Hz to 18 kHz along a tenth-power curve; 0 leaves both at their ends.
    void setTone (float tone);

    // Stage 1 alone: the waveshaper of the current mode.
    double shape (double x) noexcept;

    // One sample through shaping, tone filters and amount.
    double process (double x) noexcept;
};
