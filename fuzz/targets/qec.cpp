// ".qec" effect chains: read, applied to the processor from its default sound, and rendered.
#include "FuzzSynth.h"
#include "FuzzTarget.h"
#include "processor/EffectChainFile.h"
#include "processor/PluginProcessor.h"

QUENRITH_FUZZ_TARGET (qec)
{
    const auto chain = quenrith::readEffectChainFile (data, size);
    auto& p = quenrith::fuzz::processor();
    quenrith::fuzz::resetParameters (p);
    quenrith::applyEffectChain (p, chain);
    quenrith::fuzz::renderAndCheck (p);
}
