// Host state and the preset block: setStateInformation (which unscrambles and runs
// memPresetLoad) with any bytes, then a note must render finite samples.
#include "FuzzSupport.h"
#include "processor/PluginProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = quenrith::fuzz::processor();
    p.setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));
    quenrith::fuzz::renderAndCheck (p);
    return 0;
}
