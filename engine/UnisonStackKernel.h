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

// Four table values at masked indices: one gather in the gathering build, lane by lane otherwise.
// (Written to a reference: a 32-byte vector returned by value warns of the ABI in the baseline build.)
static inline void readFour (const double* table, const KernelI4& index, KernelD4& v) noexcept
{
#if defined(QUENRITH_UNISON_KERNEL_GATHER)
    v = (KernelD4) _mm256_i32gather_pd (table, (__m128i) index, 8);
#else
    v = KernelD4 { table[index[0]], table[index[1]], table[index[2]], table[index[3]] };
#endif
}

// Positions far outside or not a number to 0, as readAt takes them (any vector of doubles; in
// place, as a 32-byte vector returned by value warns of the ABI in the baseline build).
template <typename D>
static inline void makeSafe (D& u) noexcept
{
    const D zero {};
    using M = decltype (u > u);
    u = (D) ((M) ((u > zero - kFarPosition) & (u < zero + kFarPosition)) & (M) u);
}

// readAt for four positions, already clamped or capped by the index rule and made safe. With
// `outside` a position may be negative (an FM offset added) and is floored; otherwise it is in
// [0, N], where truncation is the floor.
template <bool outside>
static inline void readFourBetween (const double* table, const KernelD4& u, KernelD4& v) noexcept
{
    const KernelD4 zero {};
    KernelI4 i = __builtin_convertvector (u, KernelI4);
    KernelD4 floor = __builtin_convertvector (i, KernelD4);
    if constexpr (outside)
    {
        floor -= (KernelD4) ((KernelM4) (floor > u) & (KernelM4) (zero + 1.0));
        i = __builtin_convertvector (floor, KernelI4);
    }
    KernelD4 a, b;
    readFour (table, i & (kTableLength - 1), a);
    readFour (table, (i + 1) & (kTableLength - 1), b);
    v = a + (b - a) * (u - floor);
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

        ((k & 1) == 0 ? even : odd) += readAt (step.table, step.index, (double) voices.phases[k]);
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
                p = p > zero ? (p > one ? one : p) : zero; // not a number: 0, as readAt
            D4 u = p * length;
            if constexpr (mode == Index::kCapped)
                u = length < u ? length : u;
            if constexpr (addOffset && mode != Index::kClamped)
                makeSafe (u);
            D4 v;
            readFourBetween<addOffset && mode != Index::kClamped> (table, u, v);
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

// Sample s of a run, as the per-sample kernel takes it.
static inline Step stepOf (const Run& run, int s) noexcept
{
    Step step;
    step.increment = run.increment[s];
    step.detune = run.detune[s];
    step.addOffset = run.offset != nullptr;
    step.offset = run.offset != nullptr ? run.offset[s] : 0.0f;
    step.table = run.table != nullptr ? run.table[s] : nullptr;
    step.index = run.index;
    step.scale = run.scale != nullptr ? run.scale[s] : 1.0;
    return step;
}

// The lanes the run form works in, per instruction set: a group of kWidth voices in one vector of
// doubles (all four in one register with AVX2, two with SSE2, whose 128-bit registers the compiler
// cannot otherwise use well for the four-lane types). The lane-by-lane arithmetic is the per-sample
// kernel's, only grouped differently, so every lane gets the same results: conversions are exact or
// rounded the same way, max (a, b) is a > b ? a : b as the select it replaces, and an index is
// truncated as the per-sample kernel's vector conversion truncates it.
#if defined(QUENRITH_UNISON_KERNEL_AVX2)
struct RunLanes
{
    static constexpr int kWidth = 4;
    using D = KernelD4;
    using M = KernelM4;

    static D load (const float* p) noexcept { return (D) _mm256_cvtps_pd (_mm_loadu_ps (p)); }
    static void store (const D& x, float* p) noexcept { _mm_storeu_ps (p, _mm256_cvtpd_ps ((__m256d) x)); }
    // Stored in single precision (plus the offset when asked), as a double again.
    template <bool addOffset>
    static D single (const D& x, float offset) noexcept
    {
        __m128 f = _mm256_cvtpd_ps ((__m256d) x);
        if constexpr (addOffset)
            f = _mm_add_ps (f, _mm_set1_ps (offset));
        return (D) _mm256_cvtps_pd (f);
    }
    static D max (const D& a, const D& b) noexcept { return (D) _mm256_max_pd ((__m256d) a, (__m256d) b); }
    static D min (const D& a, const D& b) noexcept { return (D) _mm256_min_pd ((__m256d) a, (__m256d) b); }
    static D at (const double* table, __m128i i) noexcept
    {
        i = _mm_and_si128 (i, _mm_set1_epi32 (kTableLength - 1));
#if defined(QUENRITH_UNISON_KERNEL_GATHER)
        return (D) _mm256_i32gather_pd (table, i, 8);
#else
        return D { table[(unsigned) _mm_cvtsi128_si32 (i)], table[(unsigned) _mm_extract_epi32 (i, 1)],
                   table[(unsigned) _mm_extract_epi32 (i, 2)], table[(unsigned) _mm_extract_epi32 (i, 3)] };
#endif
    }
    // readAt between floor (u) and the next point (u safe to convert: see readFourBetween).
    template <bool mayBeNegative>
    static D read (const double* table, const D& u) noexcept
    {
        const __m256d floor = _mm256_floor_pd ((__m256d) u);
        const __m128i i = _mm256_cvttpd_epi32 (floor);
        const D a = at (table, i), b = at (table, _mm_add_epi32 (i, _mm_set1_epi32 (1)));
        return a + (b - a) * (u - (D) floor);
    }
    static bool any (const M& x) noexcept { return ! _mm256_testz_si256 ((__m256i) x, (__m256i) x); }
    // (lane 0 + lane 2) * scale to even, (lane 1 + lane 3) * scale to odd.
    static void finish (const D* sum, double scale, double* even, double* odd) noexcept
    {
        const __m256d x = (__m256d) sum[0];
        const __m128d h = _mm_mul_pd (_mm_add_pd (_mm256_castpd256_pd128 (x), _mm256_extractf128_pd (x, 1)), _mm_set1_pd (scale));
        _mm_storel_pd (even, h);
        _mm_storeh_pd (odd, h);
    }
};
#elif defined(__SSE2__)
struct RunLanes
{
    static constexpr int kWidth = 2;
    typedef double D __attribute__ ((vector_size (16)));
    typedef long long M __attribute__ ((vector_size (16)));

    static D load (const float* p) noexcept
    {
        return (D) _mm_cvtps_pd (_mm_castsi128_ps (_mm_loadl_epi64 ((const __m128i*) (const void*) p)));
    }
    static void store (const D& x, float* p) noexcept
    {
        _mm_storel_epi64 ((__m128i*) (void*) p, _mm_castps_si128 (_mm_cvtpd_ps ((__m128d) x)));
    }
    template <bool addOffset>
    static D single (const D& x, float offset) noexcept
    {
        __m128 f = _mm_cvtpd_ps ((__m128d) x);
        if constexpr (addOffset)
            f = _mm_add_ps (f, _mm_set1_ps (offset));
        return (D) _mm_cvtps_pd (f);
    }
    static D max (const D& a, const D& b) noexcept { return (D) _mm_max_pd ((__m128d) a, (__m128d) b); }
    static D min (const D& a, const D& b) noexcept { return (D) _mm_min_pd ((__m128d) a, (__m128d) b); }
    static D at (const double* table, __m128i i) noexcept
    {
        i = _mm_and_si128 (i, _mm_set1_epi32 (kTableLength - 1));
        return D { table[(unsigned) _mm_cvtsi128_si32 (i)], table[(unsigned) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (i, 1))] };
    }
    template <bool mayBeNegative>
    static D read (const double* table, const D& u) noexcept
    {
        __m128i i = _mm_cvttpd_epi32 ((__m128d) u);
        D floor = (D) _mm_cvtepi32_pd (i);
        if constexpr (mayBeNegative)
        {
            // Truncation of a negative non-integer is one above the floor.
            floor -= (D) ((M) (floor > u) & (M) (D {} + 1.0));
            i = _mm_cvttpd_epi32 ((__m128d) floor);
        }
        const D a = at (table, i), b = at (table, _mm_add_epi32 (i, _mm_set1_epi32 (1)));
        return a + (b - a) * (u - floor);
    }
    static bool any (const M& x) noexcept { return _mm_movemask_pd ((__m128d) x) != 0; }
    static void finish (const D* sum, double scale, double* even, double* odd) noexcept
    {
        const __m128d h = _mm_mul_pd (_mm_add_pd ((__m128d) sum[0], (__m128d) sum[1]), _mm_set1_pd (scale));
        _mm_storel_pd (even, h);
        _mm_storeh_pd (odd, h);
    }
};
#else
struct RunLanes
{
    static constexpr int kWidth = 4;
    using D = KernelD4;
    using M = KernelM4;

