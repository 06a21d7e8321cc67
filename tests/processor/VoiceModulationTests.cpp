// The voice's unison mix, shared ramps, silent filter types and matrix routings, heard through
// the processor.
#include "RenderProbe.h"
#include "processor/ZorVoice.h"

#include <functional>

using namespace quenrith;
using namespace probe;

// With the stack fully in (detune >= 0.03) and UNIMIX 0.8 the centre voice keeps 1 - 0.8 = 0.2 of
// its level. Two unison copies at -+200 cents x detune 1 sit far from the centre frequency, so the
// centre is measured alone.
TEST (VoiceModulation, UnisonMixLeavesTheCentreVoiceAtOneFifth)
{
    auto centreLevel = [] (float detune)
    {
        Rig rig;
        plainSine (rig.processor);
        setReal (rig.processor, oscParam (0, kUniVoices), 2.0f);
        setReal (rig.processor, oscParam (0, kUniMix), 0.8f);
        setReal (rig.processor, oscParam (0, kOscDet), detune);
        const auto audio = rig.play (notes ({ { 69, 0.0, -1 } }), 0.6);
        return toneAmplitude (audio, 0, samples (0.1), samples (0.6), 440.0);
    };

    const double plain = centreLevel (0.0f);
    ASSERT_GT (plain, 0.1);
    EXPECT_NEAR (centreLevel (1.0f) / plain, 0.2, 0.2 * 0.01);
}

// The cutoff ramp is one pool ramp shared by the voices: each sounding voice takes a step per
// sample, so with two voices a new FILCUT is reached in half of the 10 ms (480-sample) ramp.
TEST (VoiceModulation, SharedCutoffRampRunsFasterWithTwoVoices)
{
    const int rampLength = (int) (0.01 * kRate);
    for (int voices : { 1, 2 })
    {
        Rig rig;
        auto& p = rig.processor;
        plainSine (p);
        juce::MidiBuffer keys;
        for (int v = 0; v < voices; ++v)
            keys.addEvent (juce::MidiMessage::noteOn (1, 60 + 7 * v, (juce::uint8) 100), 0);
        rig.render->render (keys, 4800);

        setReal (p, Param::FILCUT, 500.0f);
        const auto target = (float) cutoff::toPosition (500.0);
        const int steps = rampLength / voices;
        rig.render->render ({}, steps - 1);
        EXPECT_NE (p.effectSmoothers[140].getCurrentValue(), target) << voices;
        rig.render->render ({}, 1);
        EXPECT_FLOAT_EQ (p.effectSmoothers[140].getCurrentValue(), target) << voices;
    }
}

// Filter types 9 and 10 make the voice silent; type 0 passes it.
TEST (VoiceModulation, FilterTypesNineAndTenSilenceTheVoice)
{
    for (float type : { 0.0f, 9.0f, 10.0f })
    {
        Rig rig;
        plainSine (rig.processor);
        setReal (rig.processor, Param::FILTYP, type);
        const auto audio = rig.play (notes ({ { 60, 0.0, -1 } }), 0.2);
        const auto level = measure (audio);
        if (type == 0.0f)
            EXPECT_GT (level.peak[0], 0.1f);
        else
            EXPECT_EQ (level.peak[0] + level.peak[1], 0.0f) << type;
    }
}

