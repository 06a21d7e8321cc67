#pragma once

#include <array>
#include <cmath>

// Frequency-ratio lists of the unison stack, chosen by voice count and spread mode. Values are
// cents (ratio = 2^(cents / 1200)); a combination not listed gives one voice of ratio 0, which
// then runs at increment * (1 - detune).
namespace UnisonTables
{
constexpr int kMaxRatios = 14;

struct RatioList
{
    std::array<double, kMaxRatios> ratio {};
    int count = 0;
};

namespace detail
{
template <std::size_t N>
inline RatioList fromCents (const int (&cents)[N]) noexcept
{
    static_assert (N <= (std::size_t) kMaxRatios, "too many unison voices");
    RatioList list;
    for (std::size_t i = 0; i < N; ++i)
        list.ratio[i] = std::pow (2.0, cents[i] / 1200.0);
    list.count = (int) N;
    return list;
}
} // namespace detail

// `voices` and `mode` are the UNIVOICES and UNIMODE values, truncated. Fills a fixed array:
// nothing is allocated, so it is safe at note start on the audio thread.
inline RatioList ratioList (int voices, int mode) noexcept
{
    using detail::fromCents;
    static const int v2[] = { -200, 200 };
    static const int v4m0[] = { -200, -80, 80, 200 };
    static const int v4m1[] = { -200, -30, 30, 200 };
    static const int v4m2[] = { -400, -200, -120, 120, 200, 400 };
    static const int v6m0[] = { -200, -100, -50, 50, 100, 200 };
    static const int v6m1[] = { -200, -180, -140, 140, 180, 200 };
    static const int v6m2[] = { -400, -200, -120, -80, 80, 120, 200, 400 };
    static const int v9m0[] = { -200, -180, -120, -80, 80, 120, 180, 200 };
    static const int v9m1[] = { -200, -180, -150, -100, 100, 150, 180, 200 };
    static const int v9m2[] = { -400, -200, -150, -130, -100, 100, 130, 150, 200, 400 };
    static const int v12m0[] = { -200, -175, -150, -100, -50, -25, 25, 50, 100, 150, 175, 200 };
    static const int v12m1[] = { -200, -180, -160, -120, -80, -50, 50, 80, 120, 160, 180, 200 };
    static const int v12m2[] = { -400, -200, -150, -100, -80, -50, -25, 25, 50, 80, 100, 150, 200, 400 };

    if (voices == 2)
        return fromCents (v2);

    if (voices == 4)
    {
        if (mode == 0) return fromCents (v4m0);
        if (mode == 1) return fromCents (v4m1);
        if (mode == 2) return fromCents (v4m2);
    }
    else if (voices == 6 || voices == 7)
    {
        if (mode == 0) return fromCents (v6m0);
        if (mode == 1) return fromCents (v6m1);
        if (mode == 2) return fromCents (v6m2);
    }
    else if (voices == 9)
    {
        if (mode == 0) return fromCents (v9m0);
        if (mode == 1) return fromCents (v9m1);
        if (mode == 2) return fromCents (v9m2);
    }
    else if (voices == 12)
    {
        if (mode == 0) return fromCents (v12m0);
        if (mode == 1) return fromCents (v12m1);
        if (mode == 2) return fromCents (v12m2);
    }

    RatioList single;
    single.ratio[0] = 0.0;
    single.count = 1;
    return single;
}
} // namespace UnisonTables
