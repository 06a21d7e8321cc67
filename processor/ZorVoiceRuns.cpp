// The faster form of the voice's per-sample path (see ZorVoice.h): what moves within a block, the
// ramps it steps, and the back end of a gathered run.
#include "processor/ZorVoice.h"

#include "engine/CpuFeatures.h"
#include "engine/FastMath.h"
#include "processor/PluginProcessor.h"
#include "processor/VoiceDestinations.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

using namespace quenrith;
using namespace quenrith::voice;

namespace
{
// Two doubles in one register; loads and stores of unaligned pairs.
typedef double D2 __attribute__ ((vector_size (16)));
typedef long long L2 __attribute__ ((vector_size (16)));
inline D2 pairAt (const double* p) noexcept
{
    D2 v;
    __builtin_memcpy (&v, p, sizeof v);
    return v;
}
inline void storePair (double* p, D2 v) noexcept { __builtin_memcpy (p, &v, sizeof v); }

// Whether values[0..n) all equal values[0] (a NaN never does), two at a time.
inline bool holdsOverRun (const double* values, int n) noexcept
{
    const D2 first { values[0], values[0] };
    L2 differs {};
    int j = 0;
#pragma GCC unroll 8
    for (; j + 2 <= n; j += 2)
        differs |= pairAt (values + j) != first;
    bool same = (differs[0] | differs[1]) == 0;
    if (j < n)
        same &= values[j] == values[0];
    return same;
}

// Whether any of values[0..n) is above 0, two at a time.
inline bool anyAboveZero (const double* values, int n) noexcept
{
    L2 above {};
    int j = 0;
#pragma GCC unroll 8
    for (; j + 2 <= n; j += 2)
        above |= pairAt (values + j) > D2 {};
    bool any = (above[0] | above[1]) != 0;
    if (j < n)
        any |= values[j] > 0.0;
    return any;
}

// One shelf of both sides over a run, sample j on the design setShelves makes for values[j]:
// K = tan(pi f) and V = 10^(|gain| / 20) stepped from the run's last design (fastmath::tanStep,
// one exp), within rounding of std::tan and std::pow. `held` is the value of the design held
// before the run.
QUENRITH_AVX2_FLAT_CLONES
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

// Both sides of a shelf over a run; the right one has the left one's design, so the two run in
// the lanes of one register (the same arithmetic per side).
void shelvePair (Biquad& left, Biquad& right, double* l, double* r, int n) noexcept
{
    D2 z1 { left.z1, right.z1 }, z2 { left.z2, right.z2 };
    for (int j = 0; j < n; ++j)
    {
        const D2 x { l[j], r[j] };
        const D2 y = left.b0 * x + z1;
        z1 = left.b1 * x + z2 - left.a1 * y;
        z2 = left.b2 * x - left.a2 * y;
        l[j] = y[0];
        r[j] = y[1];
    }
    left.z1 = z1[0];
    right.z1 = z1[1];
    left.z2 = z2[0];
    right.z2 = z2[1];
}
} // namespace

bool ZorVoice::fieldMoves (int i, int field) noexcept
{
    auto& mm = processor.modMatrix;
    const auto reads = readsOf (i, field);
    for (int k = 0; k < reads.count; ++k)
        if (mm.movesWithin (reads.d[k], varyingSources))
            return true;
    return reads.count == 0; // a field without reads: taken as moving
}

void ZorVoice::findMovingTargets() noexcept
{
    moving = {};
    frontPlan.valid = false;
    listRamps();
    moving.active = ! matrixIdle && ! exact;
    if (! moving.active)
        return;
    for (int i = 0; i < kNumOscillators; ++i)
    {
        for (int f = 0; f < kOscFields; ++f)
            if (fieldMoves (i, f))
            {
                moving.fields[(size_t) moving.numFields++] = (unsigned char) (i << 4 | f);
                moving.oscMask |= std::uint64_t { 1 } << (i * 16 + f);
            }
        for (int e = 0; e < 2; ++e)
            if (fieldMoves (i, kFieldEqLow + e))
            {
                moving.eq[(size_t) moving.numEq++] = (unsigned char) (2 * i + e);
                moving.oscMask |= std::uint64_t { 1 } << (i * 16 + kFieldEqLow + e);
            }
    }
    for (int f = 0; f < kGlobalFields; ++f)
        if (fieldMoves (-1, f))
        {
            moving.fields[(size_t) moving.numFields++] = (unsigned char) (kNumOscillators << 4 | f);
            moving.globalMask |= 1u << f;
        }
    moving.pass = processor.modMatrix.movingPart (varyingSources);
    moving.routing = processor.modMatrix.routingTaken();
}