// Matrix slots move voice destinations audibly, and slots on one destination add up:
// the mod wheel at 127 with a total of 1/3 on "OSC1 PITCH" raises 36 / 3 = 12 semitones;
// the velocity (100 / 127 with a linear curve) with a total of -0.5 on "AMP GAIN" scales the
// level by 1 - 0.5 x 100 / 127.
TEST (VoiceModulation, RoutedSlotsMoveTheirDestinationAndAddUp)
{
    struct Case { const char* name; std::vector<float> amounts; };
    const Case splits[] = { { "one slot", { 1.0f } }, { "two slots", { 0.5f, 0.5f } } };

    for (const auto& c : splits)
    {
        Rig rig;
        auto& p = rig.processor;
        plainSine (p);
        setReal (p, Param::VELCURVE, 0.0f);
        for (int s = 0; s < (int) c.amounts.size(); ++s)
            route (p, s, 5, 23, c.amounts[(size_t) s] / 3.0f); // "MOD WHEEL" -> "OSC1 PITCH"

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127), 0);
        const auto audio = rig.play (midi, 0.3);
        EXPECT_NEAR (pitchHz (audio, 0.05, 0.3), 880.0, 880.0 * 2e-4) << c.name;
    }

    auto level = [] (const std::vector<float>& amounts)
    {
        Rig rig;
        auto& p = rig.processor;
        plainSine (p);
        setReal (p, Param::VELCURVE, 0.0f);
        for (int s = 0; s < (int) amounts.size(); ++s)
            route (p, s, 6, 160, amounts[(size_t) s]); // "VELOCITY" -> "AMP GAIN"
        const auto audio = rig.play (notes ({ { 69, 0.0, -1 } }), 0.3);
        return rmsAt (audio, 0.05, 0.3);
    };
    const double dry = level ({});
    const double expected = 1.0 - 0.5 * 100.0 / 127.0;
    for (const auto& c : splits)
    {
        std::vector<float> amounts;
        for (float a : c.amounts)
            amounts.push_back (-0.5f * a);
        EXPECT_NEAR (level (amounts) / dry, expected, 1e-3) << c.name;
    }
}

// LFO 1 at 30 x 0.2 = 6 Hz on "OSC1 FINE" with amount 1 swings the pitch +-1 semitone six
// times a second: the pitch track, one value per cycle of the tone, crosses 440 Hz upwards at
// the LFO rate.
TEST (VoiceModulation, LfoOnFineTuneIsVibratoAtTheLfoRate)
{
    Rig rig;
    auto& p = rig.processor;
    plainSine (p);
    setReal (p, Param::LFO1VOL, 1.0f);
    setReal (p, Param::LFO1SPD, 0.2f);
    route (p, 0, 2, 22, 1.0f); // "LFO1" -> "OSC1 FINE"

    const auto audio = rig.play (notes ({ { 69, 0.0, -1 } }), 2.1);
    const auto t = upwardCrossings (audio, 0, samples (0.1), samples (2.1));
    ASSERT_GT (t.size(), 800u);

    double lowest = 1.0e9, highest = 0.0;
    std::vector<double> riseTimes; // where the per-cycle pitch passes 440 Hz upwards
    double previous = 0.0;
    for (size_t k = 1; k < t.size(); ++k)
    {
        const double hz = kRate / (t[k] - t[k - 1]);
        lowest = juce::jmin (lowest, hz);
        highest = juce::jmax (highest, hz);
        if (k > 1 && previous < 440.0 && hz >= 440.0)
            riseTimes.push_back (t[k]);
        previous = hz;
    }

    ASSERT_GE (riseTimes.size(), 10u);
    const double rate = (double) (riseTimes.size() - 1) * kRate / (riseTimes.back() - riseTimes.front());
    EXPECT_NEAR (rate, 6.0, 0.05);
    EXPECT_NEAR (highest, 440.0 * std::pow (2.0, 1.0 / 12.0), 2.0);
    EXPECT_NEAR (lowest, 440.0 * std::pow (2.0, -1.0 / 12.0), 2.0);
}

// The shared ramps (cutoff, gain, pans...) start where the parameters are, so the first note after
// preparation opens exactly like a later one instead of sweeping the filter up from 20 Hz.
TEST (VoiceModulation, FirstNoteAfterPreparationOpensLikeALaterOne)
{
    // The sound is set before the host prepares the processor.
    ZorvaneV2AudioProcessor p;
    p.loadState = ZorvaneV2AudioProcessor::Idle;
    plainSine (p);
    setReal (p, Param::FILCUT, 2000.0f);
    setReal (p, Param::MAINAMP, 1.5f);
    setReal (p, oscParam (0, kOscPan), 0.5f);
    OfflineRender render (p, kRate, 512);
    const auto audio = render.render (notes ({ { 69, 0.0, 0.1 }, { 69, 0.5, -1 } }), samples (0.6)).audio;

    // The filters keep a few samples' remainder of the first note (their state carries over), so
    // the comparison starts 2 ms in, well inside the 10 ms a ramp from 0 would take.
    const int from = samples (0.002), length = samples (0.02), second = samples (0.5);
    for (int ch = 0; ch < 2; ++ch)
    {
        double worst = 0.0;
        for (int i = from; i < length; ++i)
            worst = juce::jmax (worst, (double) std::abs (audio.getSample (ch, i) - audio.getSample (ch, second + i)));
        EXPECT_LT (worst, 1e-5 * peak (audio, ch, second, second + length)) << ch;
    }
}

