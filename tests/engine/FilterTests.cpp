#include <gtest/gtest.h>

#include "engine/FastMath.h"
#include "engine/MoogFilter.h"
#include "engine/SVFFilter.h"
#include "engine/ZorFilter.h"

#include <cmath>
#include <algorithm>
#include <complex>

namespace
{
using cd = std::complex<double>;
constexpr double kRate = 44100.0;
constexpr int kMeasureLength = 16384;

// Steady-state gain of `f` at a frequency with a whole number of cycles in the window, found by
// correlating the output with sine and cosine after the filter has settled.
template <typename Process>
double measuredGain (Process&& process, double hz, int settle = 16384)
{
    const double w = 2.0 * M_PI * hz / kRate;
    for (int n = 0; n < settle; ++n)
        process (std::sin (w * n));

    double re = 0.0, im = 0.0;
    for (int n = settle; n < settle + kMeasureLength; ++n)
    {
        const double y = process (std::sin (w * n));
        re += y * std::sin (w * n);
        im += y * std::cos (w * n);
    }
    return 2.0 * std::hypot (re, im) / kMeasureLength;
}

double binFrequency (double hz) { return std::max (1.0, std::round (hz * kMeasureLength / kRate)) * kRate / kMeasureLength; }

// The one-pole's trapezoidal transfer function: G (1 + z^-1) / ((1 + G) - (1 - G) z^-1).
cd onePole (double G, cd zInv) { return G * (1.0 + zInv) / ((1.0 + G) - (1.0 - G) * zInv); }

// The ladder resolves its feedback instantly, so it is the bilinear image of the analog ladder:
// H = (A + B H1 + C H1^2 + D H1^3 + E H1^4) / (1 + k H1^4).
double ladderResponse (int response, double cutoff, double resonance, double hz)
{
    static const std::map<int, std::array<double, 5>> mixes {
        { 2, { 0, 0, 1, 0, 0 } }, { 3, { 1, -2, 1, 0, 0 } }, { 4, { 0, 2, -2, 0, 0 } },
        { 6, { 0, 0, 0, 0, 1 } }, { 7, { 1, -4, 6, -4, 1 } }, { 8, { 0, 0, 4, -8, 4 } }
    };
    const auto& m = mixes.at (response);
    const double G = std::tan (M_PI * cutoff / kRate);
    const double k = (resonance - 1.0) * 4.0 / 9.0;
    const cd zInv = std::polar (1.0, -2.0 * M_PI * hz / kRate);
    const cd h = onePole (G, zInv);
    const cd num = m[0] + m[1] * h + m[2] * h * h + m[3] * h * h * h + m[4] * h * h * h * h;
    return std::abs (num / (1.0 + k * h * h * h * h));
}

// The state-variable filter is the bilinear image of 1 / (s^2 + R s + 1) (and s^2, s over it),
// with s = (1 / G) (1 - z^-1) / (1 + z^-1).
double svfResponse (int response, double cutoff, double resonance, double hz)
{
    const double G = std::tan (M_PI * cutoff / kRate);
    const double qPrime = (resonance - 1.0) * 24.5 / 9.0 + 0.5;
    const double R = 1.0 / qPrime;
    const cd zInv = std::polar (1.0, -2.0 * M_PI * hz / kRate);
    const cd s = (1.0 - zInv) / ((1.0 + zInv) * G);
    const cd den = s * s + R * s + 1.0;
    const cd num = response == SVFFilter::kHighPass ? s * s : (response == SVFFilter::kBandPass ? s : cd (1.0));
    return std::abs (num / den);
}

template <typename Filter>
double measureDesign (int response, double cutoff, double resonance, double hz)
{
    Filter f;
    f.setSampleRate (kRate);
    f.type = response;
    if constexpr (std::is_same_v<Filter, MoogFilter>)
        f.setType (response);
    f.setCutoff (cutoff);
    f.setQControl (resonance);
    f.setDrive (1.0);
    f.update();
    return measuredGain ([&] (double x) { return f.process (x); }, hz);
}

void expectGain (double measured, double expected, const std::string& what)
{
    // 0.5 % of the expected gain, or an absolute floor for deep stop-band values.
    EXPECT_NEAR (measured, expected, 0.005 * expected + 1.0e-5) << what;
}
} // namespace

