#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <array>
#include <atomic>
#include <functional>
#include <vector>
#include <memory>

#include "engine/CADSREnvL.h"
#include "arp/Arp.h"
#include "effects/EffectChain.h"
#include "engine/HandOver.h"
#include "engine/ModulationMatrix.h"
#include "processor/BackgroundWork.h"
#include "processor/DataList.h"
#include "processor/ChainOrder.h"
#include "processor/Oscillator.h"
#include "processor/ParameterTable.h"
#include "processor/WaveTable.h"
#include "processor/ZorvaneSynth.h"

namespace quenrith
{
class SkinSet; // the editor's skin images (gui/look/SkinSet.h); the engine never looks inside
}

// The synth's processor. Its member functions are spread over processor/ by concern:
// ProcessorParameters.cpp (the parameter set and setParameter), ProcessorLifecycle.cpp
// (construction, preparation, voice layout), ProcessorBlock.cpp (the audio callback),
// ProcessorState.cpp (host state) and AppFolder.cpp (the application folder).
//
// Threads and lifetime
// --------------------
// - The audio thread (processBlock) never waits for another thread and never frees or allocates
//   beyond its own containers. It takes the synthesiser's voice lock, which others hold only for
//   pointer-sized work (a voice-layout swap, stopping voices after a load).
// - Sound data that the audio thread reads and other threads replace (sample instruments,
//   wavetables, the modulation routing, the effect order) is handed over whole: built off the
//   audio thread, published with one atomic store, the old object freed later off the audio
//   thread (engine/HandOver.h: `reclaimer`, `audioEpoch`).
// - Parameter changes a host makes on any thread but the message thread are applied on the
//   processor's own work thread (`backgroundWork()`, processor/BackgroundWork.h), which also frees
//   replaced objects. The destructor stops it first: nothing of the processor runs on another
//   thread once it has begun. Later background work (loading, importing) posts to the same
//   BackgroundWork, or to one of its own that its owner stops the same way.
// - presetLock serialises every change to the sound (parameter dispatch, preset application,
//   voice layout) and state saving; it is held only for short work that never waits.
class ZorvaneV2AudioProcessor : public juce::AudioProcessor
{
public:
    ZorvaneV2AudioProcessor();
    ~ZorvaneV2AudioProcessor() override;

