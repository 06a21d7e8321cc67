// Pins the output of the benchmark sounds so that a speed-up cannot change what is heard: the
// expected values were rendered by the code before any optimisation, and are what the exact
// reference path (exactRendering: every voice sample by sample, voice after voice) still
// renders. A change of the sound itself must update them on purpose.
//
// The faster forms the synth normally renders with may differ from the exact path only within
// a tolerance: on every render here, the RMS of the difference over the RMS of the exact signal
// (both channels together) must stay at or below -80 dB. Measured: -139 dB on the classic
// sound and -143 dB on the sample instrument voices (held ladders in single-precision lanes),
// identical (after rounding to float) on the other three.
#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "tools/bench/BenchScenes.h"

#include <cmath>
#include <cstdio>

using namespace quenrith;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr int kProbeCount = 12;

struct Fingerprint
{
    double energy[2] {};                 // sum of squares per channel
    double probes[2][kProbeCount] {};    // samples at fixed positions
    std::vector<float> samples[2];       // the whole render
};

constexpr double kToleranceDb = -80.0;

// RMS of the difference over RMS of the reference, both channels together, in dB.
double errorDb (const Fingerprint& got, const Fingerprint& reference)
{
    double diff = 0.0, signal = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < reference.samples[ch].size() && i < got.samples[ch].size(); ++i)
        {
            const double d = (double) got.samples[ch][i] - reference.samples[ch][i];
            diff += d * d;
            signal += (double) reference.samples[ch][i] * reference.samples[ch][i];
        }
    if (diff == 0.0)
        return -400.0;
    return 10.0 * std::log10 (diff / signal);
}

struct Render
{
    Render (ZorvaneV2AudioProcessor& p, bool exact) : processor (p)
    {
        processor.exactRendering = exact;
        processor.setRateAndBufferSizeDetails (kRate, kBlock);
        processor.prepareToPlay (kRate, kBlock);
        processor.loadState = ZorvaneV2AudioProcessor::Idle;
        bench::seedVoices (processor, 7);
    }

    // Notes start in the first block; `releaseAt` (a block index) lets them go.
    Fingerprint run (const juce::MidiBuffer& notes, int blocks, int releaseAt, size_t* steadyAllocations = nullptr)
    {
        Fingerprint f;
        juce::AudioBuffer<float> buffer (2, kBlock);
        const int total = blocks * kBlock;
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi = notes;
            if (b == releaseAt)
                for (const auto meta : notes)
                    midi.addEvent (juce::MidiMessage::noteOff (meta.getMessage().getChannel(), meta.getMessage().getNoteNumber()), 0);
            buffer.clear();
            {
                test::ScopedAllocationCounter counter;
                processor.processBlock (buffer, midi);
                if (steadyAllocations != nullptr && b > 0 && b != releaseAt)
                    *steadyAllocations += counter.count();
            }
            for (int ch = 0; ch < 2; ++ch)
            {
                const float* x = buffer.getReadPointer (ch);
                f.samples[ch].insert (f.samples[ch].end(), x, x + kBlock);
                for (int i = 0; i < kBlock; ++i)
                {
                    f.energy[ch] += (double) x[i] * x[i];
                    const int n = b * kBlock + i;
                    for (int k = 0; k < kProbeCount; ++k)
                        if (n == (int) ((k + 0.5) * total / kProbeCount) + 3 * k)
                            f.probes[ch][k] = x[i];
                }
            }
        }
        return f;
    }

    ZorvaneV2AudioProcessor& processor;
};

void expectMatches (const Fingerprint& got, const double (&energy)[2], const double (&probes)[2][kProbeCount])
{
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_NEAR (got.energy[ch], energy[ch], 1.0e-6 * std::abs (energy[ch]) + 1.0e-9) << "channel " << ch;
        for (int k = 0; k < kProbeCount; ++k)
            EXPECT_NEAR (got.probes[ch][k], probes[ch][k], 1.0e-6) << "channel " << ch << " probe " << k;
    }

    if (::testing::Test::HasFailure())
    {
        // What the current code renders, ready to paste when a change of sound is intended.
        std::printf ("energy { %.17g, %.17g }\nprobes {\n", got.energy[0], got.energy[1]);
        for (int ch = 0; ch < 2; ++ch)
        {
            std::printf ("  {");
            for (int k = 0; k < kProbeCount; ++k)
                std::printf (" %.9g%s", got.probes[ch][k], k + 1 < kProbeCount ? "," : "");
            std::printf (" },\n");
        }
        std::printf ("}\n");
    }
}

