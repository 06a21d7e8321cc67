// Processor-level modulation: the envelope settings, the two LFOs and the global matrix pass.
#include "processor/PluginProcessor.h"
#include "engine/LfoSettings.h"

#include <cmath>

using namespace quenrith;

void ZorvaneV2AudioProcessor::loadEnvelopeSettings() noexcept
{
    // Attack, decay, sustain, release and curve are consecutive for every envelope.
    const int firstIndex[kNumEnvelopes] = { Param::ADSRAttack, Param::FADSRAttack, modEnvParam (0, 1),
                                            modEnvParam (1, 1), modEnvParam (2, 1), modEnvParam (3, 1) };

    for (int e = 0; e < kNumEnvelopes; ++e)
    {
        const int p = firstIndex[e];
        envelopes[(size_t) e].setTimes (paramValue (p), paramValue (p + 1), paramValue (p + 2), paramValue (p + 3),
                                        paramValue (p + 4));
    }
}

void ZorvaneV2AudioProcessor::restartGlobalEnvelopes() noexcept
{
    for (auto& s : globalEnvelopes)
        s.noteOn (1.0);
}

void ZorvaneV2AudioProcessor::releaseGlobalEnvelopes() noexcept
{
    for (auto& s : globalEnvelopes)
        s.noteOff();
}

//==============================================================================
void ZorvaneV2AudioProcessor::resetLfoPhase (int lfo) noexcept
{
    if (lfo == 0 || lfo == 1)
        lfoStates[(size_t) lfo].phase = 0.0;
}

void ZorvaneV2AudioProcessor::runLfos (int numSamples) noexcept
{
    // Both arrays were reserved for the prepared block size; only a larger block grows them.
    lfo1Values.resize ((size_t) numSamples);
    lfo2Values.resize ((size_t) numSamples);

    const int speedIndex[2] = { Param::LFO1SPD, Param::LFO2SPD };
    const int volumeIndex[2] = { Param::LFO1VOL, Param::LFO2VOL };

    for (int n = 0; n < 2; ++n)
    {
        const double rate = lfo::rateHz (n, lfoSyncFlag[(size_t) n].load(), lfoSyncedRate[(size_t) n].load(),
                                         paramValue (speedIndex[n]));
        lfoStates[(size_t) n].increment = rate / currentSampleRate;

        // The depth is the LFO's amplitude whatever it plays (basic shape or custom wave).
        const double depth = lfo::depth (paramValue (volumeIndex[n]), modMatrix.dest (lfo::kDepthDestination[n]));
        auto& osc = oscillators[(size_t) n];
        osc.basic.amplitude = depth;
        osc.custom.amplitude = depth;
        osc.amplitude = depth;
    }

    // Each LFO over the block in one call (the two share nothing): the block form of the
    // oscillator gives what its per-sample form gives.
    lfoRight.resize ((size_t) numSamples);
    oscillators[0].processBlock (lfoStates[0], lfo1Values.data(), lfoRight.data(), numSamples, false, false);
    oscillators[1].processBlock (lfoStates[1], lfo2Values.data(), lfoRight.data(), numSamples, false, false);
}
