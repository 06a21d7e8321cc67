// Voice rendering measured through the processor: pitch, transposition, levels, pans, ending.
#include <gtest/gtest.h>

#include "engine/PitchTable.h"
#include "processor/OfflineRender.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <complex>

using namespace quenrith;

namespace
{
// Sample counts in these tests turn into time at this rate: 4800 samples are 100 ms, 2400 are 50
// ms.
constexpr double kRate = 48000.0;

void setReal (ZorvaneV2AudioProcessor& p, int index, float value)
{
    // Takes the value in the parameter's own units and stores its 0..1 form, so tests can write
    // semitones, hertz or slot numbers directly.
    p.setParameter (index, p.getParam (index)->convertTo0to1 (value));
}

// Frequency from upward zero crossings (linearly interpolated) of channel `ch` in [from, to).
double zeroCrossingHz (const juce::AudioBuffer<float>& audio, int ch, int from, int to)
{
    const float* x = audio.getReadPointer (ch);
    double first = -1.0, last = -1.0;
    int count = 0;
    for (int i = from + 1; i < to; ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            // Places the crossing by linear interpolation between the two samples. With x[i-1] =
            // -0.2 and x[i] = 0.6 it lies a quarter of the way along, at i - 0.75.
            const double t = (i - 1) + (double) -x[i - 1] / (double) (x[i] - x[i - 1]);
            if (first < 0.0)
                first = t;
            last = t;
            ++count;
        }
    }
    // Counts whole intervals between the first and last crossing, so partial cycles at the window
    // edges add no bias. Fewer than two crossings give 0.
    return count > 1 ? (count - 1) * kRate / (last - first) : 0.0;
}

// Amplitude of the component at `hz` in channel `ch` over [from, to).
double toneAmplitude (const juce::AudioBuffer<float>& audio, int ch, int from, int to, double hz)
{
    std::complex<double> sum;
    const float* x = audio.getReadPointer (ch);
    for (int i = from; i < to; ++i)
        sum += (double) x[i] * std::polar (1.0, -2.0 * M_PI * hz * i / kRate);
    // Correlates with a unit phasor at `hz`, which is one DFT bin. The factor 2 / N turns the bin
    // into the peak amplitude of a real sine. Another tone cancels exactly only when the window
    // holds whole cycles of it.
    return 2.0 * std::abs (sum) / (to - from);
}

double rms (const juce::AudioBuffer<float>& audio, int ch, int from, int to)
{
    double s = 0.0;
    const float* x = audio.getReadPointer (ch);
    for (int i = from; i < to; ++i)
        s += (double) x[i] * x[i];
    return std::sqrt (s / (to - from));
}

struct VoiceFixture : public ::testing::Test
{
    VoiceFixture()
    {
        // loadState is set before the renderer is built around the processor. The same renderer
        // serves every play call, so voice state and the last stopped note carry from one call to
        // the next.
        processor.loadState = ZorvaneV2AudioProcessor::Idle;
        render = std::make_unique<OfflineRender> (processor, kRate, 512);
    }

    // One note held for `holdSamples`, then released; `total` samples rendered.
    juce::AudioBuffer<float> play (int note, int velocity, int holdSamples, int total)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0);
        // A hold at or past `total` sends no note-off, so the note is still sounding when the
        // render ends.
        if (holdSamples < total)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), holdSamples);
        return render->render (midi, total).audio;
    }

    int activeVoices()
    {
        int n = 0;
        // A voice counts while the synth reports it active or while its sounding flag is still
        // set. Either one alone is enough.
        for (int i = 0; i < processor.synth.getNumVoices(); ++i)
            if (processor.synth.getVoice (i)->isVoiceActive()
                || dynamic_cast<ZorVoiceBase*> (processor.synth.getVoice (i))->sounding.load())
                ++n;
        return n;
    }

    ZorvaneV2AudioProcessor processor;
    std::unique_ptr<OfflineRender> render;
};
} // namespace

TEST_F (VoiceFixture, SineAtNote69Is440Hz)
{
    setReal (processor, oscParam (0, kOscActive), 1.0f);
    // The note is held for 2 s but only 1.1 s is rendered, so it never releases. The measurement
    // skips the first 100 ms and spans exactly one second.
    const auto audio = play (69, 127, (int) kRate * 2, (int) kRate + 4800);

    const double hz = zeroCrossingHz (audio, 0, 4800, 4800 + (int) kRate);
    EXPECT_NEAR (hz, 440.0, 0.05);
    EXPECT_NEAR (zeroCrossingHz (audio, 1, 4800, 4800 + (int) kRate), 440.0, 0.05);
    EXPECT_FALSE (measure (audio).nonFinite);
}

