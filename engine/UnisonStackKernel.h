// The body of UnisonStack's kernel. UnisonStack.cpp includes it once for each instruction set it
// builds the kernel for, each time inside its own namespace: hence no include guard.
// Expects UnisonStack's declarations in scope.

typedef double KernelD4 __attribute__ ((vector_size (32)));
typedef float KernelF4 __attribute__ ((vector_size (16)));
typedef int KernelI4 __attribute__ ((vector_size (16)));
typedef long long KernelM4 __attribute__ ((vector_size (32)));

template <Index mode>
static inline Sums runKernel (const Voices& voices, const Step& step) noexcept
{
    using D4 = KernelD4;
    using F4 = KernelF4;
    using I4 = KernelI4;
    using M4 = KernelM4;

    const int n = voices.count < 0 ? 0 : (voices.count > kMaxVoices ? kMaxVoices : voices.count);
    const int registers = (n + 3) / 4;
    const D4 zero {}, one = zero + 1.0;
    const D4 increment = zero + step.increment, detune = zero + step.detune;
    const M4 lane64 { 0, 1, 2, 3 };
    const I4 lane32 { 0, 1, 2, 3 };

    // Advance, as the voice's per-sample arithmetic does: phase + increment * (1 + (ratio - 1) * detune).
    D4 next[kMaxVoices / 4];
    M4 outside {};
    for (int r = 0; r < registers; ++r)
    {
        F4 stored;
        D4 ratioMinusOne;
        __builtin_memcpy (&stored, voices.phases + 4 * r, sizeof (stored));
        __builtin_memcpy (&ratioMinusOne, voices.ratioMinusOne + 4 * r, sizeof (ratioMinusOne));
        D4 ph = __builtin_convertvector (stored, D4) + increment * (one + ratioMinusOne * detune);
        ph = ph >= one ? ph - one : ph;
        ph = ph <= zero ? ph + one : ph;
        const M4 live = (lane64 + 4 * r) < n;
        outside |= ((ph > one) | (ph <= zero)) & live;
        next[r] = ph;
    }

    // Still outside (0, 1] after one wrap (a huge FM offset): fold properly, lane by lane.
    if (outside[0] | outside[1] | outside[2] | outside[3])
    {
        double lanes[kMaxVoices];
        __builtin_memcpy (lanes, next, sizeof (D4) * (unsigned long) registers);
        for (int k = 0; k < n; ++k)
        {
            double& p = lanes[k];
            if (p >= 1.0)
                p -= 1.0;
            if (p <= 0.0)
                p += 1.0;
            if (p > 1.0 || p <= 0.0)
            {
                p -= __builtin_floor (p);
                if (p <= 0.0)
                    p += 1.0;
            }
        }
        __builtin_memcpy (next, lanes, sizeof (D4) * (unsigned long) registers);
    }

    // Store in single precision (plus the offset), then read at the stored phase.
    const F4 offset = F4 {} + step.offset;
    const D4 length = zero + (double) kTableLength, amplitude = zero + step.amplitude;
    D4 sum {};
    for (int r = 0; r < registers; ++r)
    {
        F4 stored = __builtin_convertvector (next[r], F4);
        if (step.addOffset)
            stored += offset;
        F4 old;
        __builtin_memcpy (&old, voices.phases + 4 * r, sizeof (old));
        stored = (lane32 + 4 * r) < n ? stored : old;
        __builtin_memcpy (voices.phases + 4 * r, &stored, sizeof (stored));

        if (step.table == nullptr)
            continue;

        D4 p = __builtin_convertvector (stored, D4);
        if constexpr (mode == Index::kClamped)
            p = p < zero ? zero : (p > one ? one : p);
        D4 u = p * length;
        if constexpr (mode == Index::kCapped)
            u = length < u ? length : u;
        const I4 index = __builtin_convertvector (u, I4) & (kTableLength - 1);

        const double* t = step.table;
        D4 v { t[index[0]], t[index[1]], t[index[2]], t[index[3]] };
        v = v * amplitude;
        if (step.amplitudeTwice)
            v = v * 0.8 * amplitude;
        sum += (lane64 + 4 * r) < n ? v : zero;
    }

    // Lanes 0 and 2 hold even-numbered voices, 1 and 3 odd ones.
    return { sum[0] + sum[2], sum[1] + sum[3] };
}

static Sums kernel (const Voices& voices, const Step& step) noexcept
{
    switch (step.index)
    {
        case Index::kPlain: return runKernel<Index::kPlain> (voices, step);
        case Index::kCapped: return runKernel<Index::kCapped> (voices, step);
        case Index::kClamped:
        default: return runKernel<Index::kClamped> (voices, step);
    }
}
