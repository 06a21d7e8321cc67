#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>
#include <vector>

#include "engine/HandOver.h"
#include "engine/SampleLayers.h"
#include "engine/ZoneVoicing.h"

// Sample-instrument player: a SoundFont 2 file (optionally behind the 8-byte "ZI2-" prefix),
// two channels looped between the zone's loop points. Files of the first form play one zone per
// note and velocity; layered files (prefix version 2 and later) play every zone that holds the
// note, each with what the SoundFont set for it (ZoneVoicing), as SampleLayers.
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
        quenrith::ZoneVoicing voicing; // layered instruments only
    };

    // One loaded instrument. Never changed once built: a new file gives a new instrument, handed
    // to the audio thread whole (engine/HandOver.h).
    struct Instrument
    {
        std::vector<Zone> zones;
        bool loopEnabled = false;
        bool layered = false; // every zone that holds a note sounds, with its voicing
        juce::String filePath;

        // Layered instruments: the zones that hold (key, velocity), at most `max`, into `out`;
        // where none does, those of the nearest key that has any at that velocity, else zone 0.
        int findLayers (int key, int velocity, int* out, int max) const noexcept;

        // First zone whose key and velocity ranges hold (key, velocity 0..127), trying key + 1 ...
        // up to 126, else zone 0.
        int findZone (int key, int velocity) const noexcept;
        const Zone& zone (int index) const noexcept { return zones[(size_t) juce::jlimit (0, (int) zones.size() - 1, index)]; }
    };

    // Builds an instrument from a file or from a whole file's bytes in memory, touching no player;
    // null when the bytes are not a usable instrument. Every size and count in the file is checked
    // against the bytes present: a damaged file loads partially or not at all. `progress` (0..100)
    // follows the zones made.
    static std::shared_ptr<Instrument> read (const juce::String& path, std::atomic<double>* progress = nullptr);
    static std::shared_ptr<Instrument> parse (const void* data, size_t numBytes,
                                               std::atomic<double>* progress = nullptr);

    // Reads the file and makes it the current instrument; on failure the player is left empty.
    bool Load (const juce::String& path);
    // The same from bytes in memory (a whole ".sf2" or ".zi2" file).
    bool loadFromMemory (const void* data, size_t numBytes);
    void Unload();

    // Any thread but the audio one: makes `next` (null: none) the current instrument. A voice
    // still reading the old one keeps it until its block ends.
    void setInstrument (std::shared_ptr<const Instrument> next) { current.publish (std::move (next)); }
    void setReclaimer (quenrith::Reclaimer* r) noexcept { current.setReclaimer (r); }

    // Audio thread, inside a block: the current instrument (null when none); take it once and
    // use only that pointer.
    const Instrument* instrument() const noexcept { return current.get(); }
    // Other threads: the current instrument, kept alive while the share is held.
    std::shared_ptr<const Instrument> shareInstrument() const { return current.share(); }

    bool isLoaded() const noexcept { return instrument() != nullptr; }

    // Conveniences on the current instrument for code that runs alone with the player (tests,
    // tools): each call takes the instrument anew.
    int getNumZones() const noexcept;
    const Zone& getZone (int index) const noexcept { return instrument()->zone (index); }
    int findZone (int key, int velocity) const noexcept;
    bool isLooping() const noexcept;
    juce::String getFilePath() const;

    // Adds one stereo sample at positions[0..1] (left, right) and advances them.
    void process (double& left, double& right, double* positions, int zoneIndex, double increment,
                  float startParameter, bool allowLinear) noexcept;

    // process for n samples, each written (not added) into left[i] and right[i]; the instrument,
    // zone, interpolation and gain are taken once for the run. With `mayLeaveRight`, a run that
    // reads the same on both sides (a mono zone at equal positions, or no instrument) writes only
    // left and returns true: right[i] is then left[i].
    bool processBlock (double* left, double* right, double* positions, int zoneIndex, double increment,
                       float startParameter, bool allowLinear, int n, bool mayLeaveRight = false) noexcept;

    // Layered instruments, audio thread. Sets `layers` up for a note of the current instrument
    // (none when it is not layered) and returns the zone the voice's increment is for.
    int startLayers (quenrith::SampleLayers& layers, int key, int velocity, double sampleRate) const noexcept;
    // Writes (not adds) n samples of every layer, the voice's increment multiplied by each
    // layer's own ratio and modulation.
    void processLayers (quenrith::SampleLayers& layers, double* left, double* right, double increment,
                        float startParameter, bool allowLinear, int n) noexcept;

    // Cubic read of one channel of a zone of the current instrument.
    double hiInterpChannel (const Zone& zone, int channel, double position) const noexcept;

    std::atomic<int> interpolation { 1 }; // 0 none, 1 linear, other cubic
    std::atomic<double> gain { 0.8 };
    std::atomic<double> loadProgress { 0.0 };

private:
    // One stereo sample of `zone` at positions[0..1] into out[0..1]; advances the positions.
    static void sampleAt (const Zone& zone, bool loop, double* positions, double increment, float startParameter,
                          int mode, bool allowLinear, double* out) noexcept;
    // processBlock's run of a mono zone at equal positions, into out[0..n).
    static void monoBlock (const Zone& zone, bool loop, double* positions, double increment, float startParameter,
                           int mode, bool allowLinear, double g, double* out, int n) noexcept;

    quenrith::HandOver<Instrument> current;
};