    static D load (const float* p) noexcept
    {
        KernelF4 f;
        __builtin_memcpy (&f, p, sizeof (f));
        return __builtin_convertvector (f, D);
    }
    static void store (const D& x, float* p) noexcept
    {
        const KernelF4 f = __builtin_convertvector (x, KernelF4);
        __builtin_memcpy (p, &f, sizeof (f));
    }
    template <bool addOffset>
    static D single (const D& x, float offset) noexcept
    {
        KernelF4 f = __builtin_convertvector (x, KernelF4);
        if constexpr (addOffset)
            f += offset;
        return __builtin_convertvector (f, D);
    }
    static D max (const D& a, const D& b) noexcept { return a > b ? a : b; }
    static D min (const D& a, const D& b) noexcept { return a < b ? a : b; }
    template <bool mayBeNegative>
    static D read (const double* table, const D& u) noexcept
    {
        D v;
        readFourBetween<mayBeNegative> (table, u, v);
        return v;
    }
    static bool any (const M& x) noexcept { return (x[0] | x[1] | x[2] | x[3]) != 0; }
    static void finish (const D* sum, double scale, double* even, double* odd) noexcept
    {
        *even = (sum[0][0] + sum[0][2]) * scale;
        *odd = (sum[0][1] + sum[0][3]) * scale;
    }
};
#endif