TEST_F (VoiceFixture, SemitonesAndFineTuneTranspose)
{
    struct Case { float semi, fine; };
    for (auto c : { Case { 12, 0 }, Case { -12, 0 }, Case { 7, 0 }, Case { 0, 0.5f }, Case { -5, -0.25f } })
    {
        setReal (processor, oscParam (0, kOscActive), 1.0f);
        setReal (processor, oscParam (0, kOscSemi), c.semi);
        setReal (processor, oscParam (0, kOscFine), c.fine);
        const auto audio = play (69, 127, 20000, 26000);

        // Fine tune adds to the semitone shift. For example, semi -5 with fine -0.25 expects 440 x
        // 2^(-5.25 / 12), about 324.9 Hz, within about ±0.065 Hz.
        const double expected = 440.0 * std::pow (2.0, (c.semi + c.fine) / 12.0);
        EXPECT_NEAR (zeroCrossingHz (audio, 0, 2400, 19200), expected, expected * 2e-4)
            << "semi " << c.semi << " fine " << c.fine;
    }
}

TEST_F (VoiceFixture, PitchNeverFallsBelow10Hz)
{
    setReal (processor, oscParam (0, kOscActive), 1.0f);
    setReal (processor, oscParam (0, kOscSemi), -36.0f);
    // Note 0 is about 8.18 Hz, and 36 semitones lower is about 1.02 Hz. A measured 10 Hz can
    // therefore only come from the voice's lower bound on pitch.
    const auto audio = play (0, 127, (int) kRate * 4, (int) kRate * 3);
    EXPECT_NEAR (zeroCrossingHz (audio, 0, 4800, (int) kRate * 3), 10.0, 0.01);
}

TEST_F (VoiceFixture, VelocityScalesGainAndEnvelope)
{
    // Linear velocity curve: MIDI 127 -> 100, 64 -> 50, an exact half.
    setReal (processor, Param::VELCURVE, 0.0f);
    setReal (processor, oscParam (0, kOscActive), 1.0f);

    // Both notes release at 9600 samples, so the level window from 2400 to 9600 stays within the
    // hold.
    const auto loud = play (69, 127, 9600, 12000);
    const auto soft = play (69, 64, 9600, 12000);

    // Gain 0.5 * velocity and the envelope scaled by velocity: the level goes with velocity^2.
    const double ratio = rms (soft, 0, 2400, 9600) / rms (loud, 0, 2400, 9600);
    EXPECT_NEAR (ratio, 0.25, 0.25 * 0.01);
}

TEST_F (VoiceFixture, HardPannedOscillatorsStayApart)
{
    setReal (processor, oscParam (0, kOscActive), 1.0f);
    setReal (processor, oscParam (0, kOscPan), -1.0f);
    setReal (processor, oscParam (1, kOscActive), 1.0f);
    setReal (processor, oscParam (1, kOscSemi), 12.0f);
    setReal (processor, oscParam (1, kOscPan), 1.0f);

    const auto audio = play (69, 127, 24000, 24000);
    // Past the 10 ms pan ramp.
    const int from = 2400, to = 2400 + 19200;
    // The 19200-sample window holds 176 cycles of 440 Hz and 352 of 880 Hz. Each tone's bin sees
    // the other as zero, so the 1e-4 (-80 dB) bound measures pan leakage alone.
    const double leftLow = toneAmplitude (audio, 0, from, to, 440.0);
    const double leftHigh = toneAmplitude (audio, 0, from, to, 880.0);
    const double rightLow = toneAmplitude (audio, 1, from, to, 440.0);
    const double rightHigh = toneAmplitude (audio, 1, from, to, 880.0);

    EXPECT_GT (leftLow, 0.1);
    EXPECT_GT (rightHigh, 0.1);
    EXPECT_LT (leftHigh, leftLow * 1e-4);
    EXPECT_LT (rightLow, rightHigh * 1e-4);
}

