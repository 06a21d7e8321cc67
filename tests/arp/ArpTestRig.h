#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>
#include <vector>

#include "arp/Arp.h"

// Drives an Arp block by block with events at absolute sample times and collects what it emits,
// also at absolute sample times.
namespace arptest
{
struct Emitted
{
    juce::int64 sample;
    juce::MidiMessage message;
};

struct Rig
{
    Arp arp;
    ArpBlockSettings settings;
    std::vector<double> levels;
    int blockSize = 512;
    juce::int64 now = 0;
    std::vector<Emitted> out;
    std::vector<std::pair<juce::int64, juce::MidiMessage>> pending;

    Rig()
    {
        settings.sampleRate = 44100.0;
        settings.bpm = 130.0;
        settings.length = 8.0f;
        settings.sync = 14.0f;
        settings.octaves = 1.0f;
    }

    // Every step on, with the given gate and velocity, no offsets.
    void setPattern (float gate = 0.5f, float velocity = 1.0f)
    {
        std::array<arp_note, Arp::kNumSteps> steps {};
        for (auto& s : steps)
        {
            s.stepOn = true;
            s.gate = gate;
            s.velocity = velocity;
        }
        arp.setSteps (steps);
    }

    void press (juce::int64 at, int note, int velocity = 127)
    {
        pending.push_back ({ at, juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity) });
    }

    void release (juce::int64 at, int note)
    {
        pending.push_back ({ at, juce::MidiMessage::noteOff (1, note, (juce::uint8) 0) });
    }

    void add (juce::int64 at, const juce::MidiMessage& m) { pending.push_back ({ at, m }); }

    // Runs whole blocks until `numSamples` more samples have passed.
    void run (juce::int64 numSamples)
    {
        const juce::int64 end = now + numSamples;
        juce::MidiBuffer midi;
        while (now < end)
        {
            const int n = (int) juce::jmin ((juce::int64) blockSize, end - now);
            midi.clear();
            for (const auto& [at, m] : pending)
                if (at >= now && at < now + n)
                    midi.addEvent (m, (int) (at - now));

            arp.processBlock (midi, n, settings, levels);

            for (const auto meta : midi)
                out.push_back ({ now + meta.samplePosition, meta.getMessage() });
            now += n;
        }
    }

    std::vector<Emitted> noteOns() const
    {
        std::vector<Emitted> r;
        for (const auto& e : out)
            if (e.message.isNoteOn())
                r.push_back (e);
        return r;
    }

    std::vector<juce::int64> allNotesOffTimes() const
    {
        std::vector<juce::int64> r;
        for (const auto& e : out)
            if (e.message.isAllNotesOff())
                r.push_back (e.sample);
        return r;
    }

    std::vector<int> noteNumbers() const
    {
        std::vector<int> r;
        for (const auto& e : noteOns())
            r.push_back (e.message.getNoteNumber());
        return r;
    }

    // Timing derived from the settings, in position units and samples.
    double patternLength() const
    {
        return std::floor (settings.length) * settings.sampleRate * (60.0 / settings.bpm);
    }
    juce::int64 stepLength() const { return (juce::int64) std::floor (patternLength() / std::floor (settings.length)); }

    // Samples from a restart (position 0) to the next: the first sample after whose advance
    // floor(patternLength) <= stepsPerBeat + position.
    juce::int64 cycleSamples (double stepsPerBeat) const
    {
        const double target = std::floor (patternLength()) - stepsPerBeat;
        return (juce::int64) std::ceil (target / stepsPerBeat);
    }
};
} // namespace arptest
