// The SoundFont import: read any bytes as a SoundFont, list its presets, extract the first few
// and load what was written into the player, which must take it. The size limit keeps an
// input's work to its structure: an input holds at most 8192 points, written here up to four
// times over (resampling a million points took most of the time before).
#include "FuzzTarget.h"
#include "engine/SFLoader.h"
#include "tools/sf2/SoundFontImport.h"

QUENRITH_FUZZ_TARGET (sf2import)
{
    quenrith::sf2::SoundFontFile file;
    juce::String error;
    if (! file.loadFromMemory (data, size, error))
        return;

    const auto presets = file.presets();
    for (size_t i = 0; i < presets.size() && i < 3; ++i)
    {
        SF2Writer out;
        const auto result = file.extract (presets[i].bank, presets[i].program, out, 1 << 15);
        if (! result.ok)
        {
            quenrith::fuzz::check (result.error.isNotEmpty(), "a refused preset says why");
            continue;
        }
        const auto block = out.write (true);
        static SFLoader player;
        quenrith::fuzz::check (player.loadFromMemory (block.getData(), block.getSize())
                                   && player.getNumZones() == result.report.outputZones,
                               "the player takes every zone of an extracted instrument");
    }
}
