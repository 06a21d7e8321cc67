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
    double run (Filter& f, double x, const Settings& s);
};
