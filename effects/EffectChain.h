#pragma once

// The six chain effects behind one audio-thread surface.
//
// How the processor drives it
// ---------------------------
//   Construction:   EffectChain effects { effectSmoothers };   // the 400-ramp pool, by reference
//   prepareToPlay:  reset the pool's ramps (10 ms), then effects.prepare (sampleRate, blockSize, &controls);
//   processBlock:   effects.handlePendingRequests();           // once, at the start of every block
//                   per sample i, after the matrix pass:
//                       double l = left[i], r = right[i];
//                       effects.processChain (effectOrder, l, r, controls);   // or process (id, l, r, controls)
//                       left[i] = (float) l; right[i] = (float) r;
//   Message thread (any thread but the audio one):
//                   effects.pushDelaySettings (timeMs, DELAYFB, DELAYMIX);    // setParameter, sync commands
//                   effects.requestClearDelayLines();                         // "UPDATE_DELAY_SYNC_0/1"
//   Audio thread, tempo change at block start: effects.setDelaySettingsNow (timeMs, DELAYFB, DELAYMIX);
//
// EffectControls carries what the effects read each sample: the real parameter values indexed by
// quenrith::Param (a snapshot per block is enough) and the modulation matrix, whose destination
// values (ids 180..286) move the settings by the push and cut laws. Smoothed settings use the
// pool ramp of their destination id.
//
// Effect ids: 0 reverb, 1 delay, 2 chorus, 3 phaser, 4 distortion, 5 equaliser.

#include "effects/Chorus.h"
#include "effects/Distortion.h"
#include "effects/Equaliser.h"
#include "effects/Phaser.h"
#include "effects/Reverb.h"
#include "effects/StereoDelay.h"
#include "engine/ModulationMatrix.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <limits>

struct EffectControls
{
    const float* params = nullptr;            // real values by parameter index, kNumParameters entries
    const ModulationMatrix* matrix = nullptr; // this sample's destination values; null: none routed

    float param (int index) const noexcept { return params[index]; }
    double mod (int destination) const noexcept { return matrix != nullptr ? matrix->dest (destination) : 0.0; }
};

// Modulation destination ids of the effects; also the pool ramp each smoothed setting uses.
namespace FxDest
{
enum : int
{
    REVERB_SIZE = 180, REVERB_DAMP, REVERB_MIX,
    DELAY_FEED = 200, DELAY_FILTER, DELAY_MIX,
    CHORUS_DEPTH = 220, CHORUS_FILTER, CHORUS_MIX,
    PHASER_DEPTH = 240, PHASER_FEED, PHASER_MIX,
    DIST_DRIVE = 260, DIST_TONE, DIST_AMOUNT, DIST_MIX,
    EQ_LOW_FREQ = 280, EQ_LOW_GAIN, EQ_MID_FREQ, EQ_MID_GAIN, EQ_HI_FREQ, EQ_HI_GAIN, EQ_MIX
};
} // namespace FxDest

class EffectChain
{
public:
    using SmootherPool = std::array<juce::LinearSmoothedValue<float>, 400>;

    enum EffectId : int { kReverb = 0, kDelay, kChorus, kPhaser, kDistortion, kEqualiser, kNumEffects };

    explicit EffectChain (SmootherPool& pool) : smoothers (pool) {}

    // Sizes and clears every buffer for the rate. With controls, the phaser and equaliser start
    // from the current parameters, otherwise from the parameter defaults.
    void prepare (double sampleRate, int blockSize, const EffectControls* controls = nullptr);

    // Block start: applies a posted delay-line clear and the latest posted delay settings.
    void handlePendingRequests() noexcept { delay.handlePendingRequests(); }

    // Any thread: clear both delay lines at the next block start.
    void requestClearDelayLines() noexcept { delay.requestClear(); }

    // Any thread: delay time (ms), feedback and wet level (percent) for the next block.
    void pushDelaySettings (float timeMs, float feedbackPercent, float wetPercent) noexcept
    {
        delay.pushSettings (timeMs, feedbackPercent, wetPercent);
    }

    // Audio thread only: the same, taking effect at once.
    void setDelaySettingsNow (float timeMs, float feedbackPercent, float wetPercent) noexcept
    {
        delay.applySettings (timeMs, feedbackPercent, wetPercent);
    }

