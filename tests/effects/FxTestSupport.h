#pragma once

#include "effects/EffectChain.h"
#include "processor/ParameterTable.h"

#include <cmath>
#include <memory>
#include <vector>

// A parameter snapshot, a modulation matrix and a ramp pool around one EffectChain, as the
// processor provides them.
struct FxRig
{
    explicit FxRig (double rate) : sampleRate (rate)
    {
        for (int i = 0; i < quenrith::kNumParameters; ++i)
            params[(size_t) i] = quenrith::parameterTable()[(size_t) i].defaultValue;
        for (auto& s : pool)
        {
            s.reset (rate, 0.01);
            s.setCurrentAndTargetValue (0.0f);
        }
        controls.params = params.data();
        controls.matrix = &matrix;
    }

    void prepare() { chain.prepare (sampleRate, 512, &controls); }

    // Lets every ramp of the effect reach its target on silent input (30 ms).
    void settle (int effectId)
    {
        for (int i = 0; i < (int) (0.03 * sampleRate); ++i)
        {
            double l = 0.0, r = 0.0;
            chain.process (effectId, l, r, controls);
        }
    }

    void run (int effectId, const std::vector<double>& inL, const std::vector<double>& inR, std::vector<double>& outL,
              std::vector<double>& outR)
    {
        outL.resize (inL.size());
        outR.resize (inR.size());
        for (size_t i = 0; i < inL.size(); ++i)
        {
            double l = inL[i], r = inR[i];
            chain.process (effectId, l, r, controls);
            outL[i] = l;
            outR[i] = r;
        }
    }

    float& param (int index) { return params[(size_t) index]; }
    void setMod (int destination, double value) { matrix.V[(size_t) (ModulationMatrix::kDestinationBase + destination)] = value; }

    double sampleRate;
    std::array<float, quenrith::kNumParameters> params {};
    ModulationMatrix matrix;
    EffectChain::SmootherPool pool;
    EffectChain chain { pool };
    EffectControls controls;
};

namespace fxtest
{
inline std::vector<double> sine (double freq, double rate, int n, double amplitude = 1.0)
{
    std::vector<double> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = amplitude * std::sin (2.0 * M_PI * freq * i / rate);
    return v;
}

// Amplitude of the component at freq, by correlation over the given range (whole periods
// make it exact for a steady sine).
inline double amplitudeAt (const std::vector<double>& y, double freq, double rate, size_t from, size_t to)
{
    double a = 0.0, b = 0.0;
    for (size_t i = from; i < to; ++i)
    {
        const double w = 2.0 * M_PI * freq * (double) i / rate;
        a += y[i] * std::sin (w);
        b += y[i] * std::cos (w);
    }
    const double n = (double) (to - from);
    return 2.0 * std::sqrt (a * a + b * b) / n;
}

inline double toDb (double gain) { return 20.0 * std::log10 (gain); }
} // namespace fxtest