// The same sound rendered by the exact path and by the faster forms, each on a fresh processor.
struct Renders
{
    Fingerprint exact, fast;
    size_t allocations = 0; // in blocks other than the note-on and note-off ones, both renders
};

template <typename Setup>
Renders renderBoth (Setup&& setup, const juce::MidiBuffer& notes, int blocks, int releaseAt)
{
    Renders r;
    for (const bool exact : { true, false })
    {
        ZorvaneV2AudioProcessor p;
        setup (p);
        Render render (p, exact);
        (exact ? r.exact : r.fast) = render.run (notes, blocks, releaseAt, &r.allocations);
    }
    return r;
}

void expectWithinTolerance (const Renders& r)
{
    const double db = errorDb (r.fast, r.exact);
    EXPECT_LE (db, kToleranceDb) << "the faster forms differ from the exact path by " << db << " dB";
    if (db <= -400.0)
        std::printf ("faster forms against the exact path: identical\n");
    else
        std::printf ("faster forms against the exact path: %.1f dB\n", db);
}

juce::File writeTestInstrument()
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("quenrith-golden-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".zi2");
    return bench::testInstrument().writeTo (file, true) ? file : juce::File();
}
} // namespace

TEST (GoldenRender, ClassicTwoSawsThroughResonantLowPass)
{
    const auto r = renderBoth ([] (ZorvaneV2AudioProcessor& p) { bench::configureClassic (p, 8); },
                               bench::spreadNotes (6), 40, 30);

    const double energy[2] = { 1242.9410058549968, 1242.9410058549968 };
    const double probes[2][kProbeCount] = { { 0.419299573, -0.102378249, 0.0142919458, -0.36263001, -0.0732920468, 0.256971061, -0.155718327, 0.0985470563, 0.114563689, 0.139568701, 0, 0 },
                                                { 0.419299573, -0.102378249, 0.0142919458, -0.36263001, -0.0732920468, 0.256971061, -0.155718327, 0.0985470563, 0.114563689, 0.139568701, 0, 0 } };
    expectMatches (r.exact, energy, probes);
    expectWithinTolerance (r);
    EXPECT_EQ (r.allocations, 0u);
}

TEST (GoldenRender, HeavyUnisonFmMatrixAndEffects)
{
    const auto r = renderBoth ([] (ZorvaneV2AudioProcessor& p) { bench::configureHeavy (p, 64); },
                               bench::spreadNotes (12), 24, 16);

    const double energy[2] = { 46.399729748284265, 52.04895583953688 };
    const double probes[2][kProbeCount] = { { 0.0531474575, 0.0179898534, -0.0898870528, -0.0202773139, 0.0490181781, -0.0224461332, 0.0433565825, 0.0282096062, -0.00424835458, 0.0414760858, 0.00878119655, 0.0133381197 },
                                                { -0.030007638, -0.0688133538, 0.111759923, 0.0130671356, 0.069346711, 0.0153531032, -0.0147078466, -0.0350630432, -0.000799209927, 0.0142701427, -0.00545951864, 0.00875110645 } };
    expectMatches (r.exact, energy, probes);
    expectWithinTolerance (r);
    EXPECT_EQ (r.allocations, 0u);
}

TEST (GoldenRender, SampleInstrumentVoices)
{
    const auto file = writeTestInstrument();
    ASSERT_TRUE (file.existsAsFile());
    const auto r = renderBoth ([&file] (ZorvaneV2AudioProcessor& p) { EXPECT_TRUE (bench::configureSample (p, 8, file)); },
                               bench::spreadNotes (5), 30, 20);
    file.deleteFile();

    const double energy[2] = { 927.02791517231049, 927.02791517231049 };
    const double probes[2][kProbeCount] = { { 0.107965067, -0.0275101215, -0.50313884, -0.368409425, 0.210120082, -0.16213721, -0.0512707867, 0.0277813524, -0.0161293074, 0.0111001646, 0, 0 },
                                                { 0.107965067, -0.0275101215, -0.50313884, -0.368409425, 0.210120082, -0.16213721, -0.0512707867, 0.0277813524, -0.0161293074, 0.0111001646, 0, 0 } };
    expectMatches (r.exact, energy, probes);
    expectWithinTolerance (r);
}

