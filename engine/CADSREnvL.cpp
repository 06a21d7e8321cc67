#include "engine/CADSREnvL.h"

#include <algorithm>
#include <cmath>

double CADSREnvL::stepFromMs (double ms, double rate) noexcept
{
    const double t = std::clamp (ms, kMinMs, kMaxMs);
    return 1.0 / (rate * t / 1000.0);
}

void CADSREnvL::setTimes (double attackMs, double decayMs, double sustainLevel, double releaseMs, double curveValue) noexcept
{
    attackStep = stepFromMs (attackMs, sampleRate);
    decayStep = stepFromMs (decayMs, sampleRate);
    if (quickRelease == 0)
        releaseStep = stepFromMs (releaseMs, sampleRate);
    sustain = sustainLevel;
    curve = curveValue;
}

void CADSREnvL::setQuickRelease() noexcept
{
    quickRelease = 1;
    releaseStep = 1.0 / (sampleRate * 0.001);
}

double CADSREnvL::process (CADSREnvLState& s) const noexcept
{
    // The curve term is formed in single precision, and so are the attack level, the decay
    // counter and the normal release level after each step: the stored sounds were tuned so.
    const bool curved = curve > 0.0;
    const double k = (double) ((float) curve + 1.0f);
    auto stepAt = [&] (double x, double step) { return curved ? std::exp (k * x) * 0.25 * step : step; };

    double output = 0.0;

    switch (s.stage)
    {
        case CADSREnvLState::kAttack:
            s.level = (double) (float) (s.level + stepAt (s.level, attackStep));
            output = s.level;
            if (attackStep == 0.0 || s.level > 0.999)
            {
                s.stage = CADSREnvLState::kDecay;
                s.level = 1.0;
                output = 1.0;
            }
            break;

        case CADSREnvLState::kDecay:
        {
            const double e = (double) (float) (s.level - stepAt (s.level, decayStep));
            s.level = e;
            output = sustain + (1.0 - sustain) * e;
            if (e < 1.0e-6)
            {
                s.stage = CADSREnvLState::kSustain;
                s.level = 0.0;
                output = sustain;
            }
            break;
        }

        case CADSREnvLState::kSustain:
            output = sustain;
            break;

        case CADSREnvLState::kRelease:
        {
            double r;
            if (alternateRelease)
            {
                // From the raw level: 0 during sustain, so the envelope closes at once there.
                r = s.level - std::exp (2.0 * s.level) * 0.25 * releaseStep;
            }
            else
            {
                r = (double) (float) (s.releaseLevel - stepAt (s.releaseLevel, releaseStep));
                s.releaseLevel = r;
            }
            output = r;
            s.level = r;
            if (r < 1.0e-6 || releaseStep == 0.0)
            {
                s.stage = CADSREnvLState::kIdle;
                s.level = 0.0;
            }
            break;
        }

        case CADSREnvLState::kIdle:
        default:
            output = s.level;
            break;
    }

    s.lastOutput = output;
    const double scaled = (double) (float) (output * s.scale);
    return std::clamp (scaled, 0.0, 1.0);
}
