// The faster form of the voice's per-sample path: the back end of a gathered run (see ZorVoice.h).
#include "processor/ZorVoice.h"

#include "engine/FastMath.h"
#include "processor/PluginProcessor.h"
#include "processor/VoiceDestinations.h"

#include <algorithm>
#include <cmath>

using namespace quenrith;
using namespace quenrith::voice;

namespace
{
// One shelf of both sides over a run, sample j on the design setShelves makes for values[j]:
// K = tan(pi f) and V = 10^(|gain| / 20) stepped from the run's last design (fastmath::tanStep,
// one exp), within rounding of std::tan and std::pow. `held` is the value of the design held
// before the run.
void shelvePairDesigns (Biquad& left, Biquad& right, bool lowShelf, int type, const float* values, float held,
                        double rate, double* l, double* r, int n) noexcept
{
    const auto end = ZorVoice::shelfSettings (lowShelf, values[n - 1], rate);
    const double endAngle = M_PI * end.frequency;
    const double endK = std::tan (endAngle);
    const double endV = std::pow (10.0, std::abs (end.gainDb) / 20.0);
    constexpr double kLn10Over20 = 0.11512925464970229;

    Biquad design;
    design.type = type;
    design.Q = 0.707;
    design.b0 = left.b0; design.b1 = left.b1; design.b2 = left.b2; design.a1 = left.a1; design.a2 = left.a2;
    float designed = held;
    double lz1 = left.z1, lz2 = left.z2, rz1 = right.z1, rz2 = right.z2;
    for (int j = 0; j < n; ++j)
    {
        if (values[j] != designed)
        {
            designed = values[j];
            const auto s = ZorVoice::shelfSettings (lowShelf, values[j], rate);
            const double d = M_PI * s.frequency - endAngle;
            const double K = std::abs (d) <= fastmath::kTanStepLimit ? fastmath::tanStep (endK, d) : std::tan (M_PI * s.frequency);
            design.frequency = s.frequency;
            design.gainDb = s.gainDb;
            design.designFrom (K, endV * std::exp ((std::abs (s.gainDb) - std::abs (end.gainDb)) * kLn10Over20));
        }
        const double yl = design.b0 * l[j] + lz1;
        lz1 = design.b1 * l[j] + lz2 - design.a1 * yl;
        lz2 = design.b2 * l[j] - design.a2 * yl;
        l[j] = yl;
        const double yr = design.b0 * r[j] + rz1;
        rz1 = design.b1 * r[j] + rz2 - design.a1 * yr;
        rz2 = design.b2 * r[j] - design.a2 * yr;
        r[j] = yr;
    }
    left.z1 = lz1;
    left.z2 = lz2;
    right.z1 = rz1;
    right.z2 = rz2;
}

void shelvePair (Biquad& left, Biquad& right, double* l, double* r, int n) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        l[j] = left.process (l[j]);
        r[j] = right.process (r[j]);
    }
}
} // namespace

