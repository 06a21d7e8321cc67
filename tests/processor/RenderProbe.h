#pragma once

// Helpers for tests that play the whole processor (MIDI in, audio out) and measure what a
// listener would hear: pitch, tone amplitudes, levels and onsets.
#include <gtest/gtest.h>

#include "engine/PitchTable.h"
#include "processor/OfflineRender.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace probe
{
constexpr double kRate = 48000.0;

inline int samples (double seconds) { return (int) std::lround (seconds * kRate); }

inline void setReal (ZorvaneV2AudioProcessor& p, int index, float value)
{
    p.setParameter (index, p.getParam (index)->convertTo0to1 (value));
}

// Routes a matrix slot: source menu id (2 "LFO1" .. 13 "MOD ENV 4"), destination id, amount.
inline void route (ZorvaneV2AudioProcessor& p, int slot, int sourceMenuId, int destination, float amount)
{
    setReal (p, quenrith::modSourceParam (slot), (float) sourceMenuId);
    setReal (p, quenrith::modDestParam (slot), (float) destination);
    setReal (p, quenrith::modRangeParam (slot), amount);
}

// A plain sine on oscillator 1 with a quick attack, full sustain and the given release.
inline void plainSine (ZorvaneV2AudioProcessor& p, float releaseMs = 50.0f)
{
    setReal (p, quenrith::oscParam (0, quenrith::kOscActive), 1.0f);
    setReal (p, quenrith::Param::ADSRAttack, 1.0f);
    setReal (p, quenrith::Param::ADSRSustain, 1.0f);
    setReal (p, quenrith::Param::ADSRRelease, releaseMs);
}

struct Note
{
    int note;
    double on, off; // seconds; off < 0 keeps the key down
    int velocity = 127;
};

inline juce::MidiBuffer notes (std::initializer_list<Note> list)
{
    juce::MidiBuffer m;
    for (const auto& n : list)
    {
        m.addEvent (juce::MidiMessage::noteOn (1, n.note, (juce::uint8) n.velocity), samples (n.on));
        if (n.off >= 0.0)
            m.addEvent (juce::MidiMessage::noteOff (1, n.note), samples (n.off));
    }
    return m;
}

// Amplitude of the sinusoid at `hz` in channel `ch` over [from, to), Hann-windowed so that
// neighbouring notes a few semitones away do not leak into the estimate.
inline double toneAmplitude (const juce::AudioBuffer<float>& audio, int ch, int from, int to, double hz)
{
    std::complex<double> sum;
    double windowSum = 0.0;
    const float* x = audio.getReadPointer (ch);
    const int n = to - from;
    for (int i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * i / (n - 1));
        windowSum += w;
        sum += w * (double) x[from + i] * std::polar (1.0, -2.0 * M_PI * hz * (from + i) / kRate);
    }
    return 2.0 * std::abs (sum) / windowSum;
}

// Amplitude of the fundamental of a sine of amplitude `a` clamped to +-1:
// (1 / pi) x the integral over a cycle of clamp(a sin t) sin t.
inline double clippedSineFundamental (double a)
{
    double sum = 0.0;
    const int steps = 100000;
    for (int k = 0; k < steps; ++k)
    {
        const double t = 2.0 * M_PI * (k + 0.5) / steps;
        sum += std::clamp (a * std::sin (t), -1.0, 1.0) * std::sin (t) * 2.0 / steps;
    }
    return sum;
}

inline double noteAmplitude (const juce::AudioBuffer<float>& audio, double fromSec, double toSec, int note)
{
    return toneAmplitude (audio, 0, samples (fromSec), samples (toSec), PitchTable::freq ((double) note));
}

inline double rms (const juce::AudioBuffer<float>& audio, int ch, int from, int to)
{
    double s = 0.0;
    const float* x = audio.getReadPointer (ch);
    for (int i = from; i < to; ++i)
        s += (double) x[i] * x[i];
    return to > from ? std::sqrt (s / (to - from)) : 0.0;
}

inline double rmsAt (const juce::AudioBuffer<float>& audio, double fromSec, double toSec)
{
    return rms (audio, 0, samples (fromSec), samples (toSec));
}

inline double peak (const juce::AudioBuffer<float>& audio, int ch, int from, int to)
{
    double p = 0.0;
    for (int i = from; i < to; ++i)
        p = juce::jmax (p, (double) std::abs (audio.getSample (ch, i)));
    return p;
}

// Times (in samples, interpolated) of the upward zero crossings of channel `ch` in [from, to).
inline std::vector<double> upwardCrossings (const juce::AudioBuffer<float>& audio, int ch, int from, int to)
{
    std::vector<double> t;
    const float* x = audio.getReadPointer (ch);
    for (int i = juce::jmax (1, from); i < to; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            t.push_back ((i - 1) + (double) -x[i - 1] / (double) (x[i] - x[i - 1]));
    return t;
}

// Mean frequency from the zero crossings of [fromSec, toSec).
inline double pitchHz (const juce::AudioBuffer<float>& audio, double fromSec, double toSec, int ch = 0)
{
    const auto t = upwardCrossings (audio, ch, samples (fromSec), samples (toSec));
    return t.size() > 1 ? (double) (t.size() - 1) * kRate / (t.back() - t.front()) : 0.0;
}

// First sample in [from, to) whose magnitude reaches `threshold`, or -1.
inline int onset (const juce::AudioBuffer<float>& audio, int ch, int from, int to, float threshold)
{
    for (int i = from; i < to; ++i)
        if (std::abs (audio.getSample (ch, i)) >= threshold)
            return i;
    return -1;
}

inline bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return false;
    return true;
}

// A processor ready to play: idle load state and an offline renderer at kRate.
struct Rig
{
    explicit Rig (std::optional<double> tempo = std::nullopt, int block = 512)
    {
        processor.loadState = ZorvaneV2AudioProcessor::Idle;
        render = std::make_unique<quenrith::OfflineRender> (processor, kRate, block, tempo);
    }

    juce::AudioBuffer<float> play (const juce::MidiBuffer& midi, double seconds)
    {
        return render->render (midi, samples (seconds)).audio;
    }

    int activeVoices()
    {
        int n = 0;
        for (int i = 0; i < processor.synth.getNumVoices(); ++i)
            if (processor.synth.getVoice (i)->isVoiceActive())
                ++n;
        return n;
    }

    ZorvaneV2AudioProcessor processor;
    std::unique_ptr<quenrith::OfflineRender> render;
};
} // namespace probe