TEST (VoiceFilters, LadderResponsesMatchTheirTransferFunctions)
{
    for (int response : { 2, 3, 4, 6, 7, 8 })
        for (double cutoff : { 200.0, 1000.0, 6000.0 })
            for (double resonance : { 1.0, 5.0 })
                for (double ratio : { 0.25, 1.0, 3.0 })
                {
                    const double hz = binFrequency (cutoff * ratio);
                    const double measured = measureDesign<MoogFilter> (response, cutoff, resonance, hz);
                    expectGain (measured, ladderResponse (response, cutoff, resonance, hz),
                                "ladder response " + std::to_string (response) + " cutoff " + std::to_string (cutoff)
                                    + " res " + std::to_string (resonance) + " at " + std::to_string (hz));
                }
}

TEST (VoiceFilters, StateVariableResponsesMatchTheirTransferFunctions)
{
    for (int response : { 2, 3, 4 })
        for (double cutoff : { 200.0, 1000.0, 6000.0 })
            for (double resonance : { 1.0, 5.0 })
                for (double ratio : { 0.25, 1.0, 3.0 })
                {
                    const double hz = binFrequency (cutoff * ratio);
                    const double measured = measureDesign<SVFFilter> (response, cutoff, resonance, hz);
                    expectGain (measured, svfResponse (response, cutoff, resonance, hz),
                                "svf response " + std::to_string (response) + " cutoff " + std::to_string (cutoff)
                                    + " res " + std::to_string (resonance) + " at " + std::to_string (hz));
                }
}

TEST (VoiceFilters, ExpectedShapesAtTheCutoff)
{
    // Sanity of the reference itself: 4-pole low-pass at resonance 1 is 4 x -3 dB = 1/4 at cutoff,
    // and the state-variable low-pass and band-pass are both Q' = 0.5 there.
    EXPECT_NEAR (ladderResponse (6, 1000.0, 1.0, 1000.0), 0.25, 1.0e-9);
    EXPECT_NEAR (svfResponse (2, 1000.0, 1.0, 1000.0), 0.5, 1.0e-9);
    EXPECT_NEAR (svfResponse (4, 1000.0, 1.0, 1000.0), 0.5, 1.0e-9);
    EXPECT_NEAR (svfResponse (4, 1000.0, 5.0, 1000.0), (4.0 * 24.5 / 9.0 + 0.5), 1.0e-9);
}

TEST (VoiceFilters, ResonanceTenIsTheSelfOscillationEdge)
{
    MoogFilter ladder;
    ladder.setQControl (10.0);
    EXPECT_DOUBLE_EQ (ladder.k, 4.0);
    ladder.setQControl (1.0);
    EXPECT_DOUBLE_EQ (ladder.k, 0.0);

    SVFFilter svf;
    svf.setQControl (10.0);
    svf.update();
    EXPECT_DOUBLE_EQ (svf.Qprime, 25.0);
    EXPECT_DOUBLE_EQ (svf.R, 0.0);
    svf.setQControl (1.0);
    svf.update();
    EXPECT_DOUBLE_EQ (svf.Qprime, 0.5);
    EXPECT_DOUBLE_EQ (svf.R, 2.0);

    // At k = 4 an impulse into the 4-pole ladder keeps ringing at the cutoff.
    ladder.setSampleRate (kRate);
    ladder.setType (MoogFilter::kLowPass4);
    ladder.setCutoff (1000.0);
    ladder.setQControl (10.0);
    ladder.update();
    double early = 0.0, late = 0.0;
    for (int n = 0; n < 44100; ++n)
    {
        const double y = ladder.process (n == 0 ? 1.0 : 0.0);
        if (n >= 1000 && n < 5000) early += y * y;
        if (n >= 40000 && n < 44000) late += y * y;
    }
    EXPECT_GT (late, 0.5 * early);
}

TEST (VoiceFilters, DriveSaturatesOnlyAboveOne)
{
    auto peakWithDrive = [] (double drive)
    {
        ZorFilter f;
        f.setSampleRate (kRate);
        f.setType (3);
        ZorFilter::Settings s { 18000.0, 1.0, drive };
        double peak = 0.0;
        for (int n = 0; n < 4410; ++n)
            peak = std::max (peak, std::abs (f.process (5.0 * std::sin (2.0 * M_PI * 100.0 * n / kRate), s)));
        return peak;
    };

    MoogFilter ladder;
    ladder.setDrive (1.0);
    EXPECT_FALSE (ladder.driveOn);
    ladder.setDrive (1.000001);
    EXPECT_TRUE (ladder.driveOn);

    EXPECT_NEAR (peakWithDrive (1.0), 5.0, 0.05);     // linear: 100 Hz passes a 18 kHz low-pass
    EXPECT_LT (peakWithDrive (1.000001), 1.05);       // tanh bounds the stage input
}