// A run of samples, each exactly what `kernel` does for it (the same arithmetic in the same
// order, the sums formed in the same lanes). The phases stay in registers from the first sample to
// the last, as doubles (the exact values of the single-precision phases, which saves converting
// them back each sample). A sample whose phases land outside (0, 1] after one wrap goes to
// scalarKernel from the phases as they were, as kernel sends it.
template <int registers, Index mode, bool addOffset, bool read>
__attribute__ ((noinline)) static void runOfSamples (const Voices& voices, const Run& run, int n, double* even, double* odd) noexcept
{
    using L = RunLanes;
    using D = L::D;
    using M = L::M;
    constexpr int W = L::kWidth;
    constexpr int perRegister = 4 / W;
    constexpr int groups = registers * perRegister;
    constexpr unsigned G = groups > 0 ? groups : 1; // array sizes
    // The groups of the last register: the only one that can hold lanes past the count.
    constexpr int firstOfLast = groups - perRegister;

    const int count = clampedCount (voices);
    float* const phases = voices.phases;
    const D zero {}, one = zero + 1.0, length = zero + (double) kTableLength;
    const M oneBits = (M) one;
    M lanes {};
    for (int k = 0; k < W; ++k)
        lanes[k] = k;
    M live[(unsigned) perRegister];
    for (int q = 0; q < perRegister; ++q)
        live[q] = (lanes + W * (firstOfLast + q)) < count;

    // Lanes past the count are stored back as they were, to the bit.
    float stale[4] {};
    D phase[G], ratioMinusOne[G];
    const auto load = [&]
    {
#pragma GCC unroll 8
        for (int g = 0; g < groups; ++g)
            phase[g] = L::load (phases + W * g);
    };
    const auto store = [&]
    {
#pragma GCC unroll 8
        for (int g = 0; g < groups; ++g)
            L::store (phase[g], phases + W * g);
        for (int k = count; k < 4 * registers; ++k)
            phases[k] = stale[k - 4 * (registers - 1)];
    };

    load();
    for (int k = count; k < 4 * registers; ++k)
        stale[k - 4 * (registers - 1)] = phases[k];
#pragma GCC unroll 8
    for (int g = 0; g < groups; ++g)
        __builtin_memcpy (&ratioMinusOne[g], voices.ratioMinusOne + W * g, sizeof (D));

    // 1 + (ratio - 1) * detune, formed again only when the detune changes (equal detunes give
    // equal broadcasts, zeros included: 0 + -0 is +0).
    D factor[G];
    double factorDetune = 0.0;
    for (int s = 0; s < n; ++s)
    {
        const D increment = zero + run.increment[s];
        if (s == 0 || ! (run.detune[s] == factorDetune))
        {
            factorDetune = run.detune[s];
            const D detune = zero + factorDetune;
#pragma GCC unroll 8
            for (int g = 0; g < groups; ++g)
                factor[g] = one + ratioMinusOne[g] * detune;
        }
        const float offset = addOffset ? 0.0f + run.offset[s] : 0.0f;
        const double* const table = read ? run.table[s] : nullptr;

        // Whether any lane, past the count too, is outside (0, 1] after its wrap: some lane is above
        // 1 exactly when the largest is, and a NaN lane, outside neither way, never enters these.
        D highest = one, lowest = one;
        D next[G];
        D sum[(unsigned) perRegister] {};
#pragma GCC unroll 8
        for (int g = 0; g < groups; ++g)
        {
            // The voice's per-sample arithmetic: phase + increment * (1 + (ratio - 1) * detune),
            // then one wrap each way (subtracting or adding 0.0 where no wrap is due leaves the
            // phase as it is: it is not -0.0 there).
            D ph = phase[g] + increment * factor[g];
            ph -= (D) ((M) (ph >= one) & oneBits);
            ph += (D) ((M) (ph <= zero) & oneBits);
            highest = L::max (ph, highest);
            lowest = L::min (ph, lowest);

            D p = L::template single<addOffset> (ph, offset);
            const int q = g % perRegister;
            next[g] = g >= firstOfLast ? (live[q] ? p : phase[g]) : p;

            if constexpr (read)
            {
                // Without an offset a phase read is in [0, 1] (or NaN) unless the sample falls
                // back, and then what is read here is dropped: clamping and capping change nothing.
                // (max (p, 0) is 0 for NaN, as readAt's clamp.)
                if constexpr (mode == Index::kClamped && addOffset)
                    p = L::min (L::max (p, zero), one);
                D u = p * length;
                if constexpr (mode == Index::kCapped && addOffset)
                    u = L::min (length, u);
                if constexpr (addOffset && mode != Index::kClamped)
                    makeSafe (u);
                const D v = L::template read<addOffset && mode != Index::kClamped> (table, u);
                sum[q] += g >= firstOfLast ? (live[q] ? v : zero) : v;
            }
        }

        if (__builtin_expect (L::any ((highest > one) | (lowest <= zero)), 0))
        {
            store();
            const Sums sums = scalarKernel (voices, stepOf (run, s));
            load();
            even[s] = sums.even;
            odd[s] = sums.odd;
            continue;
        }

#pragma GCC unroll 8
        for (int g = 0; g < groups; ++g)
            phase[g] = next[g];
        if constexpr (read)
        {
            // Lanes 0 and 2 of the four hold even-numbered voices, 1 and 3 odd ones.
            L::finish (sum, run.scale[s], even + s, odd + s);
        }
        else
        {
            even[s] = odd[s] = 0.0;
        }
    }
    store();
}

