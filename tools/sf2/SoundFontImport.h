#pragma once

#include "engine/RiffChunks.h"
#include "engine/SF2Writer.h"

#include <juce_core/juce_core.h>
#include <cstdint>
#include <vector>

// Brings one preset of a SoundFont 2 file into the form the sample player plays the way a
// SoundFont synthesiser plays the preset: a layered instrument with one zone per sample copy,
// each with its own key and velocity range, root key, loop and voicing (envelopes, filter, LFOs,
// attenuation, pan, scale tuning, exclusive class); tuning folded into the root key and the
// sample data; stereo pairs joined. Shared by quenrith-sf2, the benchmark and the tests.
namespace quenrith::sf2
{
struct PresetInfo
{
    int bank = 0, program = 0;
    juce::String name;
};

struct ExtractReport
{
    juce::String presetName;
    int sourceZones = 0;        // preset zone x instrument zone pairs that play a sample
    int stereoByLink = 0;       // stereo pairs found through the sample link
    int stereoByPan = 0;        // stereo pairs found as two zones panned left and right
    int layers = 0;             // most zones (mono or pairs) one key and velocity sounds
    int cutLayerCells = 0;      // key/velocity cells with more zones than the player sounds at once
    int filledCells = 0;        // key/velocity cells no zone covered: the player sounds the nearest key's
    int retunedSamples = 0;     // channels resampled to fold in a tuning
    int outputZones = 0;
    int64_t samplePoints = 0;   // points in the written instrument
    double worstPitchErrorCents = 0.0; // left after rounding the loops and the sample rate
    juce::StringArray uses;     // what the zones set besides their samples ("filter", "vibrato LFO" ...)
    juce::StringArray notes;    // what the player does not do the way the SoundFont asks
};

struct ExtractResult
{
    bool ok = false;
    juce::String error;
    ExtractReport report;
};

class SoundFontFile
{
public:
    // Reads and checks the file. On failure `error` says why in a sentence for the user.
    bool load (const juce::File& file, juce::String& error);
    bool loadFromMemory (const void* data, size_t numBytes, juce::String& error);

    // Banks and programs a host can select with bank select and program change: the presets
    // that can be listed and extracted.
    static constexpr int kMaxBank = 16383, kMaxProgram = 127;

    // Every selectable preset, by bank and then program; `leftOut` (if given) counts the others.
    std::vector<PresetInfo> presets (int* leftOut = nullptr) const;

    // Most sample points one instrument file can hold: its sizes are 32-bit.
    static constexpr int64_t kMaxPoints = (INT32_MAX - (1 << 20)) / 2;
    // Most zones one preset may expand to (preset zones x instrument zones).
    static constexpr int kMaxZones = 4096;
    // Furthest a sample is resampled to fold in its tuning: beyond it a zone is refused.
    static constexpr int kMaxResampleOctaves = 10;

    // Fills `out` (which should be empty) with the preset's instrument. `maxPoints` lowers the
    // size limit (tests). With `summaryOnly` only the report is made (zones, layers, what they
    // use and what is not carried), no sample data.
    ExtractResult extract (int bank, int program, SF2Writer& out, int64_t maxPoints = kMaxPoints,
                           bool summaryOnly = false) const;

    using Span = riff::Span;

private:
    bool parse (juce::String& error);

    juce::MemoryBlock bytes;
    Span smpl, phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
};

// Writes `instrument` as a ".zi2" to `target`: into a temporary file beside it that replaces
// the target only once it is complete, so a failure never leaves a half-written instrument.
bool writeInstrument (const SF2Writer& instrument, const juce::File& target, juce::String& error);

// Reads `sf2`, extracts the preset and writes it to `target` (the tool's extract command).
ExtractResult extractToFile (const juce::File& sf2, int bank, int program, const juce::File& target);
} // namespace quenrith::sf2
