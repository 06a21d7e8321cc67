#pragma once

// Renders one held note of a simple sound through the whole processor (MIDI in, audio out), for
// the quality tool and the tests.
#include "processor/OfflineRender.h"
#include "processor/ParameterTable.h"
#include "processor/PluginProcessor.h"
#include "engine/UnisonTables.h"

#include <functional>
#include <vector>

namespace quenrith::quality
{
inline void setReal (ZorvaneV2AudioProcessor& p, int index, float value)
{
    p.setParameter (index, p.getParam (index)->convertTo0to1 (value));
}

// Oscillator 1 alone playing `wave` (a basic shape's name or a wave the processor can find), the
// filter at its defaults (open, 18 kHz), a 1 ms attack to full sustain, no effects.
inline void oneOscillator (ZorvaneV2AudioProcessor& p, const juce::String& wave, int waveQuality = 1)
{
    p.oscWaveNames[0] = wave;
    p.applyOscillatorSource (0);
    setReal (p, oscParam (0, kOscActive), 1.0f);
    setReal (p, Param::ADSRAttack, 1.0f);
    setReal (p, Param::ADSRSustain, 1.0f);
    p.waveQuality = waveQuality;
    p.applyQuality();
}

// Oscillator 1 alone playing `wave` (any number of points) as its custom wavetable, otherwise
// as oneOscillator.
inline void oneWavetable (ZorvaneV2AudioProcessor& p, const juce::Array<double>& wave, int waveQuality = 1)
{
    juce::Array<float> points;
    for (double v : wave)
        points.add ((float) v);
    p.setWaveSamples (ZorvaneV2AudioProcessor::kFirstWaveSlot, points);
    oneOscillator (p, "custom wavetable", waveQuality);
}

// Oscillator 1's unison stack on: `voices` and `mode` as the parameters take them, `detune` 0..1,
// the stack's mix full (the main voice still sounds beside it).
inline void withUnison (ZorvaneV2AudioProcessor& p, int voices, int mode, float detune)
{
    setReal (p, oscParam (0, kUniVoices), (float) voices);
    setReal (p, oscParam (0, kUniMode), (float) mode);
    setReal (p, oscParam (0, kOscDet), detune);
    setReal (p, oscParam (0, kUniMix), 1.0f);
}

// The frequencies a note of fundamental f0 sounds at with that stack: the main voice's and each
// stack voice's (f0 * (1 + (ratio - 1) * detune)).
inline std::vector<double> unisonFundamentals (double f0, int voices, int mode, double detune)
{
    std::vector<double> all { f0 };
    const auto list = UnisonTables::ratioList (voices, mode);
    for (int k = 0; k < list.count; ++k)
        all.push_back (f0 * (1.0 + (list.ratio[(size_t) k] - 1.0) * detune));
    return all;
}

// A cycle as someone might draw it: eight flat steps at uneven levels with a ramp across the
// middle, full of sharp corners.
inline juce::Array<double> drawnWave()
{
    const double steps[8] = { 0.9, 0.3, -0.2, 0.6, -0.8, -0.1, -0.6, 0.2 };
    juce::Array<double> wave;
    for (int i = 0; i < ZorvaneV2AudioProcessor::kWaveSlotLength; ++i)
    {
        const double t = (double) i / ZorvaneV2AudioProcessor::kWaveSlotLength;
        wave.add (t > 0.4 && t < 0.6 ? (t - 0.5) * 8.0 : steps[(int) (t * 8.0)]);
    }
    return wave;
}

// The last `n` samples of the left channel of `note` held (velocity 127) for `settle` seconds
// plus those n samples, at `rate`, after `setup` configured a fresh processor.
inline std::vector<float> renderHeldNote (const std::function<void (ZorvaneV2AudioProcessor&)>& setup, double rate,
                                          int note, int n, double settle = 0.1)
{
    ZorvaneV2AudioProcessor p;
    p.loadState = ZorvaneV2AudioProcessor::Idle;
    OfflineRender render (p, rate, 512);
    setup (p);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
    const int skip = (int) (settle * rate);
    const auto audio = render.render (midi, skip + n).audio;
    const float* x = audio.getReadPointer (0);
    return { x + skip, x + skip + n };
}
} // namespace quenrith::quality
