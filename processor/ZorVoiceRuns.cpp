// The faster form of the voice's per-sample path: the back end of a gathered run (see ZorVoice.h).
#include "processor/ZorVoice.h"

#include "engine/FastMath.h"
#include "processor/PluginProcessor.h"
#include "processor/VoiceDestinations.h"

#include <algorithm>
#include <cmath>

using namespace quenrith;
using namespace quenrith::voice;

void ZorVoice::shelveRun (OscVoice& o, int osc, double* l, double* r, int n) noexcept
{
    const auto& low = run.low[(size_t) osc];
    const auto& high = run.high[(size_t) osc];
    bool moves = false;
    for (int j = 0; j < n; ++j)
        moves = moves || low[(size_t) j] != o.shelvedLow || high[(size_t) j] != o.shelvedHigh;

    if (moves)
    {
        // Sample by sample, as renderSample does.
        for (int j = 0; j < n; ++j)
        {
            if (low[(size_t) j] != o.shelvedLow || high[(size_t) j] != o.shelvedHigh)
                setShelves (o, low[(size_t) j], high[(size_t) j], false);
            if (l != nullptr)
                o.shelve (l[j], r[j]);
        }
        return;
    }
    if (l == nullptr)
        return;

    // High shelves, then low shelves: a run through one whole shelf and then the other is the
    // same arithmetic as both per sample.
    if (! o.highFlat)
        for (int j = 0; j < n; ++j)
        {
            l[j] = o.highL.process (l[j]);
            r[j] = o.highR.process (r[j]);
        }
    if (! o.lowFlat)
        for (int j = 0; j < n; ++j)
        {
            l[j] = o.lowL.process (l[j]);
            r[j] = o.lowR.process (r[j]);
        }
}

void ZorVoice::filterRun (double* l, double* r, int n) noexcept
{
    auto& left = filters[0];
    auto& right = filters[1];

    // Each sample's settings, in order (the resonance mapping keeps its memo as renderSample would).
    ZorFilter::Settings settings[kRunLength];
    for (int j = 0; j < n; ++j)
    {
        settings[j].cutoff = run.cutoff[(size_t) j];
        settings[j].resonance = clampT (fromNormalised (resonanceMemo, Param::FILRES, run.resNorm[(size_t) j]), 1.0, 10.0);
        settings[j].drive = run.drive[(size_t) j];
    }

    MoogFilter::Design held, other;
    const bool ladders = left.isLadder() && right.isLadder() && left.isDesigned() && right.isDesigned()
                         && left.ladder.hasNeutralStages() && right.ladder.hasNeutralStages()
                         && left.ladder.pitchOffset == 0.0 && right.ladder.pitchOffset == 0.0
                         && left.ladder.heldDesign (held) && right.ladder.heldDesign (other) && held == other;
    if (! ladders)
    {
        // Sample by sample, as renderSample does.
        for (int j = 0; j < n; ++j)
        {
            left.apply (settings[j]);
            right.applyLike (left, settings[j]);
            l[j] = left.processApplied (l[j]);
            r[j] = right.processApplied (r[j]);
        }
        return;
    }

    // The designs update() would make, sample by sample: the last one with std::tan, the others
    // stepping from it with fastmath::tanStep (a jump further than its limit asks std::tan).
    const double ceiling = left.cutoffCeiling();
    const double rate = left.ladder.sampleRate;
    auto angle = [ceiling, rate] (double cutoff)
    { return M_PI * std::clamp (std::min (cutoff, ceiling), cFilter::kMinCutoff, cFilter::kMaxCutoff) / rate; };

    MoogFilter::Design designs[kRunLength];
    const auto& last = left.lastSettings();
    const double endAngle = angle (settings[n - 1].cutoff);
    double endGain = 0.0;
    bool endGainKnown = false;
    for (int j = 0; j < n; ++j)
    {
        const auto& s = settings[j];
        const double cutoff = std::min (s.cutoff, ceiling);
        const auto& before = j > 0 ? settings[j - 1] : last;
        if (j > 0 ? (s.cutoff == before.cutoff && s.resonance == before.resonance)
                  : (cutoff == last.cutoff && s.resonance == last.resonance))
        {
            designs[j] = j > 0 ? designs[j - 1] : held;
            continue;
        }
        if (! endGainKnown)
        {
            endGain = std::tan (endAngle);
            endGainKnown = true;
        }
        const double d = angle (s.cutoff) - endAngle;
        const double G = std::abs (d) <= fastmath::kTanStepLimit ? fastmath::tanStep (endGain, d) : std::tan (angle (s.cutoff));
        designs[j] = MoogFilter::designFor (G, MoogFilter::loopGainFor (s.resonance));
    }

    // The ladders hold the last sample's design afterwards, as the per-sample path leaves them.
    left.apply (settings[n - 1]);
    right.applyLike (left, settings[n - 1]);
    MoogFilter::processPairDesigns (left.ladder, right.ladder, l, r, n, designs, run.drive.data());
}

template <typename Sample>
void ZorVoice::finishRun (Sample* left, Sample* right) noexcept
{
    const int n = run.n;
    run.n = 0;
    if (n <= 0)
        return;

    double sumL[kRunLength] {}, sumR[kRunLength] {};
    for (int i = 0; i < kNumOscillators; ++i)
    {
        auto& o = oscs[(size_t) i];
        if (! switchOn (bp.osc[(size_t) i][kOscActive]))
        {
            shelveRun (o, i, nullptr, nullptr, n);
            continue;
        }
        double* l = run.l[(size_t) i].data();
        double* r = run.r[(size_t) i].data();
        shelveRun (o, i, l, r, n);
        for (int j = 0; j < n; ++j)
        {
            sumL[j] += l[j];
            sumR[j] += r[j];
        }
    }

    filterRun (sumL, sumR, n);

    const int start = run.start;
    for (int j = 0; j < n; ++j)
        left[start + j] += (Sample) (sumL[j] * run.common[(size_t) j] * run.panL[(size_t) j]);
    if (right != nullptr)
        for (int j = 0; j < n; ++j)
            right[start + j] += (Sample) (sumR[j] * run.common[(size_t) j] * run.panR[(size_t) j]);
}

template void ZorVoice::finishRun<float> (float*, float*) noexcept;
template void ZorVoice::finishRun<double> (double*, double*) noexcept;