void ZorVoice::listRamps() noexcept
{
    // Every ramp the faster form steps: the equalisers', and the level, FM rate and pan of the
    // oscillators that are on (the others' are not stepped), then the voice's own.
    numActiveRamps = 0;
    auto add = [this] (int id, Ramp& ramp, const float* single, const double* wide)
    { activeRamps[(size_t) numActiveRamps++] = { &ramp, single, wide, id }; };
    for (int i = 0; i < kNumOscillators; ++i)
    {
        auto& o = oscs[(size_t) i];
        auto& t = targets.osc[(size_t) i];
        add (kRampEqLow + i, o.eqLow, &t.eqLow, nullptr);
        add (kRampEqHigh + i, o.eqHigh, &t.eqHigh, nullptr);
        if (! oscOn[(size_t) i])
            continue;
        add (kRampLevel + i, o.level, &t.level, nullptr);
        add (kRampFmRate + i, pool (kFmRateDest + 2 * i), nullptr, &t.fmRate);
        add (kRampPan + i, pool (kOscPanDest + i), nullptr, &t.pan);
    }
    add (kRampCutoff, pool (kCutoffDest), nullptr, &targets.cutoff);
    add (kRampResonance, pool (kResonanceDest), nullptr, &targets.resonance);
    add (kRampDrive, pool (kDriveDest), nullptr, &targets.drive);
    add (kRampMasterPan, pool (kPanDest), nullptr, &targets.masterPan);
    add (kRampMasterGain, pool (kGainDest), nullptr, &targets.masterGain);
    heldRamps = 0;
    rampsChecked = false;
}

void ZorVoice::holdRestingRamps() noexcept
{
    // After the block's first sample every target is computed; a ramp resting at a target that
    // cannot move in this block keeps that value: setting the same target again and stepping a
    // resting ramp change nothing. (A shared ramp is touched by no other voice meanwhile: the
    // voices render one after another.) Such ramps leave the list.
    static constexpr int rampField[5] = { kFieldEqLow, kFieldEqHigh, kFieldLevel, kFieldFmRate, kFieldPan };
    rampsChecked = true;
    frontPlan.valid = false;
    heldRamps = 0;
    int kept = 0;
    for (int k = 0; k < numActiveRamps; ++k)
    {
        const auto a = activeRamps[(size_t) k];
        const int id = a.id;
        const bool moves = id >= kRampCutoff ? fieldMovesInBlock (-1, kFieldCutoff + (id - kRampCutoff))
                                             : fieldMovesInBlock (id % 4, rampField[id / 4]);
        if (moves || a.ramp->isSmoothing())
        {
            activeRamps[(size_t) kept++] = a;
            continue;
        }
        heldRamps |= 1u << id;
        rampValue[(size_t) id] = a.ramp->getTargetValue();
    }
    numActiveRamps = kept;
}

bool ZorVoice::fieldMovesInBlock (int i, int field) const noexcept
{
    return i < 0 ? ((moving.globalMask >> field) & 1u) != 0 : ((moving.oscMask >> (i * 16 + field)) & 1u) != 0;
}

