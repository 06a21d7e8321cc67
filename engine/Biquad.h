#pragma once

#include <cmath>

// Second-order section with the bilinear-transform designs (low-pass, high-pass, band-pass,
// notch, peak, low shelf, high shelf). The frequency is normalised (Hz / sample rate); the
// shelves ignore Q. Users filter inline in transposed direct form II:
//   y = b0 x + z1;  z1 = b1 x + z2 - a1 y;  z2 = b2 x - a2 y
class Biquad
{
public:
    enum Type : int { kLowPass = 0, kHighPass, kBandPass, kNotch, kPeak, kLowShelf, kHighShelf };

    int type = kLowPass;
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double frequency = 0.5; // normalised
    double Q = 0.707;
    double gainDb = 0.0;
    double z1 = 0.0, z2 = 0.0;

    void set (int newType, double normalisedFrequency, double q, double gain) noexcept
    {
        type = newType;
        frequency = normalisedFrequency;
        Q = q;
        gainDb = gain;
        calcBiquad();
    }

    // Takes the design (type, settings, coefficients) of `other`; the state is left as it is.
    void copyDesign (const Biquad& other) noexcept
    {
        type = other.type;
        b0 = other.b0; b1 = other.b1; b2 = other.b2; a1 = other.a1; a2 = other.a2;
        frequency = other.frequency;
        Q = other.Q;
        gainDb = other.gainDb;
    }

    // Recomputes the coefficients; the state is left as it is. Other type values change nothing.
    void calcBiquad() noexcept { designFrom (std::tan (M_PI * frequency), std::pow (10.0, std::abs (gainDb) / 20.0)); }

    // calcBiquad with K = tan(pi frequency) and V = 10^(|gainDb| / 20) computed by the caller.
    void designFrom (double K, double V) noexcept
    {
        const double K2 = K * K;
        const double sq2 = std::sqrt (2.0);
        const double sq2V = std::sqrt (2.0 * V);
        double norm;

        switch (type)
        {
            case kLowPass:
                norm = 1.0 / (1.0 + K / Q + K2);
                b0 = K2 * norm; b1 = 2.0 * b0; b2 = b0;
                a1 = 2.0 * (K2 - 1.0) * norm; a2 = (1.0 - K / Q + K2) * norm;
                break;
            case kHighPass:
                norm = 1.0 / (1.0 + K / Q + K2);
                b0 = norm; b1 = -2.0 * b0; b2 = b0;
                a1 = 2.0 * (K2 - 1.0) * norm; a2 = (1.0 - K / Q + K2) * norm;
                break;
            case kBandPass:
                norm = 1.0 / (1.0 + K / Q + K2);
                b0 = K / Q * norm; b1 = 0.0; b2 = -b0;
                a1 = 2.0 * (K2 - 1.0) * norm; a2 = (1.0 - K / Q + K2) * norm;
                break;
            case kNotch:
                norm = 1.0 / (1.0 + K / Q + K2);
                b0 = (1.0 + K2) * norm; b1 = 2.0 * (K2 - 1.0) * norm; b2 = b0;
                a1 = b1; a2 = (1.0 - K / Q + K2) * norm;
                break;
            case kPeak:
                if (gainDb >= 0.0)
                {
                    norm = 1.0 / (1.0 + K / Q + K2);
                    b0 = (1.0 + V * K / Q + K2) * norm; b1 = 2.0 * (K2 - 1.0) * norm;
                    b2 = (1.0 - V * K / Q + K2) * norm; a1 = b1; a2 = (1.0 - K / Q + K2) * norm;
                }
                else
                {
                    norm = 1.0 / (1.0 + V * K / Q + K2);
                    b0 = (1.0 + K / Q + K2) * norm; b1 = 2.0 * (K2 - 1.0) * norm;
                    b2 = (1.0 - K / Q + K2) * norm; a1 = b1; a2 = (1.0 - V * K / Q + K2) * norm;
                }
                break;
            case kLowShelf:
                if (gainDb >= 0.0)
                {
                    norm = 1.0 / (1.0 + sq2 * K + K2);
                    b0 = (1.0 + sq2V * K + V * K2) * norm; b1 = 2.0 * (V * K2 - 1.0) * norm;
                    b2 = (1.0 - sq2V * K + V * K2) * norm;
                    a1 = 2.0 * (K2 - 1.0) * norm; a2 = (1.0 - sq2 * K + K2) * norm;
                }
                else
                {
                    norm = 1.0 / (1.0 + sq2V * K + V * K2);
                    b0 = (1.0 + sq2 * K + K2) * norm; b1 = 2.0 * (K2 - 1.0) * norm;
                    b2 = (1.0 - sq2 * K + K2) * norm;
                    a1 = 2.0 * (V * K2 - 1.0) * norm; a2 = (1.0 - sq2V * K + V * K2) * norm;
                }
                break;
            case kHighShelf:
                if (gainDb >= 0.0)
                {
                    norm = 1.0 / (1.0 + sq2 * K + K2);
                    b0 = (V + sq2V * K + K2) * norm; b1 = 2.0 * (K2 - V) * norm;
                    b2 = (V - sq2V * K + K2) * norm;
                    a1 = 2.0 * (K2 - 1.0) * norm; a2 = (1.0 - sq2 * K + K2) * norm;
                }
                else
                {
                    norm = 1.0 / (V + sq2V * K + K2);
                    b0 = (1.0 + sq2 * K + K2) * norm; b1 = 2.0 * (K2 - 1.0) * norm;
                    b2 = (1.0 - sq2 * K + K2) * norm;
                    a1 = 2.0 * (K2 - V) * norm; a2 = (V - sq2V * K + K2) * norm;
                }
                break;
            default:
                break;
        }
    }

    double process (double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x + z2 - a1 * y;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void reset() noexcept { z1 = z2 = 0.0; }
};
