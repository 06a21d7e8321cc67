// The SoundFont import: read any bytes as a SoundFont, list its presets, extract the first few
// (within a small size limit), and load what was written into the player, which must take it.
#include "FuzzSupport.h"
#include "engine/SFLoader.h"
#include "tools/sf2/SoundFontImport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    quenrith::sf2::SoundFontFile file;
    juce::String error;
    if (! file.loadFromMemory (data, size, error))
        return 0;

    const auto presets = file.presets();
    for (size_t i = 0; i < presets.size() && i < 3; ++i)
    {
        SF2Writer out;
        const auto result = file.extract (presets[i].bank, presets[i].program, out, 1 << 20);
        if (! result.ok)
            continue;
        const auto block = out.write (true);
        static SFLoader player;
        if (! player.loadFromMemory (block.getData(), block.getSize()) || player.getNumZones() != result.report.outputZones)
            __builtin_trap();
    }
    return 0;
}
