#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// Plays the same single notes through an instrument extracted from a SoundFont (import + the
// processor) and through Debian's FluidSynth from the SoundFont itself (reverb and chorus off),
// and measures per note what a listener compares: pitch, loudness and brightness.
namespace quenrith::sf2
{
struct CompareNote
{
    int key = 60, velocity = 127;
};

// The notes both renders play, one after the other: each held kNoteSeconds, then kGapSeconds of
// release.
struct CompareSchedule
{
    static constexpr double kRate = 44100.0;
    static constexpr double kNoteSeconds = 1.5, kGapSeconds = 0.8, kLead = 0.1;

    std::vector<CompareNote> notes;

    double noteStart (size_t index) const noexcept { return kLead + (double) index * (kNoteSeconds + kGapSeconds); }
    int totalSamples() const noexcept { return (int) std::ceil (noteStart (notes.size()) * kRate); }

    // Keys 36..96 every 6, at velocities 64 and 127.
    static CompareSchedule standard();
};

// One note's figures: ours against FluidSynth's.
struct NoteFigures
{
    CompareNote note;
    double cents = 0.0;         // our pitch above theirs
    double levelDb = 0.0;       // our level over the note's first second above theirs
    double centroidRatio = 1.0; // our spectral centroid (first 1.2 s) over theirs
    bool silent = false;        // one render had (next to) nothing to measure
};

// Pitch of `ours` against `theirs` in cents around `from` (about 0.6 s of both is read): the
// weighted median over the strong partials both renders share, each from the phase drift
// between the two renders. Positive: ours is higher.
double centsApart (const float* theirs, const float* ours, int from);

// Figures for note `index` of `schedule` from two stereo renders of it.
NoteFigures measureNote (const juce::AudioBuffer<float>& theirs, const juce::AudioBuffer<float>& ours,
                         const CompareSchedule& schedule, size_t index);

// A standard MIDI file of the schedule on channel 1 after a bank select and program change.
juce::MemoryBlock scheduleMidi (const CompareSchedule& schedule, int bank, int program);

// FluidSynth's render of the schedule (`fluidsynth` is the program's path), or nothing with
// `error` set. `work` is a folder for its files.
std::optional<juce::AudioBuffer<float>> renderFluidSynth (const juce::File& fluidsynth, const juce::File& soundFont,
                                                          int bank, int program, const CompareSchedule& schedule,
                                                          const juce::File& work, juce::String& error);

// The processor's render of the schedule with oscillator 1 playing the instrument file `zi2`
// (nothing else on, the amplitude envelope a 1 ms attack to full sustain), each note reaching
// its voice with the velocity the schedule gives (velocities 101..126 are left out: the synth's
// velocity curve cannot deliver them).
juce::AudioBuffer<float> renderQuenrith (const juce::File& zi2, const CompareSchedule& schedule);

struct PresetComparison
{
    juce::String name;
    std::vector<NoteFigures> notes;
    juce::String error; // empty when both renders were made
};

// Extracts the preset, renders both sides and measures every note.
PresetComparison comparePreset (const juce::File& fluidsynth, const juce::File& soundFont, int bank, int program,
                                const CompareSchedule& schedule, const juce::File& work);

// The limits a note is held to: pitch within 3 cents, level within 2 dB, centroid ratio within
// 0.85..1.15.
struct CompareLimits
{
    double cents = 3.0, levelDb = 2.0, centroidLow = 0.85, centroidHigh = 1.15;
};

// A plain-text table of the figures, one line per note, and a closing count of notes within
// each limit.
juce::String formatComparison (const std::vector<PresetComparison>& presets, const CompareLimits& limits = {});
} // namespace quenrith::sf2
