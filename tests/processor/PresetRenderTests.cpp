// A whole sound saved as host state and restored on a fresh processor plays back sample for
// sample the same.
#include "RenderProbe.h"

using namespace quenrith;
using namespace probe;

namespace
{
// Several oscillators (saw, square, a custom wave), a resonant filter with its envelope, shaped
// envelopes, matrix routings from LFOs and envelopes, five effects on in a changed order, a
// synced delay and a monophonic keyboard. Unison stays off: its phases are random per note.
//
// Every parameter is first set through its normalised value, as a host or a preset load sets it:
// the block stores normalised float values, and a few construction defaults (80 Hz on the
// skewed equaliser range, for one) have no float normalised value that maps back to them exactly.
void buildSound (ZorvaneV2AudioProcessor& p)
{
    for (int i = 0; i < kNumParameters; ++i)
        p.setParameter (i, p.normalisedValue (i));

    juce::Array<float> wave;
    for (int i = 0; i < ZorvaneV2AudioProcessor::kWaveSlotLength; ++i)
    {
        const double t = 2.0 * M_PI * i / ZorvaneV2AudioProcessor::kWaveSlotLength;
        wave.add ((float) (0.6 * std::sin (t) + 0.3 * std::sin (3.0 * t) + 0.1 * std::sin (7.0 * t)));
    }
    p.setWaveSamples (ZorvaneV2AudioProcessor::kFirstWaveSlot + 2, wave);
    p.oscWaveNames = { { "Saw", "Square", "CUSTOM WAVETABLE", "Sine" } };
    for (int osc = 0; osc < 4; ++osc)
        p.applyOscillatorSource (osc);

    for (int osc = 0; osc < 3; ++osc)
        setReal (p, oscParam (osc, kOscActive), 1.0f);
    setReal (p, oscParam (0, kOscVol), 0.5f);
    setReal (p, oscParam (1, kOscSemi), -12.0f);
    setReal (p, oscParam (1, kOscPan), -0.4f);
    setReal (p, oscParam (2, kOscFine), 0.07f);
    setReal (p, oscParam (2, kOscPan), 0.6f);
    setReal (p, oscParam (2, kOscLowEq), 0.1f);
    setReal (p, oscParam (0, kOscFm), 0.2f);

    setReal (p, Param::FILTYP, 2.0f);
    setReal (p, Param::FILCUT, 1200.0f);
    setReal (p, Param::FILRES, 3.0f);
    setReal (p, Param::FADSRAmt, 0.3f);
    setReal (p, Param::FADSRDecay, 300.0f);
    setReal (p, Param::FADSRSustain, 0.2f);
    setReal (p, Param::ADSRAttack, 15.0f);
    setReal (p, Param::ADSRDecay, 200.0f);
    setReal (p, Param::ADSRSustain, 0.6f);
    setReal (p, Param::ADSRRelease, 300.0f);
    setReal (p, Param::ADSRCurve, 0.4f);
    setReal (p, Param::GLIDE, 0.05f);

    setReal (p, Param::LFO1VOL, 0.8f);
    setReal (p, Param::LFO1SPD, 0.15f);
    setReal (p, Param::LFO2VOL, 0.5f);
    setReal (p, modEnvParam (0, 0), 1.0f);
    setReal (p, modEnvParam (0, 2), 150.0f);
    setReal (p, modEnvParam (0, 3), 0.0f);
    route (p, 0, 2, 140, 0.3f);  // LFO1 -> FILTER CUTOFF
    route (p, 1, 10, 23, 0.05f); // MOD ENV 1 -> OSC1 PITCH
    route (p, 2, 3, 161, 0.5f);  // LFO2 -> PAN
    route (p, 3, 2, 222, 0.4f);  // LFO1 -> CHORUS MIX

    setReal (p, Param::DISTSEL, 3.0f);
    setReal (p, Param::DISTDRIVE, 0.3f);
    setReal (p, Param::DISTMIX, 0.5f);
    setReal (p, Param::DISTAMT, 0.8f);
    setReal (p, Param::CHORUSMIX, 40.0f);
    setReal (p, Param::DELAYMIX, 30.0f);
    setReal (p, Param::DELAYSYNC, 1.0f);
    p.setParameter (Param::DELAYTIME, 1.5f / 7.0f); // "1/8"
    setReal (p, Param::REVERBMIX, 25.0f);
    setReal (p, Param::EQHGAIN, -6.0f);
    for (int e : { 0, 1, 3, 4, 5 })
        setReal (p, fxActiveParam (e), 1.0f);
    p.effectOrder = { { 4, 2, 1, 5, 0, 3 } };

    setReal (p, Param::KEYMDE, 1.0f);
}

juce::AudioBuffer<float> perform (ZorvaneV2AudioProcessor& p)
{
    p.loadState = ZorvaneV2AudioProcessor::Idle;
    OfflineRender render (p, kRate, 256, 120.0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 90), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 110), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 55, (juce::uint8) 80), samples (0.3));
    midi.addEvent (juce::MidiMessage::noteOff (1, 55), samples (0.6));
    midi.addEvent (juce::MidiMessage::noteOff (1, 48), samples (0.9));
    return render.render (midi, samples (1.6)).audio;
}
} // namespace

TEST (PresetRender, RestoredStatePlaysTheSameSamples)
{
    ZorvaneV2AudioProcessor original;
    buildSound (original);
    juce::MemoryBlock state;
    original.getStateInformation (state);

    ZorvaneV2AudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_EQ (restored.synth.getNumVoices(), 2);
    ASSERT_EQ (restored.effectOrder, original.effectOrder);

    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ (restored.paramValue (i), original.paramValue (i)) << original.getParam (i)->getName (64);
    const auto expected = perform (original);
    const auto actual = perform (restored);
    ASSERT_GT (measure (expected).rms[0], 0.01f);
    ASSERT_FALSE (measure (expected).nonFinite);

    int firstDifference = -1;
    for (int i = 0; i < expected.getNumSamples() && firstDifference < 0; ++i)
        for (int ch = 0; ch < 2; ++ch)
            if (expected.getSample (ch, i) != actual.getSample (ch, i))
                firstDifference = i;
    EXPECT_EQ (firstDifference, -1) << "first differing sample at " << firstDifference / kRate << " s";
}
