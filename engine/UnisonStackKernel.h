// The body of UnisonStack's kernel. UnisonStack.cpp includes it once for each instruction set it
// builds the kernel for, each time inside its own namespace: hence no include guard.
// Expects UnisonStack's declarations in scope.

typedef double KernelD4 __attribute__ ((vector_size (32)));
typedef float KernelF4 __attribute__ ((vector_size (16)));
typedef int KernelI4 __attribute__ ((vector_size (16)));
typedef long long KernelM4 __attribute__ ((vector_size (32)));

static inline int clampedCount (const Voices& voices) noexcept
{
    return voices.count < 0 ? 0 : (voices.count > kMaxVoices ? kMaxVoices : voices.count);
}

// One wrap each way, as every phase gets; a phase still outside is folded (the voice's
// TableRead::wrapPhase).
static inline double scalarFold (double p) noexcept
{
    p = p >= 1.0 ? p - 1.0 : p;
    p = p <= 0.0 ? p + 1.0 : p;
    if (p > 1.0 || p <= 0.0)
    {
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
    return p;
}

// Voice after voice: the form for phases still outside (0, 1] after one wrap (a huge FM offset).
static Sums scalarKernel (const Voices& voices, const Step& step) noexcept
{
    const int n = clampedCount (voices);
    double even = 0.0, odd = 0.0;
    for (int k = 0; k < n; ++k)
    {
        const double ph = scalarFold ((double) voices.phases[k] + step.increment * (1.0 + voices.ratioMinusOne[k] * step.detune));
        voices.phases[k] = (float) ph;
        if (step.addOffset)
            voices.phases[k] += step.offset;
        if (step.table == nullptr)
            continue;

        double u = (double) voices.phases[k];
        if (step.index == Index::kClamped)
            u = u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
        u *= kTableLength;
        if (step.index == Index::kCapped)
            u = (double) kTableLength < u ? (double) kTableLength : u;
        ((k & 1) == 0 ? even : odd) += step.table[(int) u & (kTableLength - 1)];
    }
    return { even * step.scale, odd * step.scale };
}

// Four voices per register, in one pass. A phase still outside (0, 1] after one wrap sends the
// whole sample back to scalarKernel, from the phases as they were.
template <Index mode, bool addOffset, bool read>
static Sums runKernel (const Voices& voices, const Step& step) noexcept
{
    using D4 = KernelD4;
    using F4 = KernelF4;
    using I4 = KernelI4;
    using M4 = KernelM4;

    const int n = clampedCount (voices);
    const int registers = (n + 3) / 4;
    const D4 zero {}, one = zero + 1.0, length = zero + (double) kTableLength;
    const D4 increment = zero + step.increment, detune = zero + step.detune;
    const F4 offset = F4 {} + step.offset;
    const M4 lane64 { 0, 1, 2, 3 };
    const I4 lane32 { 0, 1, 2, 3 };
    float* const phases = voices.phases;
    const double* const table = step.table;

    F4 before[kMaxVoices / 4];
    M4 outside {};
    D4 sum {};
    for (int r = 0; r < registers; ++r)
    {
        F4 old;
        D4 ratioMinusOne;
        __builtin_memcpy (&old, phases + 4 * r, sizeof (old));
        __builtin_memcpy (&ratioMinusOne, voices.ratioMinusOne + 4 * r, sizeof (ratioMinusOne));
        before[r] = old;

        // The voice's per-sample arithmetic: phase + increment * (1 + (ratio - 1) * detune).
        D4 ph = __builtin_convertvector (old, D4) + increment * (one + ratioMinusOne * detune);
        ph = ph >= one ? ph - one : ph;
        ph = ph <= zero ? ph + one : ph;
        outside |= (ph > one) | (ph <= zero); // lanes past the count are never stored: harmless

        F4 stored = __builtin_convertvector (ph, F4);
        if constexpr (addOffset)
            stored += offset;
        stored = (lane32 + 4 * r) < n ? stored : old;
        __builtin_memcpy (phases + 4 * r, &stored, sizeof (stored));

        if constexpr (read)
        {
            D4 p = __builtin_convertvector (stored, D4);
            if constexpr (mode == Index::kClamped)
                p = p < zero ? zero : (p > one ? one : p);
            D4 u = p * length;
            if constexpr (mode == Index::kCapped)
                u = length < u ? length : u;
            const I4 index = __builtin_convertvector (u, I4) & (kTableLength - 1);
            const D4 v { table[index[0]], table[index[1]], table[index[2]], table[index[3]] };
            sum += (lane64 + 4 * r) < n ? v : zero;
        }
    }

    if (__builtin_expect ((outside[0] | outside[1] | outside[2] | outside[3]) != 0, 0))
    {
        __builtin_memcpy (phases, before, sizeof (F4) * (unsigned long) registers);
        return scalarKernel (voices, step);
    }

    // Lanes 0 and 2 hold even-numbered voices, 1 and 3 odd ones.
    if constexpr (read)
        return { (sum[0] + sum[2]) * step.scale, (sum[1] + sum[3]) * step.scale };
    return {};
}

template <bool addOffset>
static Sums pickRead (const Voices& voices, const Step& step) noexcept
{
    if (step.table == nullptr)
        return runKernel<Index::kPlain, addOffset, false> (voices, step);
    switch (step.index)
    {
        case Index::kPlain: return runKernel<Index::kPlain, addOffset, true> (voices, step);
        case Index::kCapped: return runKernel<Index::kCapped, addOffset, true> (voices, step);
        case Index::kClamped:
        default: return runKernel<Index::kClamped, addOffset, true> (voices, step);
    }
}

static Sums kernel (const Voices& voices, const Step& step) noexcept
{
    return step.addOffset ? pickRead<true> (voices, step) : pickRead<false> (voices, step);
}
