// ".qec" effect chains: read, apply to the processor, and render.
#include "FuzzSupport.h"
#include "processor/EffectChainFile.h"
#include "processor/PluginProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto chain = quenrith::readEffectChainFile (data, size);
    auto& p = quenrith::fuzz::processor();
    quenrith::applyEffectChain (p, chain);
    quenrith::fuzz::renderAndCheck (p);
    return 0;
}