template <int registers, bool addOffset>
static void runPickRead (const Voices& voices, const Run& run, int n, double* even, double* odd, bool read) noexcept
{
    if (! read)
        return runOfSamples<registers, Index::kPlain, addOffset, false> (voices, run, n, even, odd);
    switch (run.index)
    {
        case Index::kPlain: return runOfSamples<registers, Index::kPlain, addOffset, true> (voices, run, n, even, odd);
        case Index::kCapped: return runOfSamples<registers, Index::kCapped, addOffset, true> (voices, run, n, even, odd);
        case Index::kClamped:
        default: return runOfSamples<registers, Index::kClamped, addOffset, true> (voices, run, n, even, odd);
    }
}

template <int registers>
static void runPickOffset (const Voices& voices, const Run& run, int n, double* even, double* odd, bool read) noexcept
{
    if (run.offset != nullptr)
        runPickRead<registers, true> (voices, run, n, even, odd, read);
    else
        runPickRead<registers, false> (voices, run, n, even, odd, read);
}

static void kernelRun (const Voices& voices, const Run& run, int n, double* even, double* odd) noexcept
{
    if (n <= 0)
        return;

    bool anyTable = false, anyNull = run.table == nullptr;
    for (int s = 0; s < n && run.table != nullptr; ++s)
        (run.table[s] != nullptr ? anyTable : anyNull) = true;
    if (anyTable && anyNull)
    {
        // Reading on some samples only: rare (the caller keeps the table over a run), so simply
        // sample by sample.
        for (int s = 0; s < n; ++s)
        {
            const Sums sums = kernel (voices, stepOf (run, s));
            even[s] = sums.even;
            odd[s] = sums.odd;
        }
        return;
    }

    switch ((clampedCount (voices) + 3) / 4)
    {
        case 0: return runPickOffset<0> (voices, run, n, even, odd, anyTable);
        case 1: return runPickOffset<1> (voices, run, n, even, odd, anyTable);
        case 2: return runPickOffset<2> (voices, run, n, even, odd, anyTable);
        case 3: return runPickOffset<3> (voices, run, n, even, odd, anyTable);
        default: return runPickOffset<4> (voices, run, n, even, odd, anyTable);
    }
}