QUENRITH_AVX2_FLAT_CLONES
void ZorVoice::shelveRun (OscVoice& o, int osc, double* l, double* r, int n) noexcept
{
    const auto& low = run.low[(size_t) osc];
    const auto& high = run.high[(size_t) osc];

    // Both equaliser ramps held at the values the shelves are designed for: nothing to look for.
    const unsigned bothHeld = (1u << (kRampEqLow + osc)) | (1u << (kRampEqHigh + osc));
    if ((heldRamps & bothHeld) == bothHeld && rampValue[(size_t) (kRampEqLow + osc)] == o.shelvedLow
        && rampValue[(size_t) (kRampEqHigh + osc)] == o.shelvedHigh)
    {
        if (l != nullptr && ! o.highFlat)
            shelvePair (o.highL, o.highR, l, r, n);
        if (l != nullptr && ! o.lowFlat)
            shelvePair (o.lowL, o.lowR, l, r, n);
        return;
    }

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

QUENRITH_AVX2_FLAT_CLONES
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

QUENRITH_AVX2_CLONES
void ZorVoice::oscillatorRun (int i, int n) noexcept
{
    auto& o = oscs[(size_t) i];
    auto& osc = processor.oscillators[(size_t) (kFirstWaveOscillator + i)];
    const auto& in = run.in[(size_t) i];
    auto& l = run.l[(size_t) i];
    auto& r = run.r[(size_t) i];

    // Whether the stack stays on (or off) over the run: a detune that holds keeps it; a moving
    // one is asked sample by sample.
    const bool stackOn = in.detune[0] > 0.0;
    const bool detuneHolds = holdsOverRun (in.detune, n);
    bool sameStack = detuneHolds;
    if (! sameStack)
    {
        sameStack = true;
        for (int j = 1; j < n; ++j)
            sameStack &= (in.detune[j] > 0.0) == stackOn;
    }

    // Each sample's pitch, worked out again only when its inputs changed: updatePitch for the
    // run's first sample (it keeps the increment across runs) and for sample instruments; other
    // sources read the pitch table directly, and the cache is left as updatePitch would leave it.
    const bool pitchHolds = holdsOverRun (in.semis, n) && holdsOverRun (in.fine, n) && holdsOverRun (run.key.data(), n);
    ShapeInputs s;
    s.detuneHolds = detuneHolds;
    updatePitch (i, osc, run.key[0], in.semis[0], in.fine[0]);
    double increment = o.state.increment;
    if (pitchHolds)
        std::fill (s.increment, s.increment + n, increment);
    else
    {
        const bool sampleSource = osc.getSourceType() == Oscillator::kSample;
        const auto& pitchTable = PitchTable::pow2Approx();
        s.increment[0] = increment;
        for (int j = 1; j < n; ++j)
        {
            if (in.semis[j] != in.semis[j - 1] || in.fine[j] != in.fine[j - 1] || run.key[(size_t) j] != run.key[(size_t) j - 1])
            {
                if (sampleSource)
                {
                    updatePitch (i, osc, run.key[(size_t) j], in.semis[j], in.fine[j]);
                    increment = o.state.increment;
                }
                else
                    increment = shapeIncrement (pitchTable, run.key[(size_t) j] + in.semis[j] + in.fine[j], sampleRate);
            }
            s.increment[j] = increment;
        }
        o.cKey = run.key[(size_t) n - 1];
        o.cSemis = in.semis[n - 1];
        o.cFine = in.fine[n - 1];
        o.state.increment = increment;
    }
    osc.setStartPhase (bp.phase[(size_t) i]);

    // A basic shape whose stack stays on (or off) for the run: the main voice over the run, then
    // the stack from what each of its samples left.
    // With the detune held, the run form leaves the stack's tables (a few bands above the main
    // voice's: CWTOscState::unisonBandOffset); otherwise the main voice's, raised sample by sample.
    const int stackBandOffset = stackOn && detuneHolds ? o.state.unisonBandOffset (in.detune[0]) : 0;
    if (sameStack
        && osc.processShapeRun (o.state, { in.level, in.fmAmount, in.fmRate, s.increment, s.out, s.offset, s.table, stackBandOffset }, n))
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
            osc.setLevel (in.level[j]);
            osc.setFm (in.fmAmount[j], in.fmRate[j]);
            o.state.increment = s.increment[j];
            double sl = 0.0, sr = 0.0;
            oscillatorSample (i, osc, in.detune[j], romLinear, sl, sr);
            l[(size_t) j] = sl;
            r[(size_t) j] = sr;
        }
    }

    // Pan: the side away from it is scaled. A pan that holds over the run scales each side by
    // one factor, and a factor of 1 (either side in the middle) changes nothing, so that side
    // is left; a moving pan two samples at a time without branches (times 1 is exact).
    if (holdsOverRun (in.pan, n))
    {
        const double pan = in.pan[0], away = 1.0 - std::abs (pan);
        const double toLeft = pan > 0.0 ? away : 1.0, toRight = pan > 0.0 ? 1.0 : away;
        if (toLeft != 1.0)
            for (int j = 0; j < n; ++j)
                l[(size_t) j] *= toLeft;
        if (toRight != 1.0)
            for (int j = 0; j < n; ++j)
                r[(size_t) j] *= toRight;
        return;
    }
    const D2 one { 1.0, 1.0 }, zero {};
    int j = 0;
    for (; j + 2 <= n; j += 2)
    {
        const D2 pan = pairAt (in.pan + j);
        const D2 away = one - (pan < zero ? -pan : pan);
        const auto right = pan > zero;
        storePair (l.data() + j, pairAt (l.data() + j) * (right ? away : one));
        storePair (r.data() + j, pairAt (r.data() + j) * (right ? one : away));
    }
    for (; j < n; ++j)
    {
        const double pan = in.pan[j], away = 1.0 - std::abs (pan);
        l[(size_t) j] *= pan > 0.0 ? away : 1.0;
        r[(size_t) j] *= pan > 0.0 ? 1.0 : away;
    }
}

