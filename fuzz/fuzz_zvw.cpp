// ".zvw" wave files, read from disk as the wave menus do, then played as a custom wave.
#include "FuzzSupport.h"
#include "processor/PluginProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = quenrith::fuzz::writeScratchFile ("input.zvw", data, size);
    const auto wave = ZorvaneV2AudioProcessor::loadZVW (file.getFullPathName());
    if (wave.size() > (int) (size / 4))
        __builtin_trap();

    auto& p = quenrith::fuzz::processor();
    p.oscillators[2].loadArray (wave, true);
    quenrith::fuzz::renderAndCheck (p, 64);
    return 0;
}
