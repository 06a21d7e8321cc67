// The single-precision ladder lanes' sample loop (MoogFilter::processBlockLanes). Included by
// engine/MoogFilter.cpp once per instruction set, inside a namespace of its own, with kWidth (4 or
// 8 lanes per register) defined there; no include guard on purpose.

typedef float Lanes __attribute__ ((vector_size (4 * kWidth)));

// Lane q of register p is ladder kWidth p + q; lanes past `count` run on zeros. io[i][p] holds
// register p's sample i, in and out.
template <size_t P>
void runLanes (MoogFilter* const* f, int count, Lanes (*io)[P], int n) noexcept
{
    Lanes st[P][4], al[P][4], be[P][4], k[P], alpha0[P], mA[P], mB[P], mC[P], mD[P], mE[P];
    for (size_t p = 0; p < P; ++p)
        for (size_t q = 0; q < (size_t) kWidth; ++q)
        {
            const int c = (int) (kWidth * p + q);
            const MoogFilter& m = *f[c < count ? c : 0];
            for (size_t j = 0; j < 4; ++j)
            {
                st[p][j][q] = c < count ? (float) m.stages[j].state : 0.0f;
                al[p][j][q] = (float) m.stages[j].alpha;
                be[p][j][q] = (float) m.stages[j].beta;
            }
            k[p][q] = (float) m.k;
            alpha0[p][q] = (float) m.alpha0;
            mA[p][q] = (float) m.A;
            mB[p][q] = (float) m.B;
            mC[p][q] = (float) m.C;
            mD[p][q] = (float) m.D;
            mE[p][q] = (float) m.E;
        }

    for (int i = 0; i < n; ++i)
        for (size_t p = 0; p < P; ++p)
        {
            Lanes S = be[p][0] * st[p][0];
            for (size_t j = 1; j < 4; ++j)
                S += be[p][j] * st[p][j];
            const Lanes u = (io[i][p] - k[p] * S) * alpha0[p];

            // MoogFilter::neutralSample, written out here so that it is built for this
            // instruction set.
            Lanes in = u, out = mA[p] * u;
            const Lanes* mix[4] = { &mB[p], &mC[p], &mD[p], &mE[p] };
            for (size_t j = 0; j < 4; ++j)
            {
                const Lanes v = (in - st[p][j]) * al[p][j];
                const Lanes lp = v + st[p][j];
                st[p][j] = lp + v;
                out += *mix[j] * lp;
                in = lp;
            }
            io[i][p] = out;
        }

    for (size_t p = 0; p < P; ++p)
        for (size_t q = 0; q < (size_t) kWidth; ++q)
            if (const int c = (int) (kWidth * p + q); c < count)
                for (size_t j = 0; j < 4; ++j)
                    f[c]->stages[j].state = (double) st[p][j][q];
}

// runLanes for 1 to 4 registers; io holds `registers` registers per sample.
void runRegisters (MoogFilter* const* f, int count, void* io, int registers, int n) noexcept
{
    switch (registers)
    {
        case 1: runLanes<1> (f, count, static_cast<Lanes (*)[1]> (io), n); break;
        case 2: runLanes<2> (f, count, static_cast<Lanes (*)[2]> (io), n); break;
        case 3: runLanes<3> (f, count, static_cast<Lanes (*)[3]> (io), n); break;
        case 4: runLanes<4> (f, count, static_cast<Lanes (*)[4]> (io), n); break;
        default: break;
    }
}
