#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <atomic>
#include <vector>

#include "arp/ArpNote.h"

// What one block of the arpeggiator needs from its host, as plain values.
struct ArpBlockSettings
{
    double sampleRate = 44100.0;
    double bpm = 130.0;     // host tempo; 0 or less (or not finite) means 130
    float length = 8.0f;    // ARPLEN, steps in the pattern (truncated)
    float sync = 14.0f;     // ARPSYNC, note value of one step (truncated)
    float octaves = 1.0f;   // ARPOCT (truncated)
};

// The arpeggiator: turns held keys into a timed note stream from a step pattern, loops a MIDI
// clip while keys are held, or only turns the pattern's step velocities into a modulation source.
//
// Position units: one step spans stepLength units (the samples in one beat); the position grows by
// stepsPerBeat every sample, so a step lasts 1 / stepsPerBeat beats.
//
// Threads: processBlock runs on the audio thread and owns the playing state. The message thread
// changes the pattern, the clip and the playback state through setNotes/setSteps, setClip and
// resetPlayback; those are handed over at the start of the next block without the audio thread
// ever waiting or freeing memory. mode and reloadPending are plain atomics.
class Arp
{
public:
    static constexpr int kNumSteps = 64;
    static constexpr int kMaxStepIndex = 32;    // highest step the engine reads
    static constexpr int kMaxHeld = 128;        // one entry per MIDI note at most
    static constexpr int kMaxLength = 32;
    static constexpr double kDefaultBpm = 130.0;
    static constexpr double kGateMargin = 100.0; // position units cut from every gate

    enum Mode
    {
        modeNone = 0, modeUp, modeDown, modeOrder, modeRandom, modePoly, modeMidiPlayer, modeVelocity
    };

    Arp();

    //==============================================================================
    // Message thread.

    // Loads the pattern: element k = [octave, semitone, velocity, gate, stepOn] fills step k.
    void setNotes (const juce::Array<juce::var>& stepList);

    // Replaces the pattern fields (octave, semitone, velocity, gate, stepOn) of all 64 steps.
    void setSteps (const std::array<arp_note, kNumSteps>& newSteps);
    const std::array<arp_note, kNumSteps>& getSteps() const noexcept { return editSteps; }

    // Replaces the MIDI player's clip (events in play order).
    void setClip (const juce::Array<arp_note>& events);
    const juce::Array<arp_note>& getClip() const noexcept { return editClip; }

    // Empties the held keys, clears every step's playing flag and rewinds to 0 at the next block.
    void resetPlayback() noexcept { resetRequested = true; }

    // The pattern a new arpeggiator starts with: every step on, at velocity 100 and half a step
    // long, so that switching it on over any sound plays the held keys.
    static std::array<arp_note, kNumSteps> initialSteps() noexcept;

    // For tests: makes the random mode repeatable.
    void setRandomSeed (juce::int64 seed) { random.setSeed (seed); }

    std::atomic<int> mode { modeNone };       // 0..7, copied from the mode selector
    std::atomic<bool> reloadPending { false }; // set after a pattern preset or clip load

    // Published at the end of every block for the displays.
    std::atomic<double> position { 0.0 };
    std::atomic<double> patternLength { 0.0 };
    std::atomic<juce::int64> stepLength { 0 };

    //==============================================================================
    // Audio thread.

    // Consumes the block's notes from `localMidi` and replaces its contents with the notes the
    // arpeggiator plays; `levels` receives one step level per sample (grown to numSamples).
    void processBlock (juce::MidiBuffer& localMidi, int numSamples, const ArpBlockSettings& settings,
                       std::vector<double>& levels);

    // Starts over (as resetPlayback does) with these keys held: velocities[n] is key n's velocity
    // 1..127, 0 for a key that is up. What switching the arpeggiator on while keys are down does.
    void takeKeys (const std::array<juce::uint8, 128>& velocities) noexcept;

    // Marks `rec` playing and adds its note-on on channel 1 with velocity
    // floor(velocityScale * rec.velocity * 127), at most 127.
    void startNote (arp_note& rec, juce::MidiBuffer& midi, float velocityScale, int sampleOffset);

    // Steps per beat of ARPSYNC item n: straight, dotted (x 2/3) or triplet (x 1.5) values of
    // 256th to whole notes; n >= 27 (or below 0) keeps `previous`.
    static double stepsPerBeatFor (int n, double previous) noexcept;

    // Read between blocks (tests, diagnostics).
    int getNumHeld() const noexcept { return numHeld; }
    double getStepsPerBeat() const noexcept { return stepsPerBeat; }
    const std::array<arp_note, kNumSteps>& getPlayingSteps() const noexcept { return steps; }

private:
    struct HeldKey
    {
        float velocity = 0.0f; // 0..1
        int note = 0;
    };

    void takeHandover() noexcept;
    void intake (juce::MidiBuffer& localMidi);
    void addHeld (int note, float velocity) noexcept;
    void removeHeld (int note) noexcept;
    void clearPlayingFlags() noexcept;
    void updateTiming (const ArpBlockSettings& settings) noexcept;
    void publish() noexcept;
    int currentStep() const noexcept;

    void patternSample (int i, int activeMode, juce::MidiBuffer& midi, std::vector<double>& levels);
    void clipSample (int i, juce::MidiBuffer& midi, std::vector<double>& levels);
    void advance (int i, int activeMode, juce::MidiBuffer& midi);
    int clampOffset (double offset) const noexcept;

    // Audio-thread state.
    std::array<arp_note, kNumSteps> steps {};
    std::vector<arp_note> clip;
    std::vector<float> clipTimes; // per event: start in position units for the current block
    std::array<HeldKey, kMaxHeld> held {};
    int numHeld = 0;
    std::array<int, kMaxHeld> notes {};
    int numNotes = 0;
    float keyVelocity = 0.0f;

    double secondsPerBeat = 60.0 / kDefaultBpm;
    double sampleRate = 44100.0;
    int length = 8;
    int octaves = 1;
    double pos = 0.0;
    double patLength = 0.0;
    juce::int64 stepLen = 0;
    double stepsPerBeat = 4.0;
    int blockSamples = 0;
    bool restartAtBlockStart = false;

    juce::MidiBuffer incoming, scratch; // the block's events as they came in; reordering space
    juce::Random random;

    // Hand-over from the message thread.
    juce::SpinLock handoverLock;
    std::array<arp_note, kNumSteps> pendingSteps {};
    std::vector<arp_note> pendingClip;
    std::vector<float> pendingTimes;
    bool stepsChanged = false, clipChanged = false; // guarded by handoverLock
    std::atomic<bool> resetRequested { false };

    // The message thread's copies (what the editor and the preset code read).
    std::array<arp_note, kNumSteps> editSteps {};
    juce::Array<arp_note> editClip;

    JUCE_DECLARE_NON_COPYABLE (Arp)
};