TEST (VoiceFilters, CutoffIsLimitedTo20And18000Hz)
{
    MoogFilter f;
    f.setSampleRate (kRate);
    f.setCutoff (30000.0);
    EXPECT_DOUBLE_EQ (f.effectiveCutoff(), 18000.0);
    f.setCutoff (5.0);
    EXPECT_DOUBLE_EQ (f.effectiveCutoff(), 20.0);

    f.setCutoff (10000.0);
    f.pitchOffset = 24.0;
    EXPECT_DOUBLE_EQ (f.effectiveCutoff(), 18000.0);
    f.setCutoff (30.0);
    f.pitchOffset = -24.0;
    EXPECT_DOUBLE_EQ (f.effectiveCutoff(), 20.0);
    f.pitchOffset = 12.0;
    EXPECT_DOUBLE_EQ (f.effectiveCutoff(), 60.0);
    EXPECT_DOUBLE_EQ (f.prewarpedGain(), std::tan (M_PI * 60.0 / kRate));
}

TEST (VoiceFilters, FilterTypesMapToDesignsAndResponses)
{
    // FILTYP 0..8: the ZorFilter output equals the named design's output sample for sample.
    struct Case { int filterType; bool ladder; int response; };
    const Case cases[] = { { 0, true, 2 }, { 1, true, 3 }, { 2, true, 4 }, { 3, true, 6 }, { 4, true, 7 },
                           { 5, true, 8 }, { 6, false, 2 }, { 7, false, 3 }, { 8, false, 4 } };

    const ZorFilter::Settings s { 1500.0, 4.0, 1.0 };
    for (const auto& c : cases)
    {
        ZorFilter zf;
        zf.setSampleRate (kRate);
        zf.setType (c.filterType);

        MoogFilter ladder;
        SVFFilter svf;
        cFilter& ref = c.ladder ? static_cast<cFilter&> (ladder) : static_cast<cFilter&> (svf);
        ref.setSampleRate (kRate);
        ref.type = c.response;
        ladder.setType (c.response);
        ref.setCutoff (s.cutoff);
        ref.setQControl (s.resonance);
        ref.update();

        for (int n = 0; n < 256; ++n)
        {
            const double x = std::sin (0.05 * n) + (n == 0 ? 1.0 : 0.0);
            ASSERT_DOUBLE_EQ (zf.process (x, s), ref.process (x)) << "FILTYP " << c.filterType << " sample " << n;
        }
    }

    for (int silent : { 9, 10 })
    {
        ZorFilter zf;
        zf.setSampleRate (kRate);
        zf.setType (silent);
        for (int n = 0; n < 64; ++n)
            EXPECT_EQ (zf.process (1.0, s), 0.0);
    }
}

TEST (VoiceFilters, CoefficientsFollowSettingsAndTypeChanges)
{
    ZorFilter zf;
    zf.setSampleRate (kRate);
    zf.setType (3);
    zf.process (0.0, { 1000.0, 1.0, 1.0 });
    EXPECT_DOUBLE_EQ (zf.lastSettingsSum, 1002.0);
    EXPECT_DOUBLE_EQ (zf.ladder.alpha0, 1.0);

    // Cutoff up and resonance down by the same amount leave the sum alone but still update.
    zf.process (0.0, { 1001.0, 2.0, 1.0 });
    const double alphaAt1001 = zf.ladder.stages[0].alpha;
    zf.process (0.0, { 1002.0, 1.0, 1.0 });
    EXPECT_DOUBLE_EQ (zf.lastSettingsSum, 1004.0);
    EXPECT_NE (zf.ladder.stages[0].alpha, alphaAt1001);
    EXPECT_DOUBLE_EQ (zf.ladder.k, 0.0);

    // A type change with unchanged settings takes effect on the next sample; states are kept.
    ZorFilter a;
    a.setSampleRate (kRate);
    a.setType (6);
    const ZorFilter::Settings s { 800.0, 2.0, 1.0 };
    for (int n = 0; n < 500; ++n)
        a.process (std::sin (0.1 * n), s);
    const double s1 = a.svf.s1;
    a.setType (7);
    EXPECT_DOUBLE_EQ (a.svf.s1, s1);
    EXPECT_EQ (a.svf.type, SVFFilter::kHighPass);
    a.setType (0);
    a.process (0.0, s);
    EXPECT_EQ (a.ladder.C, 1.0);
    EXPECT_DOUBLE_EQ (a.ladder.stages[0].alpha, std::tan (M_PI * 800.0 / kRate) / (1.0 + std::tan (M_PI * 800.0 / kRate)));
}

