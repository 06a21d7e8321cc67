// A layered sample instrument in the whole processor: one note's layer of an exclusive class
// ends when another note of that class starts, as an open hi-hat is choked by the closed one.
#include <gtest/gtest.h>

#include "processor/OfflineRender.h"
#include "support/AppDirFixture.h"
#include "support/LoopedSine.h"
#include "tools/bench/BenchScenes.h"

#include <cmath>
#include <complex>

using namespace quenrith;

namespace
{
constexpr double kRate = 44100.0;

// Magnitude of the `hz` component of the left channel over [from, to) seconds.
double component (const juce::AudioBuffer<float>& audio, double hz, double from, double to)
{
    std::complex<double> sum;
    const int a = (int) (from * kRate), b = (int) (to * kRate);
    for (int i = a; i < b; ++i)
        sum += (double) audio.getSample (0, i) * std::polar (1.0, -2.0 * M_PI * hz * i / kRate);
    return std::abs (sum) / (b - a);
}
} // namespace

using LayeredVoice = AppDirFixture;

TEST_F (LayeredVoice, AnExclusiveClassEndsTheEarlierNoteOfItsClass)
{
    for (const int exclusiveClass : { 0, 7 })
    {
        SCOPED_TRACE (testing::Message() << "class " << exclusiveClass);
        // Key 60 sounds 441 Hz, key 62 882 Hz (points a cycle 100 and 50 at their root keys).
        SF2Writer w;
        w.zi2Version = 2;
        for (const auto& [period, key] : { std::pair { 100, 60 }, std::pair { 50, 62 } })
        {
            SF2Writer::Zone z;
            z.left = w.addSample (test::loopedSine (period, 40, key));
            z.lowKey = z.highKey = key;
            z.generators = { { 57, exclusiveClass } };
            w.zones.push_back (z);
        }
        const auto file = makeFile ("layered.zi2");
        ASSERT_TRUE (w.writeTo (file, true));

        ZorvaneV2AudioProcessor p;
        p.loadState = ZorvaneV2AudioProcessor::Idle;
        ASSERT_TRUE (bench::configureSample (p, 8, file));
        bench::setReal (p, Param::ADSRAttack, 1.0f);
        bench::setReal (p, Param::ADSRSustain, 1.0f);
        OfflineRender render (p, kRate, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 127), (int) (0.3 * kRate));
        const auto audio = render.render (midi, (int) (0.6 * kRate)).audio;

        const double before = component (audio, 441.0, 0.1, 0.3), after = component (audio, 441.0, 0.35, 0.6);
        EXPECT_GT (component (audio, 882.0, 0.35, 0.6), 0.5 * before); // the new note sounds
        if (exclusiveClass == 0)
            EXPECT_GT (after, 0.9 * before);
        else
            EXPECT_LT (after, 0.01 * before); // 40 dB down within 50 ms
    }
}
