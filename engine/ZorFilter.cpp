/*
 * Drives one of two filter designs from a settings struct and redesigns coefficients only when the
 * settings change. setType and setSampleRate clear hasSettings so that the next apply redesigns.
 * apply hands the active design to applyTo, which clamps the cutoff, returns early on unchanged
 * settings and otherwise sets and updates. applyLike copies a matching filter's coefficients
 * instead of designing them, and process is apply followed by processApplied.
 */
#include "engine/ZorFilter.h"

#include <algorithm>

namespace
{
// FILTYP to the design's response.
constexpr int kLadderResponses[] = { MoogFilter::kLowPass2, MoogFilter::kHighPass2, MoogFilter::kBandPass2,
                                     MoogFilter::kLowPass4, MoogFilter::kHighPass4, MoogFilter::kBandPass4 };
// Indexed by FILTYP minus 6, so types 6, 7 and 8 give low-, high- and band-pass.
constexpr int kSvfResponses[] = { SVFFilter::kLowPass, SVFFilter::kHighPass, SVFFilter::kBandPass };
} // namespace

void ZorFilter::setSampleRate (double rate)
{
    ladder.setSampleRate (rate);
    svf.setSampleRate (rate);
    // Cutoffs go up to 18 kHz; at 22.05 kHz that is past Nyquist, where both designs blow up.
    cutoffLimit = rate > 0.0 ? std::min (18000.0, 0.45 * rate) : 18000.0;
    // Coefficients depend on the rate, so the next apply redesigns even when the settings are
    // unchanged.
    hasSettings = false;
}

void ZorFilter::setType (int newType)
{
    // Out-of-range types are clamped rather than rejected: -2 becomes 0 and 15 becomes 10, which
    // is silent.
    const int t = std::clamp (newType, 0, kNumTypes - 1);
    if (t == filterType)
        return;

    filterType = t;
    if (t <= 5)
    {
        design = Design::kLadder;
        ladder.setType (kLadderResponses[t]);
    }
    else if (t <= 8)
    {
        design = Design::kStateVariable;
        svf.type = kSvfResponses[t - 6];
    }
    else
    {
        design = Design::kSilent;
    }

    // The design switched to may hold coefficients of older settings.
    hasSettings = false;
}

template <typename Filter>
void ZorFilter::applyTo (Filter& f, const Settings& requested)
{
    Settings s = requested;
    // Clamping before the comparison makes all requests above the ceiling match: at 44100 Hz,
    // 19000 and then 20000 both store 18000, so the second returns early.
    s.cutoff = std::min (s.cutoff, cutoffLimit);

    // Unchanged settings: the setters below would store the values the filter already holds.
    if (hasSettings && s.cutoff == last.cutoff && s.resonance == last.resonance && s.drive == last.drive)
        return;

    f.setCutoff (s.cutoff);
    f.setQControl (s.resonance);
    f.setDrive (s.drive);

    // The sum is what is stored, but each value is compared: opposite changes can cancel in a sum.
    const double sum = s.cutoff + s.resonance + s.drive;
    if (! hasSettings || sum != lastSettingsSum || s.cutoff != last.cutoff || s.resonance != last.resonance
        || s.drive != last.drive)
    {
        // last and the sum are recorded only after update, so hasSettings means the held
        // coefficients were designed from last.
        f.update();
        lastSettingsSum = sum;
        last = s;
        hasSettings = true;
    }
}

void ZorFilter::apply (const Settings& s)
{
    switch (design)
    {
        case Design::kLadder:        applyTo (ladder, s); break;
        case Design::kStateVariable: applyTo (svf, s); break;
        case Design::kSilent:
        default:                     break;
    }
}

void ZorFilter::applyLike (const ZorFilter& other, const Settings& s)
{
    // Copying gives the right coefficients only when both filters would design the same ones: same
    // design, type, rate, ceiling and pitch offset (the offset moves the effective cutoff), and
    // other's last design equals these settings clamped to this ceiling.
    const bool twin = other.hasSettings && other.design == design && other.filterType == filterType
                      && other.cutoffLimit == cutoffLimit && other.ladder.sampleRate == ladder.sampleRate
                      && other.svf.sampleRate == svf.sampleRate && other.ladder.pitchOffset == ladder.pitchOffset
                      && other.svf.pitchOffset == svf.pitchOffset && other.last.cutoff == std::min (s.cutoff, cutoffLimit)
                      && other.last.resonance == s.resonance && other.last.drive == s.drive;
    if (! twin || design == Design::kSilent)
    {
        apply (s);
        return;
    }

    Settings held = s;
    held.cutoff = std::min (s.cutoff, cutoffLimit);
    if (hasSettings && held.cutoff == last.cutoff && held.resonance == last.resonance && held.drive == last.drive)
        return;

    // What applyTo would set and design: the settings, then the coefficients update computes.
    auto copySettings = [&held] (cFilter& f)
    {
        f.setCutoff (held.cutoff);
        f.setQControl (held.resonance);
        f.setDrive (held.drive);
    };
    if (design == Design::kLadder)
    {
        copySettings (ladder);
        // Only each stage's alpha and beta are copied, so this filter's own signal state carries
        // on.
        for (size_t j = 0; j < 4; ++j)
        {
            ladder.stages[j].alpha = other.ladder.stages[j].alpha;
            ladder.stages[j].beta = other.ladder.stages[j].beta;
        }
        ladder.alpha0 = other.ladder.alpha0;
        ladder.A = other.ladder.A; ladder.B = other.ladder.B; ladder.C = other.ladder.C;
        ladder.D = other.ladder.D; ladder.E = other.ladder.E;
    }
    else
    {
        copySettings (svf);
        svf.G = other.svf.G;
        svf.R = other.svf.R;
        svf.norm = other.svf.norm;
    }
    // This is recorded the way applyTo records it, so a later apply of the same settings returns
    // early.
    lastSettingsSum = other.lastSettingsSum;
    last = held;
    hasSettings = true;
}

double ZorFilter::process (double x, const Settings& s)
{
    apply (s);
    return processApplied (x);
}
