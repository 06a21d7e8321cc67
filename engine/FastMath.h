#pragma once

#include <cstring>

// Arithmetic for the faster render forms; the exact render path keeps the library's functions.

// tanh for the faster render forms: tanh x = (e - 1) / (e + 1), e = exp(2x) = 2^n 2^f with n an
// integer and |f| <= 1/2, 2^f from its Taylor polynomial. Absolute error below 1e-14 (|x| is held
// to 20, where tanh is 1 in double precision; infinities give +-1, as std::tanh). V is a vector of doubles (GCC vector extension):
// each lane takes one value.
namespace fastmath
{
template <typename V>
inline V tanh (V x) noexcept
{
    using Bits = decltype (x < x); // the signed 64-bit integer vector of the same width
    constexpr double kTwoLog2e = 2.8853900817779268;    // 2 / ln 2
    constexpr double kRound = 6755399441055744.0;        // 1.5 * 2^52: adding it rounds to an integer

    const V zero {};
    x = x > zero + 20.0 ? zero + 20.0 : x;
    x = x < zero - 20.0 ? zero - 20.0 : x;

    const V z = x * kTwoLog2e;
    const V shifted = z + kRound; // the low bits hold round(z) as an integer
    const V n = shifted - kRound;
    const V f = z - n;            // in [-1/2, 1/2]

    // 2^f = e^(f ln 2), terms to the 11th power: relative error below 1e-15 for |f| <= 1/2.
    constexpr double c[] = { 1.0, 0.69314718055994531, 0.24022650695910071, 0.055504108664821580,
                             0.0096181291076284772, 0.0013333558146428443, 1.5403530393381609e-4,
                             1.5252733804059841e-5, 1.3215486790144309e-6, 1.0178086009239699e-7,
                             7.0549116208011233e-9, 4.4455382718708114e-10 };
    // In Estrin's order rather than Horner's: the same terms in four dependent steps instead of
    // eleven, since in a driven ladder this sits on the sample-to-sample path.
    const V f2 = f * f, f4 = f2 * f2, f8 = f4 * f4;
    const V q0 = c[1] * f + c[0], q1 = c[3] * f + c[2], q2 = c[5] * f + c[4];
    const V q3 = c[7] * f + c[6], q4 = c[9] * f + c[8], q5 = c[11] * f + c[10];
    const V r0 = q1 * f2 + q0, r1 = q3 * f2 + q2, r2 = q5 * f2 + q4;
    const V p = (r1 * f4 + r0) + r2 * f8;

    // 2^n: n + 1023 in the exponent field (|n| <= 58 here).
    Bits shiftedBits, roundBits;
    const V roundV = zero + kRound;
    std::memcpy (&shiftedBits, &shifted, sizeof (Bits));
    std::memcpy (&roundBits, &roundV, sizeof (Bits));
    const Bits exponent = (shiftedBits - roundBits + 1023) << 52;
    V scale;
    std::memcpy (&scale, &exponent, sizeof (V));

    const V e = p * scale;
    return (e - 1.0) / (e + 1.0);
}

// tan (w + d) from g = tan w, for |d| <= kTanStepLimit: the addition formula, tan d from its
// series to the 11th power (the next term is below 1e-19 of tan d). A design moving by small steps
// from one computed with std::tan gets its gains this way, within a few rounding steps of std::tan.
constexpr double kTanStepLimit = 0.05;
inline double tanStep (double g, double d) noexcept
{
    const double d2 = d * d;
    const double t = d * (1.0 + d2 * (1.0 / 3.0 + d2 * (2.0 / 15.0 + d2 * (17.0 / 315.0 + d2 * (62.0 / 2835.0 + d2 * (1382.0 / 155925.0))))));
    return (g + t) / (1.0 - g * t);
}
} // namespace fastmath
