// ".qenmod" modulation routings: read, apply to the processor, and render.
#include "FuzzSupport.h"
#include "processor/ModRoutingFile.h"
#include "processor/PluginProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto routing = quenrith::readModRouting (data, size);
    auto& p = quenrith::fuzz::processor();
    quenrith::applyModRouting (p, routing);
    quenrith::fuzz::renderAndCheck (p);
    return 0;
}