    // Whether the effect's switch is on (its whole value not 0); the reverb also needs REVSEL below 2.
    static bool isOn (int effectId, const EffectControls& c) noexcept;

    // Chain dispatch: every slot's effect that is on processes l, r in place.
    void processChain (const std::array<int, 6>& order, double& l, double& r, const EffectControls& c) noexcept;

    // One effect by id, whatever its switch.
    void process (int effectId, double& l, double& r, const EffectControls& c) noexcept;

    void processReverb (double& l, double& r, const EffectControls& c) noexcept;
    void processDelay (double& l, double& r, const EffectControls& c) noexcept;
    void processChorus (double& l, double& r, const EffectControls& c) noexcept;
    void processPhaser (double& l, double& r, const EffectControls& c) noexcept;
    void processDistortion (double& l, double& r, const EffectControls& c) noexcept;
    void processEqualiser (double& l, double& r, const EffectControls& c) noexcept;

    // The effects themselves, for tests and displays.
    CReverb reverb;
    CStereoDelay delay;
    Chorus chorus;
    CPhaser phaser;
    std::array<Distortion, 2> distortion; // left, right
    Equaliser equaliser;

    // The modulation destinations the effects read.
    static constexpr std::array<int, 23> kModDestinations { {
        FxDest::REVERB_SIZE, FxDest::REVERB_DAMP, FxDest::REVERB_MIX, FxDest::DELAY_FEED, FxDest::DELAY_FILTER,
        FxDest::DELAY_MIX, FxDest::CHORUS_DEPTH, FxDest::CHORUS_FILTER, FxDest::CHORUS_MIX, FxDest::PHASER_DEPTH,
        FxDest::PHASER_FEED, FxDest::PHASER_MIX, FxDest::DIST_DRIVE, FxDest::DIST_TONE, FxDest::DIST_AMOUNT,
        FxDest::DIST_MIX, FxDest::EQ_LOW_FREQ, FxDest::EQ_LOW_GAIN, FxDest::EQ_MID_FREQ, FxDest::EQ_MID_GAIN,
        FxDest::EQ_HI_FREQ, FxDest::EQ_HI_GAIN, FxDest::EQ_MIX } };

private:
    float smoothed (int destination, double target) noexcept;

    // An effect's settings as last worked out from its parameters and modulation. They hold for
    // the next sample when those inputs have the same bits and every ramp they pass through rests
    // at the target it was last given: the ramps would then return those targets again.
    template <size_t NumParams, size_t NumMods, size_t NumRamps>
    struct Held
    {
        std::array<float, NumParams> params {};
        std::array<double, NumMods> mods {};
        std::array<int, NumRamps> ramps {};
        std::array<float, NumRamps> targets {};
        bool valid = false;
    };

    template <size_t P, size_t M, size_t R>
    bool stillHolds (const Held<P, M, R>& held, const std::array<float, P>& params, const std::array<double, M>& mods) const noexcept;

    template <size_t P, size_t M, size_t R>
    void keep (Held<P, M, R>& held, const std::array<float, P>& params, const std::array<double, M>& mods) noexcept;

    struct EqualiserSettings
    {
        Equaliser::Controls controls;
        float mix = 0.0f;
        float checksum = 0.0f; // the equaliser's after the update
    };
    Held<7, 7, 7> eqHeld;
    EqualiserSettings eqSettings;

    struct DistortionSettings
    {
        int mode = 0;
        float drive = 0.0f, amount = 0.0f, tone = 0.0f;
        double mix = 0.0;
    };
    Held<5, 4, 1> distHeld;
    DistortionSettings distSettings;

    struct DelaySettings
    {
        int mode = 0;
        float filter = 0.0f, feedback = 0.0f, wet = 0.0f;
    };
    Held<5, 3, 3> delayHeld;
    DelaySettings delaySettings;

    struct ChorusSettings
    {
        int selector = 0;
        float mix = 0.0f, depth = 0.0f, highPassHz = 0.0f;
    };
    Held<5, 3, 3> chorusHeld;
    ChorusSettings chorusSettings;

    struct PhaserSettings
    {
        int selector = 0;
        float depth = 0.0f, feedback = 0.0f, mix = 0.0f;
    };
    Held<5, 3, 1> phaserHeld;
    PhaserSettings phaserSettings;

    SmootherPool& smoothers;
    double sampleRate = 44100.0;
    std::array<float, 2> lastTone { { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() } };
};