namespace
{
// The faster forms' render against the exact path's: audible, and within -120 dB of it.
void expectSameRender (const juce::AudioBuffer<float>& exact, const juce::AudioBuffer<float>& fast, const char* name)
{
    double diff = 0.0, signal = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < exact.getNumSamples(); ++i)
        {
            const double e = exact.getSample (ch, i), f = fast.getSample (ch, i);
            diff += (f - e) * (f - e);
            signal += e * e;
        }
    ASSERT_GT (signal, 1.0) << name;
    EXPECT_LE (10.0 * std::log10 (diff / signal + 1e-40), -120.0) << name;
}

// `play` renders once by the exact path and once by the faster forms, each on a fresh rig;
// the two renders are compared.
template <typename Play>
void expectFasterFormsFollow (const char* name, Play play)
{
    juce::AudioBuffer<float> out[2];
    for (const bool exact : { true, false })
    {
        Rig rig;
        rig.processor.exactRendering = exact;
        out[exact ? 0 : 1] = play (rig);
    }
    expectSameRender (out[0], out[1], name);
}

// Stereo parts one after another.
juce::AudioBuffer<float> joined (const std::vector<juce::AudioBuffer<float>>& parts)
{
    int length = 0;
    for (const auto& part : parts)
        length += part.getNumSamples();
    juce::AudioBuffer<float> out (2, length);
    for (int ch = 0, at = 0; ch < 2; ++ch, at = 0)
        for (const auto& part : parts)
        {
            out.copyFrom (ch, at, part, ch, 0, part.getNumSamples());
            at += part.getNumSamples();
        }
    return out;
}
} // namespace

// The faster forms (targets recomputed only where a slot writes, runs of 16 samples with
// stepped filter designs) render what the exact path renders, whatever the slots name: the
// destinations every oscillator reads, a slot naming a destination without a source (a pass
// zeroes it), a routing changed while the notes sound, sources that hold for a block (velocity,
// mod wheel) beside a moving one, an FM depth that falls to 0 and back within a run, and voices
// that end within a block.
TEST (VoiceModulation, FasterFormsFollowTheExactPathForAnyRouting)
{
    struct Slot { int source, destination; float amount; };
    struct Case
    {
        const char* name;
        std::vector<Slot> first, later; // `later` is routed half-way through
    };
    const Case cases[] = {
        { "all oscillators", { { 2, 40, 0.4f }, { 10, 20, 0.1f }, { 3, 60, 0.5f }, { 2, 140, 0.3f } }, {} },
        { "destination without source", { { 1, 140, 0.5f }, { 3, 101, 0.4f }, { 7, 141, 0.3f } }, {} },
        { "oscillator fields", { { 2, 120, 0.2f }, { 10, 82, 0.3f }, { 3, 25, 0.05f }, { 2, 104, 0.2f }, { 3, 41, -0.3f } }, {} },
        { "routing changed", { { 2, 140, 0.3f } }, { { 3, 22, 0.05f }, { 10, 142, 0.5f }, { 2, 161, 0.4f } } },
        { "sources held for a block", { { 6, 41, 0.5f }, { 5, 140, 0.3f }, { 6, 120, 0.2f }, { 3, 61, 0.4f } }, {} },
        { "FM on and off within a run", { { 2, 82, -1.5f }, { 2, 26, 0.1f } }, {} },
        // The equaliser targets read the previous sample's pass; the shelves turn flat and back.
        { "equalisers of sounding oscillators", { { 2, 100, 0.6f }, { 1, 103, -0.5f }, { 10, 102, 0.4f } }, {} },
    };

    for (const auto& c : cases)
        expectFasterFormsFollow (c.name, [&c] (Rig& rig)
        {
            auto& p = rig.processor;
            for (int osc : { 0, 1 })
            {
                setReal (p, oscParam (osc, kOscActive), 1.0f);
                setReal (p, oscParam (osc, kOscDet), 0.2f);
                setReal (p, oscParam (osc, kUniVoices), 4.0f);
            }
            setReal (p, oscParam (1, kOscFm), 0.3f);
            // Panned either way: a pan that holds scales one side by one factor over a run.
            setReal (p, oscParam (0, kOscPan), -0.4f);
            setReal (p, oscParam (1, kOscPan), 0.6f);
            setReal (p, Param::FILCUT, 2500.0f);
            setReal (p, Param::FILRES, 4.0f);
            setReal (p, Param::FILOD, 1.5f);
            setReal (p, Param::LFO1VOL, 0.7f);
            setReal (p, Param::FADSRAmt, 0.3f);
            for (int s = 0; s < (int) c.first.size(); ++s)
                route (p, s, c.first[(size_t) s].source, c.first[(size_t) s].destination, c.first[(size_t) s].amount);
            for (int v = 0; v < p.synth.getNumVoices(); ++v)
                if (auto* zv = dynamic_cast<ZorVoice*> (p.synth.getVoice (v)))
                    zv->setRandomSeed (11 + v);

            auto audio = rig.play (notes ({ { 48, 0.0, -1 }, { 64, 0.01, -1 }, { 71, 0.02, -1 } }), 0.15);
            for (int s = 0; s < (int) c.later.size(); ++s)
                route (p, 4 + s, c.later[(size_t) s].source, c.later[(size_t) s].destination, c.later[(size_t) s].amount);
            const auto rest = rig.play ({}, 0.15);
            // Released with a short release, the voices end within a block while still well up.
            setReal (p, Param::ADSRRelease, 2.3f);
            juce::MidiBuffer offs;
            for (const auto& [key, at] : { std::pair { 48, 0.011 }, std::pair { 64, 0.023 }, std::pair { 71, 0.037 } })
                offs.addEvent (juce::MidiMessage::noteOff (1, key), samples (at));
            const auto ending = rig.play (offs, 0.06);
            return joined ({ audio, rest, ending });
        });
}