void ZorVoice::shelveRun (OscVoice& o, int osc, double* l, double* r, int n) noexcept
{
    const auto& low = run.low[(size_t) osc];
    const auto& high = run.high[(size_t) osc];
    bool lowMoves = false, highMoves = false, flatChanges = false;
    for (int j = 0; j < n; ++j)
    {
        lowMoves = lowMoves || low[(size_t) j] != o.shelvedLow;
        highMoves = highMoves || high[(size_t) j] != o.shelvedHigh;
        // shelfSettings (...).flat: the low shelf at values <= 0, the high one at values >= 1.
        flatChanges = flatChanges || (low[(size_t) j] <= 0.0f) != o.lowFlat || (high[(size_t) j] >= 1.0f) != o.highFlat;
    }

    if (flatChanges || ((lowMoves || highMoves) && l == nullptr))
    {
        // Sample by sample, as renderSample does (a shelf turning flat rests its state).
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
    {
        if (highMoves)
            shelvePairDesigns (o.highL, o.highR, false, Biquad::kHighShelf, high.data(), o.shelvedHigh, sampleRate, l, r, n);
        else
            shelvePair (o.highL, o.highR, l, r, n);
    }
    if (! o.lowFlat)
    {
        if (lowMoves)
            shelvePairDesigns (o.lowL, o.lowR, true, Biquad::kLowShelf, low.data(), o.shelvedLow, sampleRate, l, r, n);
        else
            shelvePair (o.lowL, o.lowR, l, r, n);
    }
    // The shelves hold the last sample's designs afterwards, as the per-sample path leaves them.
    if (lowMoves || highMoves)
        setShelves (o, low[(size_t) (n - 1)], high[(size_t) (n - 1)], false);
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

void ZorVoice::oscillatorRun (int i, int n) noexcept
{
    auto& o = oscs[(size_t) i];
    auto& osc = processor.oscillators[(size_t) (kFirstWaveOscillator + i)];
    const auto& in = run.in[(size_t) i];
    auto& l = run.l[(size_t) i];
    auto& r = run.r[(size_t) i];

    // Each sample's pitch first (updatePitch redoes it only when the key, semitones or fine moved).
    bool stackOn = in[0].detune > 0.0, sameStack = true;
    ShapeInputs s;
    for (int j = 0; j < n; ++j)
    {
        const auto& x = in[(size_t) j];
        sameStack = sameStack && (x.detune > 0.0) == stackOn;
        updatePitch (i, osc, run.key[(size_t) j], x.semis, x.fine);
        s.increment[j] = o.state.increment;
        s.level[j] = x.level;
        s.fmAmount[j] = x.fmAmount;
        s.fmRate[j] = x.fmRate;
    }
    osc.setStartPhase (bp.phase[(size_t) i]);

    // A basic shape whose stack stays on (or off) for the run: the main voice over the run, then
    // the stack from what each of its samples left.
    if (sameStack
        && osc.processShapeRun (o.state, { s.level, s.fmAmount, s.fmRate, s.increment, s.out, s.offset, s.table }, n))
    {
        if (stackOn)
            shapeStackRun (i, osc, s, n, l.data(), r.data());
        else
            for (int j = 0; j < n; ++j)
                l[(size_t) j] = r[(size_t) j] = s.out[j];
    }
    else
    {
        // Any other source, sample by sample.
        const bool romLinear = processor.romQuality.load (std::memory_order_relaxed) != 0;
        for (int j = 0; j < n; ++j)
        {
            const auto& x = in[(size_t) j];
            osc.setLevel (x.level);
            osc.setFm (x.fmAmount, x.fmRate);
            o.state.increment = s.increment[j];
            double sl = 0.0, sr = 0.0;
            oscillatorSample (i, osc, x.detune, romLinear, sl, sr);
            l[(size_t) j] = sl;
            r[(size_t) j] = sr;
        }
    }

    for (int j = 0; j < n; ++j)
    {
        const double pan = in[(size_t) j].pan;
        if (pan > 0.0)
            l[(size_t) j] *= 1.0 - std::abs (pan);
        else
            r[(size_t) j] *= 1.0 - std::abs (pan);
    }
}

void ZorVoice::shapeStackRun (int i, Oscillator& osc, const ShapeInputs& s, int n, double* l, double* r) noexcept
{
    // What advanceAndAddStack and oscillatorSample do with each sample of a basic shape's stack.
    auto& o = oscs[(size_t) i];
    const auto& in = run.in[(size_t) i];
    const int count = clampT (o.state.unisonCount, 0, CWTOscState::kMaxUnison);
    o.state.unisonWidth = bp.osc[(size_t) i][kUniWidth];
    const double w = o.state.unisonWidth;
    const double mix = bp.osc[(size_t) i][kUniMix];
    const bool sine = osc.getBasicWave() == EVOsc::kSine;

    // The phases over the whole run in one call; each sample's FM offset moves the whole stack
    // (a sample without FM adds 0).
    double detune[kRunLength], scale[kRunLength], even[kRunLength], odd[kRunLength];
    float offset[kRunLength];
    bool anyOffset = false;
    double positionOffset = 0.0;
    for (int j = 0; j < n; ++j)
    {
        detune[j] = in[(size_t) j].detune;
        scale[j] = sine ? s.level[j] : s.level[j] * 0.8 * s.level[j];
        const bool fm = s.fmAmount[j] > 0.0;
        anyOffset = anyOffset || fm;
        offset[j] = fm ? (float) s.offset[j] : 0.0f;
        positionOffset += fm ? 10.0 * s.offset[j] : 0.0;
    }
    // The stack's sample positions (read only if the source becomes a sample instrument) move by
    // the run's offsets at once: the same within rounding as sample by sample.
    if (anyOffset)
        for (int k = 0; k < count; ++k)
        {
            o.state.unisonSamplePos[(size_t) k][0] += positionOffset;
            o.state.unisonSamplePos[(size_t) k][1] += positionOffset;
        }
    UnisonStack::Run stack;
    stack.increment = s.increment;
    stack.detune = detune;
    stack.offset = anyOffset ? offset : nullptr;
    stack.table = s.table;
    stack.index = sine ? UnisonStack::Index::kPlain : UnisonStack::Index::kClamped;
    stack.scale = scale;
    UnisonStack::advanceAndReadRun ({ o.state.unisonPhase.data(), o.ratioMinusOne.data(), count }, stack, n, even, odd);

    for (int j = 0; j < n; ++j)
    {
        double stackL = ((1.0 + w) * even[j] + (1.0 - w) * odd[j]) * 0.8;
        double stackR = ((1.0 - w) * even[j] + (1.0 + w) * odd[j]) * 0.8;
        stackL = o.stackL.process (stackL * mix);
        stackR = o.stackR.process (stackR * mix);
        const double a = clampT (detune[j] / kFullDetune, 0.0, 1.0);
        const double c = clampT ((1.0 - mix) + (1.0 - a), 0.0, 1.0);
        l[j] = a * stackL + c * s.out[j];
        r[j] = a * stackR + c * s.out[j];
    }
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
        oscillatorRun (i, n);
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
