// Clicks a listener hears when a note takes a sounding voice: a stolen voice, a monophonic
// retrigger, a repeated key, a voice count lowered under sounding notes. Measured as a listener
// would notice them: the output high-passed above 5 kHz (a sine's own energy there is far below
// these figures), its peak around the event against the peak of the steady note.
#include "RenderProbe.h"
#include "engine/Biquad.h"

using namespace quenrith;
using namespace probe;

namespace
{
// dB of the peak of `audio` (left), high-passed by a fourth-order Butterworth at 5 kHz, within
// [from, to) seconds, against the plain peak of the steady note in [steadyFrom, steadyTo).
double clickDbc (const juce::AudioBuffer<float>& audio, double from, double to, double steadyFrom, double steadyTo)
{
    Biquad a, b;
    a.set (Biquad::kHighPass, 5000.0 / kRate, 0.5411961, 0.0);
    b.set (Biquad::kHighPass, 5000.0 / kRate, 1.3065630, 0.0);
    double click = 0.0;
    for (int i = 0; i < samples (to); ++i)
    {
        const double y = b.process (a.process (audio.getSample (0, i)));
        if (i >= samples (from))
            click = std::max (click, std::abs (y));
    }
    const double steady = peak (audio, 0, samples (steadyFrom), samples (steadyTo));
    return 20.0 * std::log10 (std::max (click, 1.0e-12) / steady);
}

// The render forms: sample by sample (exact), the steady path (nothing routed) and the runs (a
// routed matrix slot, here one that changes nothing: the mod wheel stays at 0).
enum class Form { exact, steady, runs };

void useForm (ZorvaneV2AudioProcessor& p, Form form)
{
    p.exactRendering = form == Form::exact;
    if (form == Form::runs)
        route (p, 0, 5, 41, 0.5f); // "MOD WHEEL" -> "OSC1 VOL"
}

const char* nameOf (Form form) { return form == Form::exact ? "exact" : (form == Form::steady ? "steady" : "runs"); }

// A sine with a 5 ms attack and a 300 ms release.
void clickSound (ZorvaneV2AudioProcessor& p)
{
    plainSine (p, 300.0f);
    setReal (p, Param::ADSRAttack, 5.0f);
}
} // namespace

// One voice: every new key steals the sounding note, which fades out over a few milliseconds
// while the new one starts (it dropped to zero within a sample: -21 to -36 dBc).
TEST (Clicks, AStolenVoiceFadesOut)
{
    struct Case { const char* what; std::initializer_list<Note> keys; };
    const Case cases[] = {
        { "held note stolen", { { 60, 0.0, -1 }, { 67, 0.2, -1 } } },
        { "releasing note stolen", { { 60, 0.0, 0.19 }, { 67, 0.2, -1 } } },
        { "same key again", { { 60, 0.0, 0.2 }, { 60, 0.2, -1 } } },
    };
    for (auto form : { Form::exact, Form::steady, Form::runs })
        for (const auto& c : cases)
        {
            Rig rig;
            auto& p = rig.processor;
            clickSound (p);
            setReal (p, Param::VCECNT, 1.0f);
            useForm (p, form);
            const auto audio = rig.play (notes (c.keys), 0.3);
            const double click = clickDbc (audio, 0.195, 0.26, 0.1, 0.19);
            std::printf ("steal click, %s (%s): %.1f dBc\n", c.what, nameOf (form), click);
            EXPECT_LE (click, -55.0) << c.what << ", " << nameOf (form);
            // The new note plays on alone.
            EXPECT_GT (noteAmplitude (audio, 0.22, 0.3, c.keys.end()[-1].note), 0.1) << c.what;
        }
}

// Monophonic: a key pressed again after its release (at once, or while the release sounds)
// takes the sounding note over where it is: no dip, no click (it dipped 14 dB for 4 ms).
TEST (Clicks, AMonophonicRetriggerGoesOnFromTheSoundingLevel)
{
    for (auto form : { Form::exact, Form::steady, Form::runs })
        for (double gap : { 0.0, 0.003, 0.05 })
        {
            Rig rig;
            auto& p = rig.processor;
            clickSound (p);
            setReal (p, Param::KEYMDE, 1.0f);
            useForm (p, form);
            const auto audio = rig.play (notes ({ { 60, 0.0, 0.2 }, { 60, 0.2 + gap, -1 } }), 0.4);
            const double click = clickDbc (audio, 0.195, 0.3, 0.1, 0.19);
            std::printf ("retrigger click after %.0f ms (%s): %.1f dBc\n", gap * 1000.0, nameOf (form), click);
            EXPECT_LE (click, -60.0) << gap << ", " << nameOf (form);

            // No dip: the level over four cycles, in steps of 1 ms from the key on, stays about
            // at the level of the four cycles before it (the old dip took 13 % off it).
            const double window = 4.0 / PitchTable::freq (60.0), key = 0.2 + gap;
            const double before = rmsAt (audio, key - window, key);
            for (double t = key; t < key + 0.05; t += 0.001)
                EXPECT_GE (rmsAt (audio, t, t + window), before * 0.95) << gap << " at " << t << ", " << nameOf (form);
            EXPECT_GT (noteAmplitude (audio, 0.3, 0.4, 60), 0.1);
        }
}

// Lowering the voice count under sounding notes replaces the voice set: the notes fade out
// instead of stopping within a sample.
TEST (Clicks, NotesEndedByTheVoiceCountFadeOut)
{
    for (auto form : { Form::exact, Form::steady, Form::runs })
    {
        Rig rig;
        auto& p = rig.processor;
        clickSound (p);
        setReal (p, Param::VCECNT, 4.0f);
        useForm (p, form);
        const auto before = rig.play (notes ({ { 60, 0.0, -1 }, { 64, 0.0, -1 }, { 67, 0.0, -1 } }), 0.2);
        setReal (p, Param::VCECNT, 2.0f);
        ASSERT_EQ (p.synth.getNumVoices(), 2);
        const auto after = rig.play ({}, 0.1);

        juce::AudioBuffer<float> audio (2, before.getNumSamples() + after.getNumSamples());
        for (int ch = 0; ch < 2; ++ch)
        {
            audio.copyFrom (ch, 0, before, ch, 0, before.getNumSamples());
            audio.copyFrom (ch, before.getNumSamples(), after, ch, 0, after.getNumSamples());
        }
        const double click = clickDbc (audio, 0.195, 0.26, 0.1, 0.19);
        std::printf ("voice count click (%s): %.1f dBc\n", nameOf (form), click);
        EXPECT_LE (click, -55.0) << nameOf (form);
        EXPECT_LT (rmsAt (audio, 0.21, 0.3), 1e-4) << "the notes have ended";
    }
}
