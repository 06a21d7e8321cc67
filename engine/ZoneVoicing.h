#pragma once

#include <array>
#include <cmath>

// What a SoundFont sets for a zone besides its sample and ranges, in the units the sample player
// uses: the volume and modulation envelopes, the low-pass filter, the two LFOs, attenuation, pan,
// scale tuning and exclusive class. Read from the zone's generators (the SoundFont's own operator
// numbers and amounts, preset and instrument amounts already added).
namespace quenrith
{
namespace sfgen
{
// Generator operators the voicing reads.
enum : int
{
    kModLfoToPitch = 5, kVibLfoToPitch = 6, kModEnvToPitch = 7, kFilterFc = 8, kFilterQ = 9, kModLfoToFilterFc = 10,
    kModEnvToFilterFc = 11, kModLfoToVolume = 13, kPan = 17, kDelayModLfo = 21, kFreqModLfo = 22, kDelayVibLfo = 23,
    kFreqVibLfo = 24, kDelayModEnv = 25, kAttackModEnv, kHoldModEnv, kDecayModEnv, kSustainModEnv, kReleaseModEnv,
    kKeyToModEnvHold, kKeyToModEnvDecay, kDelayVolEnv = 33, kAttackVolEnv, kHoldVolEnv, kDecayVolEnv, kSustainVolEnv,
    kReleaseVolEnv, kKeyToVolEnvHold, kKeyToVolEnvDecay, kAttenuation = 48, kScaleTuning = 56, kExclusiveClass = 57,
    kCount = 61
};

// Amounts with every operator at the value a SoundFont player takes when a zone does not set it.
inline std::array<int, kCount> defaults() noexcept
{
    std::array<int, kCount> a {};
    for (int op : { kDelayModLfo, kDelayVibLfo, kDelayModEnv, kAttackModEnv, kHoldModEnv, kDecayModEnv, kReleaseModEnv,
                    kDelayVolEnv, kAttackVolEnv, kHoldVolEnv, kDecayVolEnv, kReleaseVolEnv })
        a[(size_t) op] = -12000;
    a[kFilterFc] = 13500;
    a[kScaleTuning] = 100;
    return a;
}

// Whether `op` is one the voicing reads.
inline bool carried (int op) noexcept
{
    return (op >= kModLfoToPitch && op <= kModLfoToVolume && op != 12) || op == kPan
           || (op >= kDelayModLfo && op <= kKeyToVolEnvDecay) || op == kAttenuation || op == kScaleTuning
           || op == kExclusiveClass;
}
} // namespace sfgen

struct ZoneVoicing
{
    struct Envelope
    {
        double delay = 0.0, attack = 0.0, hold = 0.0, decay = 0.0, release = 0.0; // seconds
        double sustain = 0.0;    // volume: attenuation in centibels; modulation: level 0..1
        double keyToHold = 0.0;  // timecents per key away from 60 (hold and decay shorten upwards)
        double keyToDecay = 0.0;

        double holdFor (int key) const noexcept { return hold * std::exp2 (keyToHold * (60 - key) / 1200.0); }
        double decayFor (int key) const noexcept { return decay * std::exp2 (keyToDecay * (60 - key) / 1200.0); }
    };

    bool present = false; // false: the zone plays as the player did before it read voicings
    double attenuation = 0.0; // centibels
    double pan = 0.0;         // -0.5 left .. 0.5 right
    double filterCents = 13500.0, filterQ = 0.0; // absolute cents; resonance in centibels
    Envelope volume, modulation;
    double modEnvToPitch = 0.0, modEnvToFilter = 0.0; // cents at full envelope
    double modLfoDelay = 0.0, modLfoHz = 8.176, modLfoToPitch = 0.0, modLfoToFilter = 0.0, modLfoToVolume = 0.0;
    double vibLfoDelay = 0.0, vibLfoHz = 8.176, vibLfoToPitch = 0.0;
    double scaleTuning = 100.0; // cents per key
    int exclusiveClass = 0;

    static double seconds (int timecents) noexcept { return timecents <= -12000 ? 0.0 : std::exp2 (timecents / 1200.0); }
    static double hertz (int absoluteCents) noexcept { return 8.176 * std::exp2 (absoluteCents / 1200.0); }

    // From generator amounts indexed by operator (sfgen::defaults() where a zone sets none),
    // each clamped to the range a SoundFont allows.
    static ZoneVoicing fromGenerators (const std::array<int, sfgen::kCount>& g) noexcept
    {
        using namespace sfgen;
        auto at = [&g] (int op, int lo, int hi) { return g[(size_t) op] < lo ? lo : (g[(size_t) op] > hi ? hi : g[(size_t) op]); };
        auto envelope = [&] (int first, bool volume)
        {
            Envelope e;
            e.delay = seconds (at (first, -12000, 5000));
            e.attack = seconds (at (first + 1, -12000, 8000));
            e.hold = seconds (at (first + 2, -12000, 5000));
            e.decay = seconds (at (first + 3, -12000, 8000));
            e.sustain = volume ? at (first + 4, 0, 1440) : 1.0 - at (first + 4, 0, 1000) / 1000.0;
            e.release = seconds (at (first + 5, -12000, 8000));
            e.keyToHold = at (first + 6, -1200, 1200);
            e.keyToDecay = at (first + 7, -1200, 1200);
            return e;
        };
        ZoneVoicing v;
        v.present = true;
        v.attenuation = at (kAttenuation, 0, 1440);
        v.pan = at (kPan, -500, 500) / 1000.0;
        v.filterCents = at (kFilterFc, 1500, 13500);
        v.filterQ = at (kFilterQ, 0, 960);
        v.volume = envelope (kDelayVolEnv, true);
        v.modulation = envelope (kDelayModEnv, false);
        v.modEnvToPitch = at (kModEnvToPitch, -12000, 12000);
        v.modEnvToFilter = at (kModEnvToFilterFc, -12000, 12000);
        v.modLfoDelay = seconds (at (kDelayModLfo, -12000, 5000));
        v.modLfoHz = hertz (at (kFreqModLfo, -16000, 4500));
        v.modLfoToPitch = at (kModLfoToPitch, -12000, 12000);
        v.modLfoToFilter = at (kModLfoToFilterFc, -12000, 12000);
        v.modLfoToVolume = at (kModLfoToVolume, -960, 960);
        v.vibLfoDelay = seconds (at (kDelayVibLfo, -12000, 5000));
        v.vibLfoHz = hertz (at (kFreqVibLfo, -16000, 4500));
        v.vibLfoToPitch = at (kVibLfoToPitch, -12000, 12000);
        v.scaleTuning = at (kScaleTuning, 0, 1200);
        v.exclusiveClass = at (kExclusiveClass, 0, 127);
        return v;
    }
};
} // namespace quenrith