TEST_F (VoiceFixture, SilentVoiceStillEndsAfterRelease)
{
    // All OSCACTIVE 0 (the default): silence, but the envelopes run and free the voice.
    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    const auto held = render->render (on, 4800).audio;
    EXPECT_EQ (measure (held).peak[0], 0.0f);
    EXPECT_EQ (measure (held).peak[1], 0.0f);
    // Though it makes no sound, the held voice is still counted: silence alone does not free it.
    EXPECT_EQ (activeVoices(), 1);

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    // Default release 50 ms: gone well within 100 ms.
    const auto tail = render->render (off, 4800).audio;
    EXPECT_EQ (measure (tail).peak[0], 0.0f);
    EXPECT_EQ (activeVoices(), 0);
}

TEST_F (VoiceFixture, ReleaseEndsTheSoundAndFreesTheVoice)
{
    setReal (processor, oscParam (0, kOscActive), 1.0f);
    // The note-off comes at 4800 samples and the 50 ms release ends by 7200. The last 4800
    // samples, from 9600 on, must be exactly zero, not merely quiet.
    const auto audio = play (60, 127, 4800, 4800 + 9600);
    EXPECT_GT (measure (audio).peak[0], 0.1f);

    // Release 50 ms = 2400 samples: nothing left after it.
    auto last = rms (audio, 0, 4800 + 4800, 4800 + 9600);
    EXPECT_EQ (last, 0.0);
    EXPECT_EQ (activeVoices(), 0);
}

TEST_F (VoiceFixture, HaltRequestSilencesAtTheNextRender)
{
    setReal (processor, oscParam (0, kOscActive), 1.0f);
    // The hold of 100000 samples exceeds the 2048 rendered, so the note is still on going into the
    // next render.
    play (60, 127, 100000, 2048);
    ASSERT_EQ (activeVoices(), 1);

    EXPECT_FALSE (processor.isVoicesHalted());
    // This render carries no MIDI, yet it is expected to end with silence and no voices, and only
    // afterwards does isVoicesHalted report true.
    const auto after = render->render ({}, 1024).audio;
    EXPECT_EQ (measure (after).peak[0], 0.0f);
    EXPECT_EQ (activeVoices(), 0);
    EXPECT_TRUE (processor.isVoicesHalted());
}

TEST_F (VoiceFixture, GlideMovesLinearlyInNotesFromTheLastStoppedNote)
{
    setReal (processor, oscParam (0, kOscActive), 1.0f);
    setReal (processor, Param::GLIDE, 0.25f); // 0.5 s
    play (60, 127, 4800, 9600);                // glides up from note 0, then releases
    ASSERT_EQ (processor.lastStoppedNote.load(), 60);

    // Gliding from 60 to 72 over 0.5 s moves 24 semitones a second, so at 0.25 s (12000 samples)
    // the note is 66. The ±480-sample window spans notes 65.76 to 66.24, centred on 66.
    const auto audio = play (72, 127, (int) kRate, (int) kRate);
    // A short window around the middle of the glide: the note there is halfway, 66.
    const int mid = (int) (0.25 * kRate);
    EXPECT_NEAR (zeroCrossingHz (audio, 0, mid - 480, mid + 480), PitchTable::freq (66.0), PitchTable::freq (66.0) * 0.01);
    // After the glide: the target within the 0.5 Hz stop margin.
    EXPECT_NEAR (zeroCrossingHz (audio, 0, (int) (0.6 * kRate), (int) kRate), PitchTable::freq (72.0), 1.0);
}

TEST_F (VoiceFixture, PositiveGainModulationPullsTowardsOne)
{
    // Every velocity becomes 127, so the velocity source is exactly 1.
    setReal (processor, Param::VELCURVE, 1.0f);
    setReal (processor, oscParam (0, kOscActive), 1.0f);

    setReal (processor, Param::MAINAMP, 1.0f);
    const auto unity = play (69, 127, 9600, 9600);

    setReal (processor, Param::MAINAMP, 1.5f);
    setReal (processor, modSourceParam (0), 6.0f);  // "VELOCITY"
    setReal (processor, modDestParam (0), 160.0f);  // "AMP GAIN"
    setReal (processor, modRangeParam (0), 1.0f);
    // Gain 1.5 with velocity 1 routed at full range to AMP GAIN is expected to land exactly on the
    // unmodulated gain-1.0 level, within 0.1%.
    const auto modulated = play (69, 127, 9600, 9600);

    EXPECT_NEAR (rms (modulated, 0, 2400, 9600) / rms (unity, 0, 2400, 9600), 1.0, 1e-3);
}
