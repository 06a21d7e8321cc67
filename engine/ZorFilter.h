#pragma once

#include "engine/MoogFilter.h"
#include "engine/SVFFilter.h"

// One voice channel's filter: a ladder and a state-variable design, one of them chosen by the
// filter type (FILTYP 0..5 ladder, 6..8 state-variable, 9 and 10 silent). Coefficients are
// recomputed only when the settings change.
class ZorFilter
{
public:
    struct Settings
    {
        double cutoff = 10000.0; // Hz
        double resonance = 1.0;  // 1..10
        double drive = 1.0;      // 1..2; above 1 saturates
    };

    static constexpr int kNumTypes = 11;

    ZorFilter() { setType (3); }

    void setSampleRate (double rate);

    // FILTYP value (truncated). A change of type takes effect on the next sample, states kept.
    void setType (int filterType);
    int getType() const noexcept { return filterType; }

    // Forces a coefficient update at the next sample (note start); states carry over.
    void clearSettingsSum() noexcept { hasSettings = false; }

    double process (double x, const Settings& s);

    // apply (s) for a filter of the same sample rate and type as `other`, which has just applied
    // the same settings: the coefficients are copied instead of designed again (the same values).
    void applyLike (const ZorFilter& other, const Settings& s);

    // process in two steps, for a caller whose settings change seldom: apply takes the settings
    // (coefficients redone only when they differ from those held), processApplied runs one
    // sample on them. apply then processApplied equals process.
    void apply (const Settings& s);

    // processAppliedBlock on two filters (a voice's two sides), x through left and y through right.
    static void processAppliedPair (ZorFilter& left, ZorFilter& right, double* x, double* y, int n) noexcept
    {
        if (left.design == Design::kLadder && right.design == Design::kLadder)
        {
            MoogFilter::processBlockPair (left.ladder, right.ladder, x, y, n);
            return;
        }
        left.processAppliedBlock (x, n);
        right.processAppliedBlock (y, n);
    }

    bool isLadder() const noexcept { return design == Design::kLadder; }
    // Whether the coefficients held are the design of the last settings applied (none yet at
    // a note start or after a change of type or rate).
    bool isDesigned() const noexcept { return hasSettings; }
    // The settings of the last design (cutoff already held to the ceiling below).
    const Settings& lastSettings() const noexcept { return last; }
    double cutoffCeiling() const noexcept { return cutoffLimit; }

    // processApplied over x[0..n) in place.
    void processAppliedBlock (double* x, int n) noexcept
    {
        switch (design)
        {
            case Design::kLadder:
                ladder.processBlock (x, n);
                break;
            case Design::kStateVariable:
                for (int i = 0; i < n; ++i)
                    x[i] = svf.SVFFilter::process (x[i]);
                break;
            case Design::kSilent:
            default:
                for (int i = 0; i < n; ++i)
                    x[i] = 0.0;
                break;
        }
    }
    double processApplied (double x) noexcept
    {
        switch (design)
        {
            case Design::kLadder:        return ladder.MoogFilter::process (x);
            case Design::kStateVariable: return svf.SVFFilter::process (x);
            case Design::kSilent:
            default:                     return 0.0;
        }
    }

    MoogFilter ladder;
    SVFFilter svf;

    // cutoff + resonance + drive of the last coefficient update.
    double lastSettingsSum = 0.0;

private:
    enum class Design { kLadder, kStateVariable, kSilent };

    Design design = Design::kLadder;
    int filterType = 3;
    // Highest cutoff the designs stay stable at: 0.45 x sample rate (above 18 kHz from 40 kHz up).
    double cutoffLimit = 18000.0;
    bool hasSettings = false;
    Settings last;

    template <typename Filter>
    void applyTo (Filter& f, const Settings& s);
};
