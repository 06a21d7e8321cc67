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

double ZorvaneV2AudioProcessor::nextLfoSample (int lfo, double depth) noexcept
{
    // Sine with the oscillator's phase convention: wrapped into (0, 1], then advanced.
    auto& s = lfoStates[(size_t) lfo];
    if (s.phase >= 1.0)
        s.phase -= 1.0;
    if (s.phase <= 0.0)
        s.phase += 1.0;

    const double out = depth * std::sin (juce::MathConstants<double>::twoPi * s.phase);
    s.phase += s.increment;
    return juce::jlimit (-1.0, 1.0, out);
}

void ZorvaneV2AudioProcessor::runLfos (int numSamples) noexcept
{
    // Both arrays were reserved for the prepared block size; only a larger block grows them.
    lfo1Values.resize ((size_t) numSamples);
    lfo2Values.resize ((size_t) numSamples);

    const int speedIndex[2] = { Param::LFO1SPD, Param::LFO2SPD };
    const int volumeIndex[2] = { Param::LFO1VOL, Param::LFO2VOL };
    double depth[2] {};

    for (int n = 0; n < 2; ++n)
    {
        const double rate = lfo::rateHz (n, lfoSyncFlag[(size_t) n].load(), lfoSyncedRate[(size_t) n].load(),
                                         paramValue (speedIndex[n]));
        lfoStates[(size_t) n].increment = rate / currentSampleRate;
        depth[n] = lfo::depth (paramValue (volumeIndex[n]), modMatrix.dest (lfo::kDepthDestination[n]));
    }

    for (int i = 0; i < numSamples; ++i)
    {
        lfo1Values[(size_t) i] = nextLfoSample (0, depth[0]);
        lfo2Values[(size_t) i] = nextLfoSample (1, depth[1]);
    }
}
