#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <vector>

// Sample-instrument player: a SoundFont 2 file (optionally behind the 8-byte "ZI2-" prefix),
// one zone per note and velocity, two channels looped between the zone's loop points.
class SFLoader
{
public:
    struct Channel
    {
        std::vector<float> points; // already multiplied by the sample's normalisation gain
        int loopStart = 0, loopEnd = 0, length = 0;
    };

    struct Zone
    {
        int lowKey = 0, highKey = 127;
        float lowVelocity = 0.0f, highVelocity = 0.0f; // both 0: any velocity
        int rootKey = 60;
        double sampleRate = 44100.0;
        Channel channel[2];
        bool stereo = true; // false: both channels hold the same mono sample
    };

    // Reads the file, replacing any previous content. Returns false (and leaves the player
    // empty) when the file cannot be read as an instrument. Every size and count in the file is
    // checked against the bytes present: a damaged file loads partially or not at all.
    bool Load (const juce::String& path);
    // The same from bytes in memory (a whole ".sf2" or ".zi2" file).
    bool loadFromMemory (const void* data, size_t numBytes);
    void Unload();

    bool isLoaded() const noexcept { return loaded.load(); }
    int getNumZones() const noexcept { return (int) zones.size(); }
    const Zone& getZone (int index) const noexcept { return zones[(size_t) index]; }

    // First zone whose key and velocity ranges hold (key, velocity 0..127), trying key + 1 ...
    // up to 126, else zone 0.
    int findZone (int key, int velocity) const noexcept;

    // Adds one stereo sample at positions[0..1] (left, right) and advances them.
    void process (double& left, double& right, double* positions, int zoneIndex, double increment,
                  float startParameter, bool allowLinear) noexcept;

    // process for n samples, each written (not added) into left[i] and right[i]; the file, zone,
    // interpolation and gain are taken once for the run.
    void processBlock (double* left, double* right, double* positions, int zoneIndex, double increment,
                       float startParameter, bool allowLinear, int n) noexcept;

    double hiInterpChannel (const Zone& zone, int channel, double position) const noexcept;

    juce::String filePath;
    bool loopEnabled = false;
    std::atomic<int> interpolation { 1 }; // 0 none, 1 linear, other cubic
    std::atomic<double> gain { 0.8 };
    std::atomic<double> loadProgress { 0.0 };
    juce::CriticalSection lock;

private:
    bool parse (const juce::uint8* data, size_t numBytes);

    // One stereo sample of `zone` at positions[0..1] into out[0..1]; advances the positions.
    void sampleAt (const Zone& zone, double* positions, double increment, float startParameter, int mode,
                   bool allowLinear, double* out) const noexcept;

    std::atomic<bool> loaded { false };
    std::vector<Zone> zones;
};
