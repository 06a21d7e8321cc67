#pragma once

#include "effects/Delay.h"

// Chorus, flanger and vibrato: module A delays the left channel, module B the right with its
// LFO inverted (the two delays sweep in opposite directions). A high-passed copy of module A's
// delayed signal is crossed into both outputs at crossLevel.
class Chorus
{
public:
    // First-order high-pass section: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
    struct FilterSection
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        void resetState() noexcept { x1 = x2 = y1 = y2 = 0.0; }
    };

    CModDelayModule moduleA, moduleB;
    float rate = 0.25f;        // Hz
    float depth = 50.0f;       // %
    float wetPercent = 50.0f;
    float crossLevel = 25.0f;  // %
    float highPassHz = 5000.0f;
    int currentType = CModDelayModule::kChorus;
    FilterSection filter[2];
    float sampleRate = 44100.0f;

    // Variant values of the CHRSEL selector: 0 CHORUS, 1 FLANGER, 2 VIBRATO; other selector
    // values keep the current variant.
    static int variantForSelector (int selector, int current) noexcept;

    void prepare (double newSampleRate);

    // Switches variant when it differs: both modules are set up anew (clearing their lines).
    void setType (int type);

    // Pushes the chorus settings into both modules and recomputes the cross filter.
    void updateModules() noexcept;

    // updateModules() when a setting changed since the last one, or the modules were set up anew;
    // otherwise the modules already hold what it would push (the sample loop re-derives the rest).
    void updateModulesIfChanged() noexcept;

    // One stereo sample with wet fraction w (0..1). Call updateModules() first.
    void process (double& left, double& right, double w) noexcept;

private:
    void setupModules();

    // The settings the last updateModules() pushed, bit for bit; valid false forces the next one.
    struct Pushed
    {
        float depth, rate, wetPercent, highPassHz, sampleRate;
    };
    Pushed pushed {};
    bool pushedValid = false;
};
