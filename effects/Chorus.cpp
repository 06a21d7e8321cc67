/*
 * Runs two modulated delay modules as a stereo pair, module A on the left input and B on the
 * right. It then adds a high-passed, sign-flipped copy of A's delayed signal to both sides before
 * mixing with the dry signal. prepare and setType set the modules up anew, which also invalidates
 * the record of pushed settings, so the next updateModulesIfChanged runs updateModules again.
 * updateModules writes the settings into both modules and computes the cross filter's
 * coefficients.
 */
#include "effects/Chorus.h"
#include "effects/EffectMath.h"

#include <cmath>

int Chorus::variantForSelector (int selector, int current) noexcept
{
    switch (selector)
    {
        case 0: return CModDelayModule::kChorus;
        case 1: return CModDelayModule::kFlanger;
        case 2: return CModDelayModule::kVibrato;
        default: return current;
    }
}

void Chorus::prepare (double newSampleRate)
{
    sampleRate = (float) newSampleRate;
    for (auto* m : { &moduleA, &moduleB })
    {
        m->sampleRate = sampleRate;
        m->lfo.sampleRate = sampleRate;
        m->ddl.sampleRate = sampleRate;
        m->modType = currentType;
    }
    setupModules();
    updateModules();
}

void Chorus::setupModules()
{
    for (auto* m : { &moduleA, &moduleB })
        m->setup();
    // setup() replaces the modules' LFO and line settings, so the settings must be pushed again
    // even if none of them changed.
    pushedValid = false;
    filter[0].resetState();
    filter[1].resetState();
}

void Chorus::setType (int type)
{
    // An unchanged type returns before setup, which would clear the delay lines.
    if (type == currentType)
        return;
    currentType = type;
    moduleA.modType = type;
    moduleB.modType = type;
    setupModules();
}

void Chorus::updateModulesIfChanged() noexcept
{
    const Pushed now { depth, rate, wetPercent, highPassHz, sampleRate };
    if (pushedValid && fxmath::sameBits (now, pushed))
        return;
    updateModules();
}

void Chorus::updateModules() noexcept
{
    pushed = { depth, rate, wetPercent, highPassHz, sampleRate };
    pushedValid = true;

    // First-order high-pass: w = 2 pi fc / fs, K = cos w / (1 + sin w).
    const double w = 2.0 * M_PI * highPassHz / sampleRate;
    // At 5000 Hz and 44100 Hz, w is about 0.712 and K about 0.458, giving b0 0.729, b1 -0.729 and
    // a1 -0.458. The gain at DC, (b0 + b1) / (1 + a1), is 0, and the gain at half the sample rate
    // is 1.
    const double K = std::cos (w) / (1.0 + std::sin (w));
    for (auto& f : filter)
    {
        f.b0 = (1.0 + K) / 2.0;
        f.b1 = -(1.0 + K) / 2.0;
        f.b2 = 0.0;
        f.a1 = -K;
        f.a2 = 0.0;
    }

    moduleA.lfoPhase = CModDelayModule::kNormal;
    moduleA.lfo.inverted = 0;
    moduleB.lfoPhase = CModDelayModule::kNormal;
    // Module B's LFO is set to inverted and module A's is not.
    moduleB.lfo.inverted = 1;

    for (auto* m : { &moduleA, &moduleB })
    {
        m->depthPercent = depth;
        m->rate = rate;
        // The chorus always runs both modules with zero feedback.
        m->feedbackPercent = 0.0f;
        m->wetPercent = wetPercent;
        m->update();
    }
}

void Chorus::process (double& left, double& right, double w) noexcept
{
    const double dA = moduleA.process ((float) left);
    const double dB = moduleB.process ((float) right);

    // Cross term through the first filter set, stepped twice with the same input.
    auto& f = filter[0];
    auto flush = [] (double y) { return std::abs (y) < fxmath::kSmallestNormal ? 0.0 : y; };
    // The filter input is module A's delayed signal before its output filters, with its sign
    // flipped.
    const double x = -(double) moduleA.lastOutput;
    const double yA = flush (f.b0 * x + f.b1 * f.x1 + f.b2 * f.x2 - f.a1 * f.y1 - f.a2 * f.y2);
    // The second step sees x as its previous input and yA as its previous output.
    const double yB = flush (f.b0 * x + f.b1 * x + f.b2 * f.x1 - f.a1 * yA - f.a2 * f.y1);
    f.x1 = f.x2 = x;
    f.y1 = yB;
    f.y2 = yA;

    const double c = crossLevel / 100.0;
    // The wet fraction w blends the dry signal with each module's output plus the cross term.
    // crossLevel 25 gives c 0.25; the second step's result goes to the left and the first step's
    // to the right.
    left = left * (1.0 - w) + (dA + c * yB) * w;
    right = right * (1.0 - w) + (dB + c * yA) * w;
}