// The block form must give exactly what sample-by-sample processing gives, for every type
// (drive on and off), so that callers may pick either.
TEST (ZorFilter, AppliedBlockEqualsPerSampleProcessing)
{
    for (int type = 0; type < ZorFilter::kNumTypes; ++type)
        for (double drive : { 1.0, 1.8 })
        {
            ZorFilter a, b;
            for (auto* f : { &a, &b })
            {
                f->setSampleRate (44100.0);
                f->setType (type);
            }
            const ZorFilter::Settings s { 1500.0, 6.0, drive };
            b.apply (s);

            double x[100];
            for (int i = 0; i < 100; ++i)
                x[i] = std::sin (0.05 * i) + (i % 7 == 0 ? 0.5 : -0.2);
            double expected[100];
            for (int i = 0; i < 100; ++i)
                expected[i] = a.process (x[i], s);
            // The pair form, with a third filter on other input as the right side.
            ZorFilter c, d;
            for (auto* f : { &c, &d })
            {
                f->setSampleRate (44100.0);
                f->setType (type);
            }
            const ZorFilter::Settings sr { 700.0, 2.0, drive };
            d.apply (sr);
            double y[100], expectedY[100];
            for (int i = 0; i < 100; ++i)
            {
                y[i] = 0.3 * std::cos (0.11 * i);
                expectedY[i] = c.process (y[i], sr);
            }
            double x2[100];
            std::copy (x, x + 100, x2);

            b.processAppliedBlock (x, 37);
            b.processAppliedBlock (x + 37, 63);
            ZorFilter e;
            e.setSampleRate (44100.0);
            e.setType (type);
            e.apply (s);
            ZorFilter::processAppliedPair (e, d, x2, y, 100);
            for (int i = 0; i < 100; ++i)
            {
                ASSERT_EQ (x[i], expected[i]) << "type " << type << " drive " << drive << " sample " << i;
                ASSERT_EQ (x2[i], expected[i]) << "pair, type " << type << " drive " << drive << " sample " << i;
                ASSERT_EQ (y[i], expectedY[i]) << "pair right, type " << type << " drive " << drive << " sample " << i;
            }
        }
}

// The faster form for moving settings: the two sides of a voice in one pair of lanes, each sample
// on its own design (gains stepped from a neighbour's with fastmath::tanStep), the drive through
// fastmath::tanh. It follows the per-sample filter to rounding, with and without drive.
TEST (ZorFilter, PairOfPerSampleDesignsFollowsPerSampleFiltering)
{
    for (const double drive : { 1.0, 1.8 })
    {
        auto settingsAt = [drive] (int i) { return ZorFilter::Settings { 400.0 * std::pow (2.0, i / 60.0), 2.0 + i / 40.0, drive }; };
        ZorFilter exactL, exactR, fastL, fastR;
        for (auto* f : { &exactL, &exactR, &fastL, &fastR })
        {
            f->setSampleRate (44100.0);
            f->setType (3);
        }

        constexpr int n = 300;
        double x[n], y[n], ex[n], ey[n], drives[n];
        MoogFilter::Design designs[n];
        const double anchor = std::tan (M_PI * settingsAt (0).cutoff / 44100.0);
        for (int i = 0; i < n; ++i)
        {
            const auto s = settingsAt (i);
            x[i] = std::sin (1.7 * i * i);
            y[i] = 0.5 * std::cos (0.031 * i);
            ex[i] = exactL.process (x[i], s);
            ey[i] = exactR.process (y[i], s);
            const double d = M_PI * s.cutoff / 44100.0 - M_PI * settingsAt (0).cutoff / 44100.0;
            const double G = std::abs (d) <= fastmath::kTanStepLimit ? fastmath::tanStep (anchor, d) : std::tan (M_PI * s.cutoff / 44100.0);
            designs[i] = MoogFilter::designFor (G, MoogFilter::loopGainFor (s.resonance));
            drives[i] = drive;
        }
        MoogFilter::processPairDesigns (fastL.ladder, fastR.ladder, x, y, n, designs, drives);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_NEAR (x[i], ex[i], 1.0e-12) << "drive " << drive << " sample " << i;
            ASSERT_NEAR (y[i], ey[i], 1.0e-12) << "drive " << drive << " sample " << i;
        }
    }

    // The saturation agrees with std::tanh everywhere, infinities included.
    typedef double Pair __attribute__ ((vector_size (16)));
    for (double x = -30.0; x <= 30.0; x += 0.0137)
    {
        const Pair y = fastmath::tanh (Pair { x, -x });
        ASSERT_NEAR (y[0], std::tanh (x), 1.0e-14) << x;
        ASSERT_NEAR (y[1], std::tanh (-x), 1.0e-14) << x;
    }
    const Pair limits = fastmath::tanh (Pair { HUGE_VAL, -HUGE_VAL });
    EXPECT_EQ (limits[0], 1.0);
    EXPECT_EQ (limits[1], -1.0);

    // The gain steps agree with std::tan over the filter's range of angles.
    for (double w = 0.001; w < 1.42; w += 0.0137)
        for (double d : { -fastmath::kTanStepLimit, -1.0e-3, 1.0e-7, 2.0e-3, fastmath::kTanStepLimit })
            EXPECT_NEAR (fastmath::tanStep (std::tan (w), d), std::tan (w + d), 1.0e-14 * std::abs (std::tan (w + d)) + 1.0e-18) << w << " " << d;
}

