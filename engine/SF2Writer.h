#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>
#include <vector>

// Writes SoundFont 2 files: 16-bit samples, one preset with one instrument whose zones map key
// and velocity ranges to mono samples or linked stereo pairs, with root key and loop points.
// Used by the tests, the content tools and the SoundFont import (which writes ".zi2" files).
class SF2Writer
{
public:
    struct Sample
    {
        std::vector<int16_t> points;
        int sampleRate = 44100;
        int rootKey = 60;
        int loopStart = 0, loopEnd = 0; // points, relative to the sample's first point
        juce::String name;
        int pitchCorrection = 0; // cents, -128..127
        // 0: the type and link follow from the zones (mono, or left + right of a stereo zone);
        // otherwise written as given (1 mono, 2 right, 4 left), with `link` as the linked sample.
        int type = 0, link = 0;
    };

    struct Zone
    {
        int left = 0;   // sample index; the only one for a mono zone
        int right = -1; // sample index of the linked right channel, or -1 for mono
        int lowKey = 0, highKey = 127;
        int lowVelocity = 0, highVelocity = 127;
        bool writeKeyRange = true, writeVelocityRange = true;
        int sampleModes = 1; // 0 no loop, 1 loop
        // Further instrument generators {operator, amount}, written before the sample generator
        // of each of the zone's samples (fine tune, pan, root key override and so on).
        std::vector<std::pair<int, int>> generators {};
    };

    std::vector<Sample> samples;
    std::vector<Zone> zones;
    juce::String instrumentName { "Instrument" };
    int bank = 0, program = 0;
    std::vector<std::pair<int, int>> presetGenerators; // written in the preset zone, before its instrument

    // The ".zi2" prefix's version: 1 plays one zone per note; 2 is layered, each zone with the
    // voicing its generators give (engine/SFLoader.h).
    int zi2Version = 1;

    int addSample (Sample s)
    {
        samples.push_back (std::move (s));
        return (int) samples.size() - 1;
    }

    // The whole file; with `zi2Prefix` behind "ZI2-" and four further bytes.
    juce::MemoryBlock write (bool zi2Prefix = false) const;
    bool writeTo (const juce::File& file, bool zi2Prefix = false) const;
};
