#include "engine/MoogFilter.h"

#include <algorithm>
#include <optional>

void MoogFilter::setSampleRate (double newRate)
{
    cFilter::setSampleRate (newRate);
    for (auto& s : stages)
        s.setSampleRate (newRate);
}

void MoogFilter::update()
{
    const double G = prewarpedGain();
    const double a = G / (1.0 + G);

    for (auto& s : stages)
        s.alpha = a;

    stages[0].beta = a * a * a / (1.0 + G);
    stages[1].beta = a * a / (1.0 + G);
    stages[2].beta = a / (1.0 + G);
    stages[3].beta = 1.0 / (1.0 + G);

    const double gamma = a * a * a * a;
    alpha0 = 1.0 / (1.0 + k * gamma);
    updateMix();
}

void MoogFilter::updateMix() noexcept
{
    struct Mix { double a, b, c, d, e; };
    Mix m { 0.0, 0.0, 0.0, 0.0, 1.0 };

    switch (type)
    {
        case kLowPass2:  m = { 0.0, 0.0, 1.0, 0.0, 0.0 }; break;
        case kHighPass2: m = { 1.0, -2.0, 1.0, 0.0, 0.0 }; break;
        case kBandPass2: m = { 0.0, 2.0, -2.0, 0.0, 0.0 }; break;
        case kLowPass4:  m = { 0.0, 0.0, 0.0, 0.0, 1.0 }; break;
        case kHighPass4: m = { 1.0, -4.0, 6.0, -4.0, 1.0 }; break;
        case kBandPass4: m = { 0.0, 0.0, 4.0, -8.0, 4.0 }; break;
        default: return; // unknown responses keep the last mix
    }

    A = m.a; B = m.b; C = m.c; D = m.d; E = m.e;
}

template <size_t P>
void MoogFilter::runLanes (MoogFilter* const* f, const double* const* in, double* const* out, int n) noexcept
{
    // Lane 2p is ladder 2p, lane 2p + 1 ladder 2p + 1, in register p.
    Pair st[P][4], al[P][4], be[P][4], k[P], alpha0[P], mA[P], mB[P], mC[P], mD[P], mE[P];
    bool anyDrive = false;
    for (size_t p = 0; p < P; ++p)
    {
        const MoogFilter& a = *f[2 * p];
        const MoogFilter& b = *f[2 * p + 1];
        for (size_t j = 0; j < 4; ++j)
        {
            st[p][j] = Pair { a.stages[j].state, b.stages[j].state };
            al[p][j] = Pair { a.stages[j].alpha, b.stages[j].alpha };
            be[p][j] = Pair { a.stages[j].beta, b.stages[j].beta };
        }
        k[p] = Pair { a.k, b.k };
        alpha0[p] = Pair { a.alpha0, b.alpha0 };
        mA[p] = Pair { a.A, b.A };
        mB[p] = Pair { a.B, b.B };
        mC[p] = Pair { a.C, b.C };
        mD[p] = Pair { a.D, b.D };
        mE[p] = Pair { a.E, b.E };
        anyDrive = anyDrive || a.driveOn || b.driveOn;
    }

    auto run = [&] (auto saturate)
    {
        for (int i = 0; i < n; ++i)
        {
            for (size_t p = 0; p < P; ++p)
            {
                Pair S { 0.0, 0.0 };
                for (size_t j = 0; j < 4; ++j)
                    S += be[p][j] * st[p][j];

                Pair u = (Pair { in[2 * p][i], in[2 * p + 1][i] } - k[p] * S) * alpha0[p];
                saturate (p, u);

                auto stage = [&] (size_t j, Pair input)
                {
                    const Pair v = (input - st[p][j]) * al[p][j];
                    const Pair lp = v + st[p][j];
                    st[p][j] = lp + v;
                    return lp;
                };
                const Pair lp1 = stage (0, u);
                const Pair lp2 = stage (1, lp1);
                const Pair lp3 = stage (2, lp2);
                const Pair lp4 = stage (3, lp3);
                const Pair y = mA[p] * u + mB[p] * lp1 + mC[p] * lp2 + mD[p] * lp3 + mE[p] * lp4;
                out[2 * p][i] = y[0];
                out[2 * p + 1][i] = y[1];
            }
        }
    };

    if (anyDrive)
        run ([f] (size_t p, Pair& u)
        {
            if (f[2 * p]->driveOn)
                u[0] = std::tanh (u[0] * f[2 * p]->drive);
            if (f[2 * p + 1]->driveOn)
                u[1] = std::tanh (u[1] * f[2 * p + 1]->drive);
        });
    else
        run ([] (size_t, Pair&) {});

    for (size_t p = 0; p < P; ++p)
        for (size_t j = 0; j < 4; ++j)
        {
            f[2 * p]->stages[j].state = st[p][j][0];
            f[2 * p + 1]->stages[j].state = st[p][j][1];
        }
}

void MoogFilter::processBlockLanes (MoogFilter* const* ladders, double* const* buffers, int count, int n) noexcept
{
    count = std::min (count, kMaxLanes);
    MoogFilter* f[kMaxLanes];
    const double* in[kMaxLanes];
    double* out[kMaxLanes];
    for (int c = 0; c < count; ++c)
    {
        f[c] = ladders[c];
        in[c] = out[c] = buffers[c];
    }

    // An odd ladder out shares its register with a copy of itself, which reads the same input
    // and writes into a scratch buffer; the copy's state is thrown away.
    constexpr int kSlice = 256;
    std::optional<MoogFilter> spare;
    double scratch[kSlice];
    if (count % 2 == 1)
    {
        spare.emplace (*ladders[count - 1]);
        f[count] = &*spare;
        out[count] = scratch;
    }

    for (int done = 0; done < n; done += kSlice)
    {
        const int m = std::min (kSlice, n - done);
        const double* sliceIn[kMaxLanes];
        double* sliceOut[kMaxLanes];
        for (int c = 0; c < count; ++c)
        {
            sliceIn[c] = in[c] + done;
            sliceOut[c] = out[c] + done;
        }
        if (count % 2 == 1)
        {
            sliceIn[count] = in[count - 1] + done;
            sliceOut[count] = scratch;
        }

        switch ((count + 1) / 2)
        {
            case 1: runLanes<1> (f, sliceIn, sliceOut, m); break;
            case 2: runLanes<2> (f, sliceIn, sliceOut, m); break;
            case 3: runLanes<3> (f, sliceIn, sliceOut, m); break;
            case 4: runLanes<4> (f, sliceIn, sliceOut, m); break;
            default: break;
        }
    }
}
