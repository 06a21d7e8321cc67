// The single-precision ladder lanes (MoogFilter::processBlockLanes without drive). Included by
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

typedef float LaneQuad __attribute__ ((vector_size (16)));
typedef double LaneDouble4 __attribute__ ((vector_size (32)));

// Rows of four lanes from four lanes of four samples, and back (a 4 x 4 transpose).
inline void transpose4 (LaneQuad& a, LaneQuad& b, LaneQuad& c, LaneQuad& d) noexcept
{
    const LaneQuad t0 = __builtin_shufflevector (a, b, 0, 4, 1, 5), t1 = __builtin_shufflevector (c, d, 0, 4, 1, 5);
    const LaneQuad t2 = __builtin_shufflevector (a, b, 2, 6, 3, 7), t3 = __builtin_shufflevector (c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector (t0, t1, 0, 1, 4, 5);
    b = __builtin_shufflevector (t0, t1, 2, 3, 6, 7);
    c = __builtin_shufflevector (t2, t3, 0, 1, 4, 5);
    d = __builtin_shufflevector (t2, t3, 2, 3, 6, 7);
}

// MoogFilter::processBlockLanes without drive, for up to 4 kWidth ladders: the samples of a slice
// go into the lanes, one row of registers per sample, and back after the run, four samples of
// four lanes at a time. Lanes past `count` read zeros and write into a scratch row.
void process (MoogFilter* const* ladders, double* const* buffers, int count, int n) noexcept
{
    constexpr int kSlice = 64;
    alignas (32) LaneQuad io[kSlice * 4 * kWidth / 4];
    // Registers of four lanes per sample, whole registers of kWidth lanes.
    const int registers = (count + kWidth - 1) / kWidth * (kWidth / 4);
    double zeros[kSlice] {}, scratch[kSlice];
    for (int done = 0; done < n; done += kSlice)
    {
        const int m = std::min (kSlice, n - done);
        const int whole = m & ~3;
        for (int p = 0; p < registers; ++p)
        {
            const double* in[4];
            for (int q = 0; q < 4; ++q)
                in[q] = 4 * p + q < count ? buffers[4 * p + q] + done : zeros;
            int i = 0;
            for (; i < whole; i += 4)
            {
                LaneQuad r[4];
                for (int q = 0; q < 4; ++q)
                {
                    LaneDouble4 d;
                    std::memcpy (&d, in[q] + i, sizeof (d));
                    r[q] = __builtin_convertvector (d, LaneQuad);
                }
                transpose4 (r[0], r[1], r[2], r[3]);
                for (int k = 0; k < 4; ++k)
                    io[(i + k) * registers + p] = r[k];
            }
            for (; i < m; ++i)
                io[i * registers + p] = LaneQuad { (float) in[0][i], (float) in[1][i], (float) in[2][i], (float) in[3][i] };
        }

        runRegisters (ladders, count, io, registers * 4 / kWidth, m);

        for (int p = 0; p < registers; ++p)
        {
            double* out[4];
            for (int q = 0; q < 4; ++q)
                out[q] = 4 * p + q < count ? buffers[4 * p + q] + done : scratch;
            int i = 0;
            for (; i < whole; i += 4)
            {
                LaneQuad r[4];
                for (int k = 0; k < 4; ++k)
                    r[k] = io[(i + k) * registers + p];
                transpose4 (r[0], r[1], r[2], r[3]);
                for (int q = 0; q < 4; ++q)
                {
                    const LaneDouble4 d = __builtin_convertvector (r[q], LaneDouble4);
                    std::memcpy (out[q] + i, &d, sizeof (d));
                }
            }
            for (; i < m; ++i)
            {
                const LaneQuad y = io[i * registers + p];
                out[0][i] = (double) y[0];
                out[1][i] = (double) y[1];
                out[2][i] = (double) y[2];
                out[3][i] = (double) y[3];
            }
        }
    }
}
