#pragma once

#include "engine/cFilter.h"

// Zero-delay-feedback state-variable filter with damping R = 1 / Q':
//   hp = (x - (R + G) s1 - s2) / (1 + G R + G^2);  bp = G hp + s1;  lp = G bp + s2
//   s1 = bp + G hp;  s2 = lp + G bp
// Analog prototype: LP 1 / (s^2 + R s + 1), BP s / (...), HP s^2 / (...).
class SVFFilter : public cFilter
{
public:
    enum Response : int { kLowPass = 2, kHighPass = 3, kBandPass = 4 };

    static constexpr double kMaxQ = 25.0;

    SVFFilter() { type = kLowPass; update(); }

    double G = 0.0;
    double R = 1.0;
    double Qprime = 0.707;
    double norm = 1.0;
    double s1 = 0.0, s2 = 0.0;

    // Resonance 1..10 to Q' = (Q - 1) * 24.5 / 9 + 0.5 (0.5..25).
    void setQControl (double q) override
    {
        Q = q;
        Qprime = (q - 1.0) * 24.5 / 9.0 + 0.5;
    }

    void reset() noexcept { s1 = s2 = 0.0; }

    // At Q' = 25 the damping is removed entirely (R = 0): the filter rings indefinitely.
    void update() override
    {
        G = prewarpedGain();
        R = Qprime >= kMaxQ ? 0.0 : 1.0 / Qprime;
        norm = 1.0 / (1.0 + G * R + G * G);
    }

    double process (double x) override
    {
        const double hp = (x - (R + G) * s1 - s2) * norm;
        double bp = G * hp + s1;
        if (driveOn)
            bp = std::tanh (bp * drive);
        const double lp = G * bp + s2;
        s1 = bp + G * hp;
        s2 = lp + G * bp;

        switch (type)
        {
            case kHighPass: return hp;
            case kBandPass: return bp;
            default:        return lp;
        }
    }
};
