// What hosts see of the parameters: one reading of switch-like values wherever they are read,
// their texts, steps and units, the host hearing of values the plug-in changes itself, and the
// voices' shared ramps after a load.
#include "RenderProbe.h"
#include "processor/ParameterTexts.h"

#include <thread>

using namespace quenrith;
using namespace probe;

//==============================================================================
TEST (SwitchLikeValues, ReadAsTheirWholePartWithTheMappingErrorForgiven)
{
    struct Case { float value; int whole; bool on; };
    const Case cases[] = {
        { 161.7f, 161, true },      // a real fraction is cut off
        { 160.99998f, 161, true },  // a 0..1 round trip that fell short of 161
        { 3.0000002f, 3, true },
        { -1.99999f, -2, true },    // toward zero, symmetrically
        { -2.5f, -2, true },
        { 0.5f, 0, false },         // a switch halfway is off
        { 0.9995f, 1, true },
        { 0.0f, 0, false },
        { std::nanf (""), 0, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (wholeValue (c.value), c.whole) << c.value;
        EXPECT_EQ (switchOn (c.value), c.on) << c.value;
    }
    EXPECT_EQ (matrixSourceOf (8.7f), 7);
    EXPECT_EQ (matrixSourceOf (1.0f), 0);
    EXPECT_EQ (matrixSourceOf (13.99f), 12);
    EXPECT_EQ (matrixSourceOf (14.0f), 0);
}

// A sound set live (as a host or the editor sets it) and the same sound restored from the state
// saved from it play the same samples, also where the settings are not whole numbers.
TEST (SwitchLikeValues, FractionalSettingsPlayAlikeLiveAndAfterRestore)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> settings;
    };
    const Case cases[] = {
        // Amp envelope on the pan at -0.5: 161.7 is "PAN" (161), not "GLIDE" (162).
        { "fractional destination", { { modSourceParam (2), 8.0f }, { modRangeParam (2), -0.5f }, { modDestParam (2), 161.7f } } },
        { "fractional source", { { modSourceParam (0), 8.6f }, { modRangeParam (0), 0.7f }, { modDestParam (0), 141.0f } } },
        { "keyboard mode 0.5 is polyphonic", { { Param::KEYMDE, 0.5f } } },
        { "filter type, unison and FM selectors",
          { { Param::FILTYP, 3.0f }, { Param::FILCUT, 900.0f }, { oscParam (0, kOscFmMode), 2.9999998f },
            { oscParam (0, kOscFm), 0.3f }, { oscParam (0, kOscSemi), -6.6f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ZorvaneV2AudioProcessor live;
        plainSine (live);
        for (const auto& [index, value] : c.settings)
            setReal (live, index, value);
        juce::MemoryBlock state;
        live.getStateInformation (state);

        ZorvaneV2AudioProcessor restored;
        restored.setStateInformation (state.getData(), (int) state.getSize());

        // Destinations 0 and 1 ("---") route nowhere alike.
        auto routing = [] (const ZorvaneV2AudioProcessor& p, int slot)
        {
            const auto s = p.modMatrix.getSlot (slot);
            return s.source != 0 && s.destination > 1 ? std::make_pair (s.source, s.destination) : std::make_pair (0, 0);
        };
        for (int slot = 0; slot < ModulationMatrix::kNumSlots; ++slot)
            EXPECT_EQ (routing (restored, slot), routing (live, slot)) << "slot " << slot;
        EXPECT_EQ (restored.synth.getNumVoices(), live.synth.getNumVoices());
        EXPECT_EQ (restored.synth.getKeyboardMode(), live.synth.getKeyboardMode());

        auto play = [] (ZorvaneV2AudioProcessor& p)
        {
            OfflineRender render (p, kRate, 256);
            return render.render (notes ({ { 57, 0.0, 0.3 }, { 64, 0.05, 0.3 } }), samples (0.5)).audio;
        };
        const auto expected = play (live);
        ASSERT_GT (rms (expected, 0, 0, samples (0.3)), 0.01);
        EXPECT_TRUE (identical (expected, play (restored)));
    }

    // The case in numbers: the live slot routes to 161 as the restored one does.
    ZorvaneV2AudioProcessor p;
    setReal (p, modDestParam (2), 161.7f);
    EXPECT_EQ (p.modMatrix.getSlot (2).destination, 161);
}

//==============================================================================
namespace
{
juce::String textOf (ZorvaneV2AudioProcessor& p, int index, float real)
{
    auto* param = p.getParam (index);
    return static_cast<juce::AudioProcessorParameter*> (param)->getText (param->convertTo0to1 (real), 100);
}
} // namespace

// Every step of every switch-like parameter reads as a text that reads back to a value with
// the same text, and the steps are whole numbers of the range.
TEST (ParameterTexts, EveryStepReadsAndParsesBack)
{
    ZorvaneV2AudioProcessor p;
    int stepped = 0;
    for (int i = 0; i < kNumParameters; ++i)
    {
        auto* param = static_cast<juce::AudioProcessorParameter*> (p.getParam (i));
        const auto& info = parameterTable()[(size_t) i];
        if (! param->isDiscrete())
        {
            EXPECT_GT (param->getNumSteps(), 1000) << info.name;
            continue;
        }
        ++stepped;
        const int steps = param->getNumSteps();
        ASSERT_EQ (steps, (int) (info.maxValue - info.minValue) + 1) << info.name;
        EXPECT_EQ (param->isBoolean(), steps == 2 && presentation (i).kind == ValueKind::toggle) << info.name;
        for (int k = 0; k < steps; ++k)
        {
            const float position = (float) k / (float) (steps - 1);
            EXPECT_EQ (wholeValue (p.getParam (i)->convertFrom0to1 (position)), (int) info.minValue + k) << info.name << " " << k;
            const auto text = param->getText (position, 100);
            ASSERT_TRUE (text.isNotEmpty()) << info.name << " " << k;
            EXPECT_EQ (param->getText (param->getValueForText (text), 100), text) << info.name << " " << k;
        }
    }
    EXPECT_GT (stepped, 60);
}

// A host's generic view shows a knob's text and takes typed text back: for every knob, at every
// hundredth of its travel and at its default, the text read back puts the knob within 0.6 % of
// its travel of where it was (a whole number on a 0..99 knob is within 0.505 %, a tenth of a dB
// at the top of the main gain 0.58 %), and reads the same again. The low ends of strongly
// skewed ranges (the EQ0..EQ7 curve points, the cutoff) need more decimals than usual for that.
TEST (ParameterTexts, EveryKnobsTextReadsBackWhereItWas)
{
    ZorvaneV2AudioProcessor p;
    int knobs = 0;
    for (int i = 0; i < kNumParameters; ++i)
    {
        auto* param = static_cast<juce::AudioProcessorParameter*> (p.getParam (i));
        if (param->isDiscrete())
            continue;
        ++knobs;
        std::vector<float> positions { param->getDefaultValue() };
        for (int k = 0; k <= 100; ++k)
            positions.push_back ((float) k / 100.0f);
        for (const float position : positions)
        {
            const auto text = param->getText (position, 100);
            const float back = param->getValueForText (text);
            EXPECT_NEAR (back, position, 0.006f) << parameterTable()[(size_t) i].name << " \"" << text << "\"";
            EXPECT_EQ (param->getText (back, 100), text) << parameterTable()[(size_t) i].name;
            EXPECT_FALSE (text.startsWith ("-0") && text.containsOnly ("-0.")) << parameterTable()[(size_t) i].name << " " << text;
        }
    }
    EXPECT_GT (knobs, 100);

    // The two faults seen in a host: the main gain at its default, an EQ curve point at a tenth.
    EXPECT_EQ (textOf (p, Param::MAINAMP, 1.0f), "0.0");
    EXPECT_EQ (textOf (p, Param::EQ0, 1.0e-5f), "0.00001");
}

TEST (ParameterTexts, ReadAsTheEditorShowsThem)
{
    ZorvaneV2AudioProcessor p;
    struct Case { int index; float real; const char* text; };
    const Case cases[] = {
        { Param::FILTYP, 3.0f, "LOWPASS 4-POLE" },   { Param::FILTYP, 8.0f, "BANDPASS SVF" },
        { Param::FILTYP, 9.0f, "9" },                { Param::LFO1WAVE, 2.0f, "SAW" },
        { Param::LFO2WAVE, 57.0f, "CUSTOM" },        { fxActiveParam (0), 1.0f, "ON" },
        { fxActiveParam (0), 0.5f, "OFF" },          { Param::KEYMDE, 0.0f, "POLY" },
        { Param::KEYMDE, 3.0f, "MONO" },             { Param::KEYMDE, 0.5f, "POLY" },
        { modSourceParam (1), 8.0f, "AMP ENV" },     { modSourceParam (1), 11.0f, "MOD ENV 2" },
        { modSourceParam (1), 1.0f, "---" },         { modDestParam (1), 161.7f, "PAN" },
        { modDestParam (1), 85.0f, "OSC3 FM RATE" }, { modDestParam (1), 286.0f, "MIX" },
        { Param::ARPSYNC, 14.0f, "16" },             { Param::ARPSYNC, 13.0f, "16d" },
        { Param::ARPSYNC, 27.0f, "1t" },             { Param::ARPMODE, 6.0f, "MIDI PLAYER" },
        { oscParam (2, kOscFmType), 6.0f, "NOISE" }, { oscParam (2, kOscFmType), 1.0f, "TRI" },
        { oscParam (2, kOscFmType), 0.0f, "SINE" },  { Param::PHRSEL, 2.0f, "SAW PHASER" },
        { oscParam (2, kOscFmMode), 4.0f, "FREE" },
        { oscParam (1, kUniMode), 2.0f, "HYPER" },   { Param::CHRSEL, 1.0f, "FLANGER" },
        { Param::DISTSEL, 4.0f, "PUNCH" },           { Param::DELAYSYNC, 1.0f, "SYNC" },
        { Param::WVSRC, 4.0f, "LFO1" },              { Param::VCECNT, 16.0f, "16" },
        { Param::FILCUT, 1000.0f, "1000" },          { Param::MAINAMP, 0.5f, "-6.0" },
        { oscParam (0, kOscVol), 0.8f, "80" },       { oscParam (0, kOscFine), -0.25f, "-0.25" },
        { Param::EQLGAIN, -3.0f, "-3.0" },           { Param::GLIDE, 0.25f, "500" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (textOf (p, c.index, c.real), juce::String (c.text)) << parameterTable()[(size_t) c.index].name;

    struct Unit { int index; const char* unit; };
    for (const auto& u : { Unit { Param::FILCUT, "Hz" }, Unit { Param::ADSRAttack, "ms" }, Unit { Param::EQLGAIN, "dB" },
                           Unit { Param::CHORUSMIX, "%" }, Unit { oscParam (0, kOscSemi), "st" }, Unit { Param::MAINAMP, "dB" },
                           Unit { Param::FILTYP, "" } })
        EXPECT_EQ (p.getParam (u.index)->getLabel(), juce::String (u.unit)) << parameterTable()[(size_t) u.index].name;

    // Synced speeds and delay times read as the note value the processor plays.
    setReal (p, Param::LFO1SYN, 1.0f);
    EXPECT_EQ (textOf (p, Param::LFO1SPD, 0.2f), "1/8");
    EXPECT_EQ (textOf (p, Param::LFO2SPD, 0.5f), "15.1 Hz");
    setReal (p, Param::DELAYSYNC, 1.0f);
    EXPECT_EQ (textOf (p, Param::DELAYTIME, 2000.0f), "4/1");

    // Texts parse back, with or without their unit, in any case.
    struct Parse { int index; const char* text; float real; };
    const Parse parses[] = {
        { Param::FILTYP, "lowpass 4-pole", 3.0f }, { Param::FILTYP, "5", 5.0f },
        { Param::FILCUT, "1000 Hz", 1000.0f },     { Param::MAINAMP, "-6 dB", 0.50118723f },
        { Param::MAINAMP, "-inf", 0.0f },          { oscParam (0, kOscVol), "25 %", 0.25f },
        { Param::GLIDE, "1000 ms", 0.5f },         { Param::LFO2SPD, "15.1 Hz", 0.5f },
        { modDestParam (3), "FILTER CUTOFF", 140.0f },
    };
    for (const auto& c : parses)
    {
        auto* param = p.getParam (c.index);
        EXPECT_NEAR (param->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (param)->getValueForText (c.text)),
                     c.real, 1.0e-4f) << c.text;
    }
    const auto division = [&p] (const char* text)
    {
        auto* speed = p.getParam (Param::LFO1SPD);
        return textOf (p, Param::LFO1SPD, speed->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (speed)->getValueForText (text)));
    };
    EXPECT_EQ (division ("1/4"), "1/4");
    EXPECT_EQ (division ("4/1"), "4/1");
}

//==============================================================================
namespace
{
// Records what the host would hear: each notified parameter, its value and the thread.
struct HostEar : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        heard[index] = value;
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::map<int, float> heard;
    bool onMessageThread = true;
};
} // namespace

// A preset loaded on a loading thread changes values without the host's notifying setter; the
// host hears of each changed value afterwards, on the message thread, and of nothing else.
TEST (HostNotification, PresetLoadTellsTheHostEveryChangedValueOnTheMessageThread)
{
    ZorvaneV2AudioProcessor source;
    setReal (source, Param::FILCUT, 700.0f);
    setReal (source, Param::VCECNT, 4.0f); // applied without setParameter by the loader
    setReal (source, oscParam (1, kUniMode), 2.0f); // rewritten from the unison copies
    setReal (source, modDestParam (5), 222.0f);
    juce::MemoryBlock block = source.putMemoryPreset();
    ZorvaneV2AudioProcessor::scramblePresetBlock (block.getData(), block.getSize());

    ZorvaneV2AudioProcessor p;
    std::vector<float> before;
    for (int i = 0; i < kNumParameters; ++i)
        before.push_back (p.normalisedValue (i));
    HostEar ear;
    p.addListener (&ear);
    std::thread loader ([&] { p.memPresetLoad (block); });
    loader.join();
    EXPECT_TRUE (ear.heard.empty()) << "nothing reaches the host from the loading thread";

    p.deliverHostAnnouncements();
    p.removeListener (&ear);
    EXPECT_TRUE (ear.onMessageThread);

    // Whatever changed, to the last bit (a few skewed defaults come back an ulp away), and the
    // four values this preset sets among them.
    std::set<int> changed, heard;
    for (int i = 0; i < kNumParameters; ++i)
        if (p.normalisedValue (i) != before[(size_t) i])
            changed.insert (i);
    for (int index : { (int) Param::FILCUT, (int) Param::VCECNT, oscParam (1, kUniMode), modDestParam (5) })
        EXPECT_EQ (changed.count (index), 1u) << parameterTable()[(size_t) index].name;
    for (const auto& [index, value] : ear.heard)
    {
        heard.insert (index);
        EXPECT_EQ (value, p.normalisedValue (index)) << parameterTable()[(size_t) index].name;
    }
    EXPECT_EQ (heard, changed);
}

// setParameter's own write-back (a filter type is a whole number) reaches the host.
TEST (HostNotification, FilterTypeWriteBackReachesTheHost)
{
    ZorvaneV2AudioProcessor p;
    HostEar ear;
    p.addListener (&ear);
    setReal (p, Param::FILTYP, 3.7f);
    p.deliverHostAnnouncements();
    p.removeListener (&ear);
    EXPECT_EQ (wholeValue (p.paramValue (Param::FILTYP)), 3);
    EXPECT_NEAR (p.paramValue (Param::FILTYP), 3.0f, 1.0e-5f);
    ASSERT_EQ (ear.heard.count (Param::FILTYP), 1u);
    EXPECT_EQ (ear.heard[Param::FILTYP], p.normalisedValue (Param::FILTYP));
}

// A deactivated instance (releaseResources: a VST3 host deactivates before freeing it) tells the
// host nothing until it is prepared again, and then what was asked meanwhile.
TEST (HostNotification, NothingReachesADeactivatingHostUntilPreparedAgain)
{
    ZorvaneV2AudioProcessor p;
    HostEar ear;
    p.addListener (&ear);
    p.prepareToPlay (kRate, 256);
    p.releaseResources();
    setReal (p, Param::FILTYP, 3.7f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (ear.heard.empty());

    p.prepareToPlay (kRate, 256);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    p.removeListener (&ear);
    EXPECT_EQ (ear.heard.count (Param::FILTYP), 1u);
}

// An LV2 instance's values reach the wrapper at the start of a block, on the thread running it,
// never from the message thread (where a notification could meet the host freeing the instance).
TEST (HostNotification, AnLv2InstanceHearsOfValuesInItsBlocks)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
    ZorvaneV2AudioProcessor p;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (p.wrapperType, juce::AudioProcessor::wrapperType_LV2);

    HostEar ear;
    p.addListener (&ear);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    setReal (p, Param::FILTYP, 3.7f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (ear.heard.empty()) << "nothing from the message thread";

    std::thread audio ([&] {
        OfflineRender render (p, kRate, 256);
        render.render ({}, 256);
    });
    audio.join();
    p.removeListener (&ear);
    EXPECT_FALSE (ear.onMessageThread);
    ASSERT_EQ (ear.heard.count (Param::FILTYP), 1u) << "the write-back";
    EXPECT_EQ (ear.heard[Param::FILTYP], p.normalisedValue (Param::FILTYP));
    EXPECT_EQ (ear.heard.size(), (size_t) kNumParameters) << "and every value, announced at start";
}

//==============================================================================
// Settings changed while nothing sounds (a state load, a host) apply from the first sample of
// the next note: pan -1 leaves the right channel silent from the start, and the first note is
// as loud as the second.
TEST (VoiceRamps, FirstNoteAfterAQuietChangeStartsAtTheNewSettings)
{
    for (const bool byState : { true, false })
    {
        SCOPED_TRACE (byState ? "state load" : "host change");
        ZorvaneV2AudioProcessor p;
        plainSine (p);
        OfflineRender render (p, kRate, 256);
        render.render ({}, samples (0.05)); // prepared and running with pan 0 and gain 1

        if (byState)
        {
            ZorvaneV2AudioProcessor source;
            plainSine (source);
            setReal (source, Param::MAINPAN, -1.0f);
            setReal (source, Param::MAINAMP, 0.5f);
            juce::MemoryBlock state;
            source.getStateInformation (state);
            p.setStateInformation (state.getData(), (int) state.getSize());
        }
        else
        {
            setReal (p, Param::MAINPAN, -1.0f);
            setReal (p, Param::MAINAMP, 0.5f);
        }

        const auto audio = render.render (notes ({ { 69, 0.0, 0.2 }, { 69, 0.5, 0.7 } }), samples (1.0)).audio;
        const double first = peak (audio, 0, 0, samples (0.2)), second = peak (audio, 0, samples (0.5), samples (0.7));
        ASSERT_GT (second, 0.05);
        EXPECT_NEAR (first, second, second * 1.0e-3);
        EXPECT_LT (peak (audio, 1, 0, samples (1.0)), 1.0e-6) << "pan -1 from the first sample";
    }
}
