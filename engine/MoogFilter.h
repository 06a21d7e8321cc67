#pragma once

#include "engine/OnePoleFilter.h"

#include <array>

// Four-stage zero-delay-feedback ladder. The output mixes the stage input u and the four stage
// outputs: y = A u + B LP1 + C LP2 + D LP3 + E LP4, u = (x - k S) / (1 + k G'^4), where S is
// the stages' state contribution to LP4 and G' = G / (1 + G).
class MoogFilter : public cFilter
{
public:
    // Responses: 2 LP 2-pole, 3 HP 2-pole, 4 BP 2-pole, 6 LP 4-pole, 7 HP 4-pole, 8 BP 4-pole.
    enum Response : int { kLowPass2 = 2, kHighPass2 = 3, kBandPass2 = 4, kLowPass4 = 6, kHighPass4 = 7, kBandPass4 = 8 };

    MoogFilter() { type = kLowPass4; update(); }

    std::array<OnePoleFilter, 4> stages;
    double k = 0.0;
    double alpha0 = 1.0;
    double A = 0.0, B = 0.0, C = 0.0, D = 0.0, E = 1.0;

    void setSampleRate (double newRate) override;

    // Resonance 1..10 to loop gain k = (Q - 1) * 4 / 9 (0..4; 4 is the self-oscillation edge).
    void setQControl (double q) override
    {
        Q = q;
        k = (q - 1.0) * 4.0 / 9.0;
    }

    void setType (int response) { type = response; updateMix(); }

    void update() override;

    double process (double x) override
    {
        double S = 0.0;
        for (const auto& s : stages)
            S += s.feedbackOutput();

        double u = (x - k * S) * alpha0;
        if (driveOn)
            u = std::tanh (u * drive);

        const double lp1 = stages[0].processLowPass (u);
        const double lp2 = stages[1].processLowPass (lp1);
        const double lp3 = stages[2].processLowPass (lp2);
        const double lp4 = stages[3].processLowPass (lp3);
        return A * u + B * lp1 + C * lp2 + D * lp3 + E * lp4;
    }

private:
    void updateMix() noexcept;
};
