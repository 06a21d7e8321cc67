#pragma once

#include "engine/OnePoleFilter.h"

#include <array>
#include <cmath>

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
        k = loopGainFor (q);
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

    // process over x[0..n) in place, the coefficients and the stage states held in registers
    // for the run (the same arithmetic, sample by sample).
    void processBlock (double* x, int n) noexcept
    {
        double st[4], al[4], be[4], gain[4], fb[4];
        for (size_t j = 0; j < 4; ++j)
        {
            st[j] = stages[j].state;
            al[j] = stages[j].alpha;
            be[j] = stages[j].beta;
            gain[j] = stages[j].inputGain;
            fb[j] = stages[j].feedbackInput;
        }
        auto stage = [&] (size_t j, double in)
        {
            const double v = (in * gain[j] + fb[j] - st[j]) * al[j];
            const double lp = v + st[j];
            st[j] = lp + v;
            return lp;
        };

        for (int i = 0; i < n; ++i)
        {
            double S = 0.0;
            for (size_t j = 0; j < 4; ++j)
                S += be[j] * st[j];

            double u = (x[i] - k * S) * alpha0;
            if (driveOn)
                u = std::tanh (u * drive);

            const double lp1 = stage (0, u);
            const double lp2 = stage (1, lp1);
            const double lp3 = stage (2, lp2);
            const double lp4 = stage (3, lp3);
            x[i] = A * u + B * lp1 + C * lp2 + D * lp3 + E * lp4;
        }

        for (size_t j = 0; j < 4; ++j)
            stages[j].state = st[j];
    }

    // processBlock for two ladders at once (the two sides of a voice), one per lane of a vector
    // register: each lane does the arithmetic of processBlock for its own ladder (the same values;
    // a zero may come out with the other sign, see below).
    static void processBlockPair (MoogFilter& a, MoogFilter& b, double* x, double* y, int n) noexcept
    {
        Pair st[4], al[4], be[4], gain[4], fb[4];
        for (size_t j = 0; j < 4; ++j)
        {
            st[j] = Pair { a.stages[j].state, b.stages[j].state };
            al[j] = Pair { a.stages[j].alpha, b.stages[j].alpha };
            be[j] = Pair { a.stages[j].beta, b.stages[j].beta };
            gain[j] = Pair { a.stages[j].inputGain, b.stages[j].inputGain };
            fb[j] = Pair { a.stages[j].feedbackInput, b.stages[j].feedbackInput };
        }
        const Pair k { a.k, b.k }, alpha0 { a.alpha0, b.alpha0 };
        const Pair mA { a.A, b.A }, mB { a.B, b.B }, mC { a.C, b.C }, mD { a.D, b.D }, mE { a.E, b.E };

        // Inside the ladder every stage has input gain 1 and no added feedback input, and
        // in * 1 + 0 is in (up to the sign of a zero): the stage loop then leaves both operations
        // out of its sample-to-sample dependency chain, which is what bounds its speed.
        bool neutral = true;
        for (size_t j = 0; j < 4; ++j)
            neutral = neutral && a.stages[j].inputGain == 1.0 && b.stages[j].inputGain == 1.0
                      && a.stages[j].feedbackInput == 0.0 && b.stages[j].feedbackInput == 0.0;
        if (neutral)
            runPair (a, b, x, y, n, st, al, be, k, alpha0, mA, mB, mC, mD, mE,
                     [] (size_t, Pair in) { return in; });
        else
            runPair (a, b, x, y, n, st, al, be, k, alpha0, mA, mB, mC, mD, mE,
                     [&] (size_t j, Pair in) { return in * gain[j] + fb[j]; });

        for (size_t j = 0; j < 4; ++j)
        {
            a.stages[j].state = st[j][0];
            b.stages[j].state = st[j][1];
        }
    }

    // Whether every stage has input gain 1 and no added feedback input (always so inside the
    // ladder): the form processBlockPair and processBlockLanes run fastest.
    bool hasNeutralStages() const noexcept
    {
        for (const auto& s : stages)
            if (s.inputGain != 1.0 || s.feedbackInput != 0.0)
                return false;
        return true;
    }

    // Whether `other` holds the same coefficients and states: fed the same samples, both then give
    // the same output.
    bool sameAs (const MoogFilter& other) const noexcept
    {
        for (size_t j = 0; j < 4; ++j)
        {
            const auto& a = stages[j];
            const auto& b = other.stages[j];
            if (! (a.state == b.state && a.alpha == b.alpha && a.beta == b.beta && a.inputGain == b.inputGain
                   && a.feedbackInput == b.feedbackInput))
                return false;
        }
        return k == other.k && alpha0 == other.alpha0 && A == other.A && B == other.B && C == other.C && D == other.D
               && E == other.E && driveOn == other.driveOn && drive == other.drive;
    }

    // The coefficients update() computes from the settings (the mix follows the type alone).
    struct Design
    {
        double alpha = 1.0, alpha0 = 1.0, k = 0.0;
        std::array<double, 4> beta {};
        bool operator== (const Design& o) const noexcept
        {
            return alpha == o.alpha && alpha0 == o.alpha0 && k == o.k && beta == o.beta;
        }
    };

    // The design for pre-warped gain G and loop gain k (what update() sets).
    static Design designFor (double G, double loopGain) noexcept
    {
        Design d;
        const double a = G / (1.0 + G);
        d.alpha = a;
        d.beta[0] = a * a * a / (1.0 + G);
        d.beta[1] = a * a / (1.0 + G);
        d.beta[2] = a / (1.0 + G);
        d.beta[3] = 1.0 / (1.0 + G);
        const double gamma = a * a * a * a;
        d.alpha0 = 1.0 / (1.0 + loopGain * gamma);
        d.k = loopGain;
        return d;
    }

    // Loop gain of a resonance 1..10 (what setQControl sets).
    static double loopGainFor (double q) noexcept { return (q - 1.0) * 4.0 / 9.0; }

    // The design held, when every stage has the same alpha (always so after update()).
    bool heldDesign (Design& d) const noexcept
    {
        d.alpha = stages[0].alpha;
        d.alpha0 = alpha0;
        d.k = k;
        for (size_t j = 0; j < 4; ++j)
        {
            d.beta[j] = stages[j].beta;
            if (stages[j].alpha != d.alpha)
                return false;
        }
        return true;
    }

    // The two sides of a voice (neutral stages, the same mix) over n samples, sample j on
    // designs[j] and drive[j] (above 1 saturates, through fastmath::tanh): the faster render form
    // of a voice whose filter settings move. x through a, y through b. The ladders' own
    // coefficients are left as they are.
    static void processPairDesigns (MoogFilter& a, MoogFilter& b, double* x, double* y, int n, const Design* designs,
                                    const double* drive) noexcept;

    // processBlock for `count` ladders (at most kMaxLanes, all with neutral stages), ladder c
    // through buffers[c], several per vector register, the registers' sample loops interleaved so
    // that their dependency chains overlap. Without drive the lanes run in single precision, four
    // per register, or eight where the processor has AVX2 (the same arithmetic in every lane;
    // states and coefficients rounded to float for the run: within -100 dB of processBlock even
    // at the self-oscillation edge), four registers at a time; with drive, in double precision,
    // two per register, each lane doing processBlockPair's arithmetic.
    // `allowWide` false keeps to four lanes per register (for comparisons).
    static constexpr int kMaxLanes = 32;
    static void processBlockLanes (MoogFilter* const* ladders, double* const* buffers, int count, int n,
                                   bool allowWide = true) noexcept;

