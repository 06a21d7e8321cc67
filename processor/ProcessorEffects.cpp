// What the effect chain reads (the block's parameter snapshot), and one effect at a time for the
// tools; the block's global pass calls the chain itself.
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
