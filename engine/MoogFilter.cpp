#include "engine/MoogFilter.h"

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