private:
    typedef double Pair __attribute__ ((vector_size (16)));

    static constexpr int kMaxPairLanes = 8;
    static void processPairLanes (MoogFilter* const* ladders, double* const* buffers, int count, int n) noexcept;
    static void processQuadLanes (MoogFilter* const* ladders, double* const* buffers, int count, int n, bool wide) noexcept;

    // One sample through neutral stages on vectors of lanes: stage input u, states st[0..3],
    // alphaOf (j) the stages' alphas; returns the mix A u + B lp1 + C lp2 + D lp3 + E lp4.
    template <typename V, typename Alpha, typename Mix>
    static V neutralSample (V u, V* st, Alpha alphaOf, const Mix& mA, const Mix& mB, const Mix& mC, const Mix& mD,
                            const Mix& mE) noexcept
    {
        auto stage = [&] (size_t j, V input)
        {
            const V v = (input - st[j]) * alphaOf (j);
            const V lp = v + st[j];
            st[j] = lp + v;
            return lp;
        };
        const V lp1 = stage (0, u);
        const V lp2 = stage (1, lp1);
        const V lp3 = stage (2, lp2);
        const V lp4 = stage (3, lp3);
        return mA * u + mB * lp1 + mC * lp2 + mD * lp3 + mE * lp4;
    }

    template <size_t P>
    static void runLanes (MoogFilter* const* ladders, const double* const* in, double* const* out, int n) noexcept;

    template <typename StageInput>
    static void runPair (const MoogFilter& a, const MoogFilter& b, double* x, double* y, int n, Pair* st,
                         const Pair* al, const Pair* be, Pair k, Pair alpha0, Pair mA, Pair mB, Pair mC, Pair mD,
                         Pair mE, StageInput stageInput) noexcept
    {
        auto stage = [&] (size_t j, Pair in)
        {
            const Pair v = (stageInput (j, in) - st[j]) * al[j];
            const Pair lp = v + st[j];
            st[j] = lp + v;
            return lp;
        };

        for (int i = 0; i < n; ++i)
        {
            Pair S { 0.0, 0.0 };
            for (size_t j = 0; j < 4; ++j)
                S += be[j] * st[j];

            Pair u = (Pair { x[i], y[i] } - k * S) * alpha0;
            if (a.driveOn)
                u[0] = std::tanh (u[0] * a.drive);
            if (b.driveOn)
                u[1] = std::tanh (u[1] * b.drive);

            const Pair lp1 = stage (0, u);
            const Pair lp2 = stage (1, lp1);
            const Pair lp3 = stage (2, lp2);
            const Pair lp4 = stage (3, lp3);
            const Pair out = mA * u + mB * lp1 + mC * lp2 + mD * lp3 + mE * lp4;
            x[i] = out[0];
            y[i] = out[1];
        }
    }

    void updateMix() noexcept;
};
