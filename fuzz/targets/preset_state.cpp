// Host state and the preset block: setStateInformation (which unscrambles and runs
// memPresetLoad) with the state an input stands for (FuzzSynth.h: the block without its wave
// slots, which take most of its bytes), then a note must render finite samples.
#include "FuzzSynth.h"
#include "FuzzTarget.h"
#include "processor/PluginProcessor.h"

QUENRITH_FUZZ_TARGET (preset_state)
{
    auto& p = quenrith::fuzz::processor();
    // A block the load refuses changes nothing: it then plays the default sound, not the last input's.
    quenrith::fuzz::resetParameters (p);
    const auto state = quenrith::fuzz::hostStateFromInput (data, size);
    p.setStateInformation (state.getData(), (int) state.getSize());
    quenrith::fuzz::renderAndCheck (p);
}
