// Host state and the preset block: the plain block of the state an input stands for
// (FuzzSynth.h: the block without its wave slots, which take most of its bytes) loaded as
// setStateInformation loads it once unscrambled (the scrambling is a fixed XOR over 100 kB and
// would take a third of the time), then a note must render finite samples.
#include "FuzzSynth.h"
#include "FuzzTarget.h"
#include "processor/PluginProcessor.h"

QUENRITH_FUZZ_TARGET (preset_state)
{
    auto& p = quenrith::fuzz::processor();
    // A block the load refuses changes nothing: it then plays the default sound, not the last input's.
    quenrith::fuzz::resetParameters (p);
    p.memPresetLoad (quenrith::fuzz::plainStateFromInput (data, size), true);
    quenrith::fuzz::keepWaveTables (p);
    quenrith::fuzz::renderAndCheck (p);
}
