// The one place where the effect chain calls into the effects.
#include "processor/PluginProcessor.h"

void ZorvaneV2AudioProcessor::processEffect (int id, double& left, double& right) noexcept
{
    juce::ignoreUnused (left, right);

    // Each effect reads its processor-level modulation from modMatrix and its smoothed settings
    // from effectSmoothers. Until an effect is in place its slot passes the signal unchanged.
    switch (id)
    {
        case kReverb:     break;
        case kDelay:      break;
        case kChorus:     break;
        case kPhaser:     break;
        case kDistortion: break;
        case kEqualiser:  break;
        default:          break;
    }
}