    //==============================================================================
    // Host answers.
    const juce::String getName() const override { return "Quenrith"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // The one program is the current sound; hosts list it by this name (an LV2 bundle's preset
    // needs a label).
    const juce::String getProgramName (int) override { return "Quenrith"; }
    void changeProgramName (int, const juce::String&) override {}
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    // The editor lives in the gui library, which the engine does not link: programs that show it
    // register its factory here (gui/editor/RegisterEditor.cpp). Without one, hosts get JUCE's
    // generic editor.
    using EditorFactory = juce::AudioProcessorEditor* (*) (ZorvaneV2AudioProcessor&);
    static inline EditorFactory editorFactory = nullptr;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void reset() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    // Parameters.
    static constexpr int kNumParams = quenrith::kNumParameters;

    // Applies a change by index and normalised value; the single entry for parameter changes.
    void setParameter (int index, float normalisedValue);

    // Real value of a parameter (what rendering reads).
    float paramValue (int index) const noexcept { return params[(size_t) index]->get(); }
    juce::AudioParameterFloat* getParam (int index) const noexcept { return params[(size_t) index]; }
    float normalisedValue (int index) const noexcept
    {
        return static_cast<const juce::AudioProcessorParameter*> (params[(size_t) index])->getValue();
    }

    // The host hears of values the plug-in changes itself (write-backs, preset and state loads)
    // on the message thread, whichever thread changed them.
    void announceToHost (int index);
    void announceAllToHost();
    // Delivers what is queued at once (message thread).
    void deliverHostAnnouncements();

    // Milliseconds of a note value ("1/16" .. "4/1", with "d" or "t") at the current tempo.
    double calcSync (const juce::String& division) const;

    static const juce::StringArray& syncDivisions();

    // Delay time in ms from DELAYTIME/DELAYSYNC, and pushing a time with the current feedback and mix.
    double delayTimeFromParameters() const;
    void pushDelaySettings (double timeMs, bool fromAudioThread = false);

    //==============================================================================
    // Data, waves, presets and host state. Kept together so that other work merges around it.
    // ProcessorData.cpp: data directory, data list, preset database (AppFolder.h: the files).
    // ProcessorWaves.cpp: the wave list. ProcessorPresets.cpp: the preset block and its loading.

    juce::String getDataDir() const;
    // First data file called `fileName` (empty File when none; see ProcessorData.cpp).
    juce::File findDataFile (const juce::String& fileName) const;

    // The data-directory task's work for a folder the user chose: title and message are what the
    // caller shows when it is not accepted.
    struct DataDirResult
    {
        bool accepted = false;
        juce::String title, message;
    };
    DataDirResult applyDataDirectory (const juce::String& chosenPath);

    // Entries [full path, name without extension, parent folder name], sorted by DataListComparer.
    // Readers take a snapshot; loadDataList swaps in a new list.
    std::shared_ptr<const quenrith::DataList> getDataList() const;
    void loadDataList();
    juce::StringArray getPresets() const;
    void registerPresets();
    void createPresetDB (const juce::String& text);
    juce::StringArray getPresetTags (const juce::String& presetName) const;
    void setPresetTags (juce::String target, juce::String tags, bool targetIsCategory, juce::String tagToRemove);
    juce::var getPresetDB() const; // a deep copy: an array of [name, tags]

    // Wave list: slots 10010..10015 (custom waves of oscillators 1-4, LFO 1, LFO 2) and ".zvw" files.
    static constexpr int kFirstWaveSlot = 10010;
    static constexpr int kWaveSlotLength = 2048;
    juce::Array<double> getWave (int id) const;
    juce::Array<double> getWave (const juce::String& name) const;
    void setWaveSamples (int id, const juce::Array<float>& samples);
    static juce::Array<double> loadZVW (const juce::String& path);
    // Adds a ".zvw" file entry (the editor's wave menus number them 100 + data-list position), or
    // points the entry with that id at the path.
    void addWaveFile (int id, const juce::String& path);

    // Sample-player increment for a note on oscillator `oscIndex` (0..5): key = glideNote when not
    // 0, else note; f = freq(key + semitones + fine) in 10 Hz .. sampleRate / 2;
    // increment = (zone rate / sampleRate) * f / freq(zone root key). zoneIndex -1 searches the
    // zone for the key at velocity 127 (stored in chosenZone when given).
    double calcCent (int note, int oscIndex, int zoneIndex, double fine, int glideNote, double semitones,
                     int* chosenZone = nullptr) const;

    // The scrambled preset block of the current sound, and applying an unscrambled one. A load
    // may run on any thread but the audio one (a background load posts it to backgroundWork());
    // loads run one at a time, and the caller holds no lock of the processor's (the load takes the
    // preset lock itself, for the few milliseconds it applies the sound).
    juce::MemoryBlock putMemoryPreset();
    // fromHostState: the block came from the host (setStateInformation), not from a preset file.
    void memPresetLoad (const juce::MemoryBlock& plainBlock, bool fromHostState = false);
    // Unscrambling is the same operation.
    static void scramblePresetBlock (void* data, size_t numBytes) noexcept;
    // Loads "Init.zv2" from the data directory, else the initial sound compiled into the program
    // (InitialSound.h); false (load state Loaded) when there is neither.
    bool loadInitialPreset();
    // Chooses oscillator `osc`'s (0..3) source from its wave name.
    void applyOscillatorSource (int osc);
    // Sets a parameter's normalised value without the processor's change handling.
    void setParameterSilently (int index, float normalisedValue);

    std::array<juce::String, 4> oscWaveNames { { "Sine", "Sine", "Sine", "Sine" } };
    juce::String presetName;

    struct UnisonCopy
    {
        int mode = 0, voices = 7;
        float width = 0.0f, mix = 0.8f;
    };
    std::array<UnisonCopy, 4> unisonCopies {};

    // Presets store the first 32 of the arpeggiator's steps (arp.getSteps / setSteps) and its clip.
    static constexpr int kNumStoredArpSteps = 32;

    //==============================================================================
    // Lifecycle.
    void initSynth();

    // Replaces the voices: two for mono, `voiceCount` for poly. The new voices are built first;
    // then, under the voice lock, every old voice is halted and the sets are swapped in one step,
    // so no note event is lost or dropped; the old voices are freed after the lock. Any thread but
    // the audio one; never waits for the voices. Returns true (the voices were replaced).
    bool setPolyMode (bool mono, int voiceCount);
    // Asks the first voice still sounding to halt at its next render; true when none sounds.
    bool isVoicesHalted();
    // The layout VCECNT and KEYMDE ask for, by their whole-number values: replaced only when it
    // differs from the current one (a host moving the count by a fraction changes nothing).
    void updateVoiceLayout();

    // The processor's work threads (see "Threads and lifetime" above).
    quenrith::BackgroundWork& backgroundWork() noexcept { return work; }

    // Load state of a preset load.
    enum LoadState : int { Loading = 0, Idle = 1, Loaded = 2 };
    std::atomic<int> loadState { Loaded };
    std::atomic<double> loadProgress { 0.0 };
    // Why the last load applied nothing ("it is not a preset file"); empty when it applied the
    // sound. Written by the loading thread before loadState becomes Loaded, read after that.
    juce::String lastLoadProblem;

    juce::CriticalSection& getPresetLock() noexcept { return presetLock; }

    //==============================================================================
    // Engine. The epoch and the reclaimer come first: the objects below hand their replaced data
    // to them, so they must outlive them.
    quenrith::AudioEpoch audioEpoch;
    quenrith::Reclaimer reclaimer { audioEpoch };
    ZorvaneSynth synth;
    ModulationMatrix modMatrix;
    std::array<Oscillator, 6> oscillators; // 0, 1: LFO 1, LFO 2; 2..5: wave oscillators 1..4

    // The six envelope settings shared by the voices, and the processor's own set of states run by
    // the global modulation pass. Voices restart and release the processor-level states with
    // every note start and stop.
    enum EnvelopeIndex : int { kAmpEnv = 0, kFilterEnv = 1, kModEnv1 = 2, kNumEnvelopes = 6 };
    std::array<CADSREnvL, kNumEnvelopes> envelopes;
    std::array<CADSREnvLState, kNumEnvelopes> globalEnvelopes;

    // Loads attack, decay, sustain, release and curve of all six envelope settings from the parameters.
    void loadEnvelopeSettings() noexcept;
    void restartGlobalEnvelopes() noexcept;
    void releaseGlobalEnvelopes() noexcept;

    // Per-sample LFO outputs of the current block (read by the voices) and the arpeggiator's step level.
    std::vector<double> lfo1Values, lfo2Values, arpVelocityValues;
    std::vector<double> lfoRight; // the LFOs' right sides, which nothing reads

    // Note of the most recently stopped voice: where the next note's glide starts (0 at first).
    std::atomic<int> lastStoppedNote { 0 };

    // Running state of LFO 1 and LFO 2 (oscillators 0 and 1).
    std::array<CWTOscState, 2> lfoStates;

    // Restarts an LFO's cycle (LFO retrigger at note start).
    void resetLfoPhase (int lfo) noexcept;

    // Runs one sample through effect `id` (0 reverb, 1 delay, 2 chorus, 3 phaser, 4 distortion,
    // 5 equaliser), in place.
    void processEffect (int id, double& left, double& right) noexcept;

    // Tempo sync of the two LFOs, written by setParameter.
    std::array<std::atomic<bool>, 2> lfoSyncFlag {};
    std::array<std::atomic<double>, 2> lfoSyncedRate {};

    // Delay settings derived from the delay parameters (written by setParameter, and by the audio
    // thread when the host tempo changes), and the effect variants; read by the editor and tests.
    struct DelaySettings
    {
        std::atomic<double> timeMs { 500.0 };
        std::atomic<double> feedback { 0.5 };
        std::atomic<double> mix { 0.0 };
        std::atomic<double> lengthSamples { 0.0 };
        std::atomic<int> type { 0 };
        std::atomic<double> secondTimeMs { 0.0 }; // ping-pong copies of the time
    };
    DelaySettings delaySettings;
    std::atomic<int> distortionType { 0 };
    std::atomic<int> chorusVariant { 2 };
    std::atomic<int> phaserVariant { 0 };

    // Effect ids as they appear in effectOrder (slot 0 runs first); the order is handed to the
    // audio thread whole.
    enum EffectId : int { kReverb = 0, kDelay, kChorus, kPhaser, kDistortion, kEqualiser, kNumEffects };
    ChainOrder effectOrder;

    // The arpeggiator; its per-sample step level is arpVelocityValues.
    Arp arp;

    // One 10 ms ramp per modulation destination id, shared by the voices and the effects.
    std::array<juce::LinearSmoothedValue<float>, 400> effectSmoothers;

    // The six effects; they smooth their settings with the pool above.
    EffectChain effects { effectSmoothers };

    // The editor's delay sync switch ("UPDATE_DELAY_SYNC_0" / "_1"): clears both delay lines,
    // pushes the free time (or, synced, the time of the label the delay-time bubble shows) and
    // sets DELAYSYNC, whose change re-derives the time from the eight note values.
    void updateDelaySync (bool sync, const juce::String& shownLabel = {});

    // Velocity after the VELCURVE law (k 0..1) for an incoming MIDI velocity 1..127.
    static int applyVelocityCurve (int velocity, float k) noexcept;

    // Set by the editor while it swaps a preset or instrument: voices are not rendered.
    std::atomic<bool> synthSuspended { false };

    // Any thread: the audio thread releases every sounding note (all keys on all channels) at the
    // start of its next block, so the caller never waits for the voice lock. The arpeggiator's
    // switch uses it: notes it started, or keys whose release it took, would otherwise hang.
    void requestAllNotesOff() noexcept { allNotesOffRequested = true; }

    // Silence counters of the effect chain and whether it sleeps.
    juce::int64 inputSilence = 0, outputSilence = 0;
    bool chainAsleep = false;

    std::atomic<int> romQuality { 1 }, waveQuality { 1 };

    // Renders every voice sample by sample with the exact per-sample arithmetic, one voice after
    // the other: the reference that the faster forms are measured against (the golden renders).
    std::atomic<bool> exactRendering { false };

    // Copies waveQuality into the wave oscillators' table interpolation and romQuality into their
    // sample players.
    void applyQuality() noexcept;

    // Note frequency table for MIDI notes 0..127.
    std::array<double, 128> noteFrequencies {};

    // Host tempo of the current block (130 bpm without a host play head).
    std::atomic<double> hostBpm { 130.0 };

    double getCurrentSampleRate() const noexcept { return currentSampleRate; }

    // Output meters, dB (-100..0).
    std::array<std::atomic<float>, 2> outputLevel {};

    // Editor page selections, kept here so that they survive the editor.
    int oscPage = 0, envPage = 0, lfoPage = 0, bottomPage = 0, modEnvPage = 0;
    std::array<int, 4> oscSubPage {};
    std::array<bool, 2> lfoSynced {};

    // The preset browser's remembered category and item rows per mode (slots 3 and 4 unused):
    // the editor copies them out after loading a preset and back when it opens the browser.
    std::array<int, 5> browserCategorySelections {}, browserItemSelections {};

    // The skin images of the current theme, shared with other instances. Empty until an editor
    // first needs them: processors without an editor (other plug-in instances, the renderer)
    // never decode a set.
    std::shared_ptr<const quenrith::SkinSet> skinImages;

    // Whether an editor of our own is open (set by the editor).
    std::atomic<bool> editorOpen { false };

private:
    void createParameters();
    void updateLfoSync (int lfo, bool changedSyncSwitch);
    void updateDelaySettings (bool fromAudioThread = false);
    void snapshotParameters() noexcept;

    // Real parameter values of the current block, and what the effects read from them.
    std::array<float, quenrith::kNumParameters> paramSnapshot {};
    EffectControls effectControls;
    void applyLfoWave (int lfo, float value);
    void createVoices (int count);

    // The dispatch of setParameter for the parameter's current value (no value is written): what
    // each parameter's change needs beyond its stored value, decided once from its name.
    void applyParameter (int index);
    enum class ParamAction : juce::uint8
    {
        none, lfoWave, modAmount, modSource, modDestination, filterType, delayType, arpMode, distortionType,
        chorusSelect, phaserSelect, delayTimes, lfoSync, lfoSyncSwitch, voiceLayout
    };
    struct ParamRoute
    {
        ParamAction action = ParamAction::none;
        int arg = 0; // LFO (0, 1) or matrix slot
    };
    std::array<ParamRoute, quenrith::kNumParameters> paramRoutes {};
    static ParamRoute routeFor (const juce::String& name, int index);
    bool hasDispatch (int index) const noexcept { return paramRoutes[(size_t) index].action != ParamAction::none; }

    // Stops every voice (no tail), lifts the pedals, empties the held-note list and the
    // arpeggiator's keys: the end of a preset load.
    void releasePlayingState();

    std::array<juce::AudioParameterFloat*, quenrith::kNumParameters> params {};

    // Data, waves and presets (see the public section above).
    juce::Array<WaveTable> waveTables;
    juce::CriticalSection waveLock, dataLock;
    std::shared_ptr<const quenrith::DataList> dataList;
    juce::var presetDB { juce::Array<juce::var>() };
    void initWaveSlots();
    // The database file: read (an empty array for anything unreadable) and written (skipped when
    // unchanged); callers hold the AppFolderLock.
    static juce::var readDatabaseFile();
    static void writeDatabaseFile (const juce::String& text);
    int findParameterByName (const juce::String& name, int maxLength) const;

    // Preset loading in three steps: reading the block (no side effects), building what takes
    // long (waves, instruments) under no lock, and applying it all under the preset lock.
    struct PresetContents;
    struct PreparedSource;
    PreparedSource prepareOscillatorSource (const juce::String& name, const juce::Array<float>& slotWave) const;
    void applyOscillatorSource (int osc, const PreparedSource& source);
    void readPresetBlock (const juce::MemoryBlock& block, PresetContents& contents) const;
    void applyPresetContents (PresetContents& contents);
    // One load at a time; held by a load from start to end, never by the audio thread or a save.
    std::mutex loadLock;

    // Routes host and editor changes of a parameter into setParameter.
    class ParameterRouter;
    std::unique_ptr<ParameterRouter> router;

    class HostAnnouncer;
    std::unique_ptr<HostAnnouncer> announcer;
    using ValuePositions = std::array<float, quenrith::kNumParameters>;
    ValuePositions valuePositions() const noexcept;
    void announceLoadedValues (const ValuePositions& before, bool fromHostState);

    // Starts the voices' shared pan, FM-rate, filter and master ramps at the current settings
    // (nothing moves them while no voice sounds).
    void seedVoiceRamps() noexcept;

    juce::CriticalSection presetLock;

    // The layout the voices have now (written under presetLock).
    bool layoutMono = false;
    int layoutVoices = 8;
    // Mono and count as KEYMDE and VCECNT ask for them now.
    std::pair<bool, int> wantedVoiceLayout() const;
    juce::OwnedArray<juce::SynthesiserVoice> buildVoices (int count);
    // Under presetLock: halts the old voices and swaps `voices` in; `voices` gets the set retired
    // by the swap before (freed by the caller), while the old ones are kept in retiredVoices
    // until the next swap: the first new voice fades out their sounding notes on the audio thread.
    void swapInVoices (bool mono, int count, juce::OwnedArray<juce::SynthesiserVoice>& voices);
    juce::OwnedArray<juce::SynthesiserVoice> retiredVoices;

    // Set by prepareToPlay; read by the audio thread and by parameter changes on any thread.
    std::atomic<double> currentSampleRate { 44100.0 };
    juce::AudioPlayHead::CurrentPositionInfo positionInfo, lastPositionInfo;
    juce::MidiBuffer localMidi;
    std::array<juce::LinearSmoothedValue<float>, 2> meterSmoothers;
    int meterClock = 0;

    void silenceAllNotes();
    std::atomic<bool> allNotesOffRequested { false };
    void runLfos (int numSamples) noexcept;
    void runGlobalPass (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void readTempo();
    void takeMidi (juce::MidiBuffer& incoming);
    // Keeps keysDown up to date with the block's notes (audio thread).
    void trackKeys (const juce::MidiBuffer& block) noexcept;
    // The keys down now, by note: velocity after the curve, 0 for a key that is up. Handed to the
    // arpeggiator when it is switched on while they are held.
    std::array<juce::uint8, 128> keysDown {};
    bool arpWasOn = false;
    void updateMeters (float left, float right);

    // Work threads: deferred parameter changes and freeing replaced objects (ids of their triggers).
    // Last, though the destructor stops it before anything else goes.
    quenrith::BackgroundWork work { "Quenrith work" };
    int collectTrigger = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvaneV2AudioProcessor)
};
