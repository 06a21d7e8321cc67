#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>
#include <vector>

// Writes small SoundFont 2 files: 16-bit samples, one instrument whose zones map key and
// velocity ranges to mono samples or linked stereo pairs, with root key and loop points.
// Used by the tests and by the content tools.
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
    };

    struct Zone
    {
        int left = 0;   // sample index; the only one for a mono zone
        int right = -1; // sample index of the linked right channel, or -1 for mono
        int lowKey = 0, highKey = 127;
        int lowVelocity = 0, highVelocity = 127;
        bool writeKeyRange = true, writeVelocityRange = true;
        int sampleModes = 1; // 0 no loop, 1 loop
    };

    std::vector<Sample> samples;
    std::vector<Zone> zones;
    juce::String instrumentName { "Instrument" };

    int addSample (Sample s)
    {
        samples.push_back (std::move (s));
        return (int) samples.size() - 1;
    }

    // The whole file; with `zi2Prefix` behind "ZI2-" and four further bytes.
    juce::MemoryBlock write (bool zi2Prefix = false) const;
    bool writeTo (const juce::File& file, bool zi2Prefix = false) const;
};
