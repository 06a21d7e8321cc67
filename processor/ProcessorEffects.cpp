// The one place where the effect chain calls into the effects.
#include "processor/PluginProcessor.h"

void ZorvaneV2AudioProcessor::snapshotParameters() noexcept
{
    for (int i = 0; i < quenrith::kNumParameters; ++i)
        paramSnapshot[(size_t) i] = paramValue (i);
    effectControls.params = paramSnapshot.data();
    effectControls.matrix = &modMatrix;
}

void ZorvaneV2AudioProcessor::processEffect (int id, double& left, double& right) noexcept
{
    effects.process (id, left, right, effectControls);
}
