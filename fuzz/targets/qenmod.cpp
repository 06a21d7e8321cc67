// ".qenmod" modulation routings: read, applied to the processor from its default sound, and
// rendered.
#include "FuzzSynth.h"
#include "FuzzTarget.h"
#include "processor/ModRoutingFile.h"
#include "processor/PluginProcessor.h"

QUENRITH_FUZZ_TARGET (qenmod)
{
    const auto routing = quenrith::readModRouting (data, size);
    auto& p = quenrith::fuzz::processor();
    quenrith::fuzz::resetParameters (p);
    quenrith::applyModRouting (p, routing);
    quenrith::fuzz::renderAndCheck (p);
}