// The factory's instruments (written in the first ".zi2" form: one zone per note) play as they
// did before layered instruments came.
TEST (GoldenRender, FactoryInstruments)
{
    struct Pinned
    {
        const char* name;
        double energy[2];
        double probes[2][kProbeCount];
    };
    const Pinned pinned[] = {
        { "Plucked String", { 109.80978121939499, 109.80978121939499 },
          { { -0.0937860534, 0.0190028045, 0.0551902056, -0.0393463634, 0.0202306118, -0.0529086553, 0.00243296335, 0.0122559704, -0.0831132829, -0.00770094479, 0, 0 },
            { -0.0937860534, 0.0190028045, 0.0551902056, -0.0393463634, 0.0202306118, -0.0529086553, 0.00243296335, 0.0122559704, -0.0831132829, -0.00770094479, 0, 0 } } },
        { "Tine Piano", { 2520.0777393627809, 2520.0777393627809 },
          { { 0.28532663, 0.234923631, -0.160895318, -0.80732131, 0.356645703, -0.381385446, 0.144105762, -0.491548002, 0.1625489, 0.0993297026, 0, 0 },
            { 0.28532663, 0.234923631, -0.160895318, -0.80732131, 0.356645703, -0.381385446, 0.144105762, -0.491548002, 0.1625489, 0.0993297026, 0, 0 } } },
    };
    for (const auto& instrument : pinned)
    {
        SCOPED_TRACE (instrument.name);
        const auto file = juce::File (QUENRITH_FACTORY_DATA_DIR).getChildFile ("instruments").getChildFile (juce::String (instrument.name) + ".zi2");
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        const auto r = renderBoth ([&file] (ZorvaneV2AudioProcessor& p) { EXPECT_TRUE (bench::configureSample (p, 8, file)); },
                                   bench::spreadNotes (5), 30, 20);
        expectMatches (r.exact, instrument.energy, instrument.probes);
        expectWithinTolerance (r);
    }
}

TEST (GoldenRender, SampleInstrumentUnisonStack)
{
    const auto file = writeTestInstrument();
    ASSERT_TRUE (file.existsAsFile());
    const auto r = renderBoth ([&file] (ZorvaneV2AudioProcessor& p)
    {
        EXPECT_TRUE (bench::configureSample (p, 8, file));
        bench::setReal (p, oscParam (0, kOscDet), 0.2f);
        bench::setReal (p, oscParam (0, kUniVoices), 5.0f);
        bench::setReal (p, oscParam (0, kUniWidth), 0.6f);
    }, bench::spreadNotes (3), 16, 12);
    file.deleteFile();

    const double energy[2] = { 81.962065087686739, 19.816923717363462 };
    const double probes[2][kProbeCount] = { { 0.0424502194, -0.00345607847, 0.112952583, 0.0891908705, -0.162227347, -0.02307746, -0.103817843, 0.05032444, -0.0833006501, -0.122795939, 0.00560627598, -0.0153142512 },
                                                { 0.00622655079, -0.0317859873, 0.0587602258, 0.0450195223, -0.0526893102, -0.0174402408, -0.0456471741, 0.0473291315, -0.0754602551, -0.0359512419, -0.00510014733, -0.00761009753 } };
    expectMatches (r.exact, energy, probes);
    expectWithinTolerance (r);
}

TEST (GoldenRender, GlideEqualisersPansAndCustomWave)
{
    const auto r = renderBoth ([] (ZorvaneV2AudioProcessor& p)
    {
        bench::configureClassic (p, 4);
        juce::Array<float> wave;
        for (int i = 0; i < ZorvaneV2AudioProcessor::kWaveSlotLength; ++i)
            wave.add ((float) (0.6 * std::sin (2.0 * M_PI * i / 2048.0) + 0.3 * std::sin (2.0 * M_PI * 5.0 * i / 2048.0)));
        p.setWaveSamples (ZorvaneV2AudioProcessor::kFirstWaveSlot + 2, wave);
        bench::setWave (p, 2, "custom wavetable");
        bench::setReal (p, oscParam (2, kOscActive), 1.0f);
        bench::setReal (p, Param::GLIDE, 0.2f);
        bench::setReal (p, oscParam (0, kOscLowEq), 0.3f);
        bench::setReal (p, oscParam (1, kOscHiEq), 0.7f);
        bench::setReal (p, oscParam (0, kOscPan), -0.5f);
        bench::setReal (p, Param::MAINPAN, 0.3f);
    }, bench::spreadNotes (3), 30, 22);

    const double energy[2] = { 387.8919129410686, 750.18772850378434 };
    const double probes[2][kProbeCount] = { { 0.263899982, 0.0492960736, -0.121380277, 0.0616631806, 0.108760953, 0.133286268, -0.0882396847, 0.0556196272, 0.0860731378, 0.0664355755, 0, 0 },
                                                { 0.363104939, 0.0698096827, -0.169701412, 0.0866162181, 0.147581071, 0.184328824, -0.124851063, 0.0709604099, 0.116754383, 0.0899938941, 0, 0 } };
    expectMatches (r.exact, energy, probes);
    expectWithinTolerance (r);
}