// Unrouted, the faster forms take the steady path: envelopes still moving run the oscillators and
// filters a chunk at a time while the cutoff stays, held voices run side by side in the ladder
// lanes, and a block whose parameters equal the last one's starts there. They render what the
// exact path renders, whether the filter envelope sweeps the cutoff, notes end within a chunk,
// oscillators are panned and shelved, or parameters move between blocks and come back.
TEST (VoiceModulation, FasterFormsFollowTheExactPathUnrouted)
{
    struct Case
    {
        const char* name;
        std::function<void (ZorvaneV2AudioProcessor&)> setup, later, back;
    };
    const Case cases[] = {
        { "filter envelope", [] (auto& p) { setReal (p, Param::FADSRAmt, 0.5f); setReal (p, Param::FADSRDecay, 300.0f); }, {}, {} },
        { "panned and shelved", [] (auto& p)
          {
              setReal (p, oscParam (1, kOscActive), 1.0f);
              setReal (p, oscParam (1, kOscPan), -0.6f);
              setReal (p, oscParam (0, kOscLowEq), 0.3f);
          }, {}, {} },
        { "parameters moved and back", {}, [] (auto& p) { setReal (p, Param::FILCUT, 900.0f); setReal (p, oscParam (0, kOscVol), 0.4f); },
          [] (auto& p) { setReal (p, Param::FILCUT, 3000.0f); setReal (p, oscParam (0, kOscVol), 0.8f); } },
    };

    for (const auto& c : cases)
        expectFasterFormsFollow (c.name, [&c] (Rig& rig)
        {
            auto& p = rig.processor;
            setReal (p, oscParam (0, kOscActive), 1.0f);
            setReal (p, Param::FILCUT, 3000.0f);
            setReal (p, Param::FILRES, 4.0f);
            setReal (p, oscParam (0, kOscVol), 0.8f);
            setReal (p, Param::ADSRDecay, 200.0f);
            setReal (p, Param::ADSRSustain, 0.6f);
            if (c.setup)
                c.setup (p);

            // Notes that end while others hold, then the rest with any changes between blocks.
            juce::AudioBuffer<float> parts[3];
            parts[0] = rig.play (notes ({ { 48, 0.0, -1 }, { 64, 0.013, 0.09 }, { 71, 0.02, -1 }, { 55, 0.05, 0.2 } }), 0.3);
            if (c.later)
                c.later (p);
            parts[1] = rig.play ({}, 0.1);
            if (c.back)
                c.back (p);
            parts[2] = rig.play ({}, 0.2);

            return joined ({ parts[0], parts[1], parts[2] });
        });
}