// Held voices' ladders side by side: any number up to 32 (registers partly filled), different
// designs per lane (up to resonance 10), over more than one slice. Without drive the lanes run in
// single precision, within -100 dB of each ladder's own processBlock, and eight lanes per register
// give exactly what four give; with drive in double precision, to rounding.
TEST (MoogFilter, LanesFollowEachLaddersOwnBlock)
{
    for (const bool drive : { false, true })
        for (const int count : { 1, 3, 4, 7, 8, 13, 16, 17, 25, 32 })
        {
            constexpr int n = 150;
            std::vector<MoogFilter> lanes ((size_t) count), reference ((size_t) count);
            std::vector<std::vector<double>> io ((size_t) count, std::vector<double> ((size_t) n)), expected ((size_t) count);
            for (int c = 0; c < count; ++c)
            {
                auto& f = lanes[(size_t) c];
                f.setSampleRate (44100.0);
                f.setType (c % 3 == 0 ? MoogFilter::kLowPass4 : MoogFilter::kBandPass2);
                f.setCutoff (300.0 + 350.0 * c);
                f.setQControl (1.0 + 0.6 * (c % 16));
                f.setDrive (drive && c % 2 == 0 ? 1.7 : 1.0);
                f.update();
                for (int i = 0; i < n; ++i)
                    io[(size_t) c][(size_t) i] = std::sin (0.9 * i * (c + 1)) + (i % 17 == 0 ? 0.7 : 0.0);
                reference[(size_t) c] = f;
                expected[(size_t) c] = io[(size_t) c];
                reference[(size_t) c].processBlock (expected[(size_t) c].data(), n);
            }

            // Each form on its own copies of the ladders and the input.
            auto runLanes = [&] (std::vector<MoogFilter>& f, std::vector<std::vector<double>>& x, bool allowWide)
            {
                std::vector<MoogFilter*> ladders;
                std::vector<double*> buffers;
                for (int c = 0; c < count; ++c)
                {
                    ladders.push_back (&f[(size_t) c]);
                    buffers.push_back (x[(size_t) c].data());
                }
                MoogFilter::processBlockLanes (ladders.data(), buffers.data(), count, 70, allowWide);
                for (int c = 0; c < count; ++c)
                    buffers[(size_t) c] += 70;
                MoogFilter::processBlockLanes (ladders.data(), buffers.data(), count, n - 70, allowWide);
            };
            auto narrowLanes = lanes;
            auto narrowIo = io;
            runLanes (lanes, io, true);
            runLanes (narrowLanes, narrowIo, false);
            for (int c = 0; c < count; ++c)
            {
                ASSERT_EQ (io[(size_t) c], narrowIo[(size_t) c]) << "drive " << drive << " count " << count << " ladder " << c;
                for (size_t j = 0; j < 4; ++j)
                    ASSERT_EQ (lanes[(size_t) c].stages[j].state, narrowLanes[(size_t) c].stages[j].state);
            }

            for (int c = 0; c < count; ++c)
            {
                double diff = 0.0, signal = 0.0;
                for (int i = 0; i < n; ++i)
                {
                    const double d = io[(size_t) c][(size_t) i] - expected[(size_t) c][(size_t) i];
                    diff += d * d;
                    signal += expected[(size_t) c][(size_t) i] * expected[(size_t) c][(size_t) i];
                }
                EXPECT_LT (10.0 * std::log10 (diff / signal + 1e-300), drive ? -250.0 : -100.0)
                    << "drive " << drive << " count " << count << " ladder " << c;
                EXPECT_NEAR (lanes[(size_t) c].stages[3].state, reference[(size_t) c].stages[3].state,
                             (drive ? 1e-12 : 1e-4) * (std::abs (reference[(size_t) c].stages[3].state) + 1e-3));
            }
        }
}