QUENRITH_AVX2_FLAT_CLONES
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
    const double* detune = in.detune;
    double scale[kRunLength], even[kRunLength], odd[kRunLength];
    float offset[kRunLength];
    bool anyOffset = false;
    double positionOffset = 0.0;
    if (sine)
        std::copy (in.level, in.level + n, scale);
    else
        for (int j = 0; j < n; ++j)
            scale[j] = in.level[j] * 0.8 * in.level[j];
    // A sample without FM has an offset of exactly 0 from the main voice's run.
    anyOffset = anyAboveZero (in.fmAmount, n);
    if (anyOffset)
        for (int j = 0; j < n; ++j)
        {
            offset[j] = (float) s.offset[j];
            positionOffset += 10.0 * s.offset[j];
        }
    // The stack's sample positions (read only if the source becomes a sample instrument) move by
    // the run's offsets at once: the same within rounding as sample by sample.
    if (anyOffset)
        for (int k = 0; k < count; ++k)
        {
            o.state.unisonSamplePos[(size_t) k][0] += positionOffset;
            o.state.unisonSamplePos[(size_t) k][1] += positionOffset;
        }
    // Every voice reads the main voice's band raised by the stack's offset (a few bands up, so
    // that its highest voice keeps its partials below the Nyquist frequency); the sine its one
    // table. With the detune held the run form left those tables; otherwise it left the main
    // voice's, raised here sample by sample.
    const double* tables[kRunLength];
    const double* const* stackTables = s.table;
    if (! sine && ! s.detuneHolds)
    {
        const double* last = osc.basic.boundTables().band (osc.getBasicWave(), EVOsc::kNumNotes - 1);
        for (int j = 0; j < n; ++j)
            tables[j] = std::min (last, s.table[j] + (size_t) o.state.unisonBandOffset (detune[j]) * EVOsc::kLength);
        stackTables = tables;
    }
    UnisonStack::Run stack;
    stack.increment = s.increment;
    stack.detune = detune;
    stack.offset = anyOffset ? offset : nullptr;
    stack.table = stackTables;
    stack.index = sine ? UnisonStack::Index::kPlain : UnisonStack::Index::kClamped;
    stack.scale = scale;
    UnisonStack::advanceAndReadRun ({ o.state.unisonPhase.data(), o.ratioMinusOne.data(), count }, stack, n, even, odd);

    // Both sides in the two lanes of one register: the same arithmetic per side, the stack's
    // shelves share one design.
    const D2 evenWeight { 1.0 + w, 1.0 - w }, oddWeight { 1.0 - w, 1.0 + w };
    const auto& shelf = o.stackL;
    D2 z1 { o.stackL.z1, o.stackR.z1 }, z2 { o.stackL.z2, o.stackR.z2 };
    // The blend follows the detune; a detune that holds over the run takes it once.
    auto mixRun = [&] (auto detuneMoves)
    {
        double detuneOfBlend = detune[0];
        StackBlend blend = stackBlend (detuneOfBlend, mix);
        for (int j = 0; j < n; ++j)
        {
            const D2 x = ((evenWeight * even[j] + oddWeight * odd[j]) * 0.8) * mix;
            const D2 y = shelf.b0 * x + z1;
            z1 = shelf.b1 * x + z2 - shelf.a1 * y;
            z2 = shelf.b2 * x - shelf.a2 * y;
            if constexpr (decltype (detuneMoves)::value)
                if (detune[j] != detuneOfBlend)
                {
                    detuneOfBlend = detune[j];
                    blend = stackBlend (detuneOfBlend, mix);
                }
            const D2 mixed = blend.stack * y + blend.main * s.out[j];
            l[j] = mixed[0];
            r[j] = mixed[1];
        }
    };
    if (s.detuneHolds)
        mixRun (std::false_type {});
    else
        mixRun (std::true_type {});
    o.stackL.z1 = z1[0];
    o.stackR.z1 = z1[1];
    o.stackL.z2 = z2[0];
    o.stackR.z2 = z2[1];
}

template <typename Sample>
QUENRITH_AVX2_CLONES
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
        if (! oscOn[(size_t) i])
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
