#pragma once

#include "engine/cFilter.h"

// Zero-delay-feedback one-pole (trapezoidal integrator):
//   v = (x - s) * alpha;  lp = v + s;  s = lp + v;  hp = x - lp
// The input gain and the additive feedback input are neutral (1 and 0) inside the ladder.
class OnePoleFilter : public cFilter
{
public:
    enum Response : int { kLowPass = 0, kHighPass = 1 };

    double alpha = 1.0;
    double beta = 0.0;        // weight of this stage's state in a ladder's feedback sum
    double inputGain = 1.0;
    double feedbackInput = 0.0;
    double state = 0.0;

    OnePoleFilter() { type = kLowPass; }

    void setQControl (double q) override { Q = q; }

    void reset() noexcept { state = 0.0; }

    // alpha = G / (1 + G).
    void update() override
    {
        const double G = prewarpedGain();
        alpha = G / (1.0 + G);
    }

    double processLowPass (double x) noexcept
    {
        const double v = (x * inputGain + feedbackInput - state) * alpha;
        const double lp = v + state;
        state = lp + v;
        return lp;
    }

    double process (double x) override
    {
        const double lp = processLowPass (x);
        return type == kHighPass ? x - lp : lp;
    }

    // This stage's share of the ladder's feedback: beta * state.
    double feedbackOutput() const noexcept { return beta * state; }
};
