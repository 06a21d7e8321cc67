// The effects page in the editor: a drag by the handle reorders the processor's chain and what it
// plays, the sync switch reaches the delay, the power switches and variants reach their
// parameters, and effect-chain files save, load and reset the whole chain.
#include "gui/editor/EditorTestSupport.h"

#include "gui/controls/ControlTestSupport.h"
#include "gui/editor/EffectsSection.h"
#include "processor/EffectChainFile.h"
#include "processor/RenderProbe.h"

using quenrith::EffectOrder;
using quenrith::EffectsSection;
namespace Param = quenrith::Param;

namespace
{
using namespace probe;
constexpr int kDistortionSwitch = 0, kDelaySwitch = 3, kEqualiserSwitch = 5;

using Ids = std::array<int, 6>;

double level440 (const juce::AudioBuffer<float>& audio) { return toneAmplitude (audio, 0, samples (0.1), samples (0.4), 440.0); }

double tailLevel (const juce::AudioBuffer<float>& audio) { return rms (audio, 0, 0, audio.getNumSamples()); }
} // namespace

class EffectsPageTest : public EditorTest
{
protected:
    void TearDown() override
    {
        renderer.reset();
        EditorTest::TearDown();
    }

    // The editor after its first tick: a fresh processor's Loaded state refreshed, now Idle.
    void open()
    {
        openEditor();
        editor->timerCallback();
    }

    EffectsSection& section() { return *editor->findSection<EffectsSection>(); }
    EffectOrder& row() { return section().getRow(); }

    Ids order() const { return processor->effectOrder; }

    // A press at a window point goes to the component under it, as a real mouse's would; then
    // moves to each point (window coordinates) and releases.
    juce::Component& dragInWindow (juce::Point<int> from, const std::vector<juce::Point<int>>& path)
    {
        editor->setVisible (true);
        auto& target = guitest::dragAt (*editor, from, path, [this] { row().timerCallback(); });
        settle();
        return target;
    }

    // One renderer for the test: preparing again would clear the effects.
    juce::AudioBuffer<float> play (const juce::MidiBuffer& midi, double seconds)
    {
        processor->loadState = ZorvaneV2AudioProcessor::Idle;
        if (renderer == nullptr)
            renderer = std::make_unique<quenrith::OfflineRender> (*processor, kRate, 512);
        return renderer->render (midi, samples (seconds)).audio;
    }

    // A 440 Hz sine from oscillator 1 held for 0.4 s, then 0.1 s of its release.
    juce::AudioBuffer<float> playSine()
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 69), samples (0.4));
        return play (midi, 0.5);
    }

    void plainSine()
    {
        setValue (quenrith::oscParam (0, quenrith::kOscActive), 1.0f);
        setValue (Param::ADSRAttack, 1.0f);
        setValue (Param::ADSRSustain, 1.0f);
        setValue (Param::ADSRRelease, 5.0f);
    }

    void clickButton (juce::Button& b)
    {
        guitest::click (b, b.getLocalBounds().getCentre().toFloat());
        settle();
    }

    std::unique_ptr<quenrith::OfflineRender> renderer;
};

// Distortion (HARDCLIP at drive 0: a clamp to +-1) and a +12 dB peak at 440 Hz: clip then boost
// keeps the boosted sine whole, boost then clip leaves the fundamental of a clipped sine.
TEST_F (EffectsPageTest, DraggingTheEqualiserBeforeTheDistortionReordersTheChainAndTheSound)
{
    open();
    plainSine();
    const double dry = level440 (playSine());
    ASSERT_GT (dry, 0.1);

    setValue (Param::DISTSEL, 2.0f);
    setValue (Param::DISTMIX, 1.0f);
    setValue (Param::DISTAMT, 1.0f);
    setValue (Param::EQMFREQ, 440.0f);
    setValue (Param::EQMGAIN, 12.0f);
    setValue (quenrith::fxActiveParam (kDistortionSwitch), 1.0f);
    setValue (quenrith::fxActiveParam (kEqualiserSwitch), 1.0f);
    editor->timerCallback(); // the switches follow their parameters
    EXPECT_TRUE (row().getPowerSwitch (EffectOrder::kEqualiser).getToggleState());

    const double boosted = dry * std::pow (10.0, 12.0 / 20.0);
    ASSERT_EQ (order(), (Ids { 0, 1, 2, 3, 4, 5 }));
    EXPECT_NEAR (level440 (playSine()), boosted, boosted * 0.01);

    // The equaliser's handle (slot 5, window x 1 + 645 + 110) dragged one slot left in steps.
    const juce::Point<int> handle (1 + 645 + 110, 317 + 12);
    std::vector<juce::Point<int>> path;
    for (int dx = 16; dx <= 128; dx += 16)
        path.push_back (handle - juce::Point<int> (dx, 0));
    auto& target = dragInWindow (handle, path);
    EXPECT_EQ (&target, &row());
    EXPECT_EQ (row().getOrder(), juce::Array<int> ({ 0, 1, 2, 3, 5, 4 }));
    EXPECT_EQ (order(), (Ids { 0, 1, 2, 3, 5, 4 }));
    EXPECT_EQ (row().getPanel (EffectOrder::kEqualiser).background.getX(), 517);

    const double clippedFundamental = probe::clippedSineFundamental (boosted);
    ASSERT_LT (clippedFundamental, boosted * 0.95);
    EXPECT_NEAR (level440 (playSine()), clippedFundamental, clippedFundamental * 0.01);
}

TEST_F (EffectsPageTest, OpenedEditorShowsTheProcessorsChainAndLoadedRefreshFollowsANewOne)
{
    processor->effectOrder = Ids { 5, 4, 3, 2, 1, 0 };
    setValue (Param::REVSEL, 1.0f);
    setValue (Param::DISTSEL, 3.0f);
    setValue (Param::DELAYSYNC, 1.0f);
    setValue (quenrith::fxActiveParam (kDelaySwitch), 1.0f);
    // An editor opened while no load is pending (Idle) gets no Loaded refresh: it reads the
    // processor at construction.
    processor->loadState = ZorvaneV2AudioProcessor::Idle;
    openEditor();
    settle();

    EXPECT_EQ (row().getOrder(), juce::Array<int> ({ 5, 4, 3, 2, 1, 0 }));
    EXPECT_EQ (row().getPanel (EffectOrder::kReverb).background.getX(), 645);
    EXPECT_EQ (row().getVariant (EffectOrder::kReverb)->getSelectedText(), "CATHEDRAL");
    EXPECT_EQ (row().getVariant (EffectOrder::kDistortion)->getSelectedText(), "SOFTCLIP");
    EXPECT_EQ (row().getVariant (EffectOrder::kChorus)->getSelectedText(), "CHORUS");
    EXPECT_TRUE (row().getSyncButton().getToggleState());
    EXPECT_TRUE (row().getPowerSwitch (EffectOrder::kDelay).getToggleState());
    EXPECT_FALSE (row().getPowerSwitch (EffectOrder::kReverb).getToggleState());
    for (auto* k : row().getKnobs())
        EXPECT_EQ (k->getTooltipBubble(), &editor->getTooltip());

    // A preset load (here: its result) ends in Loaded; the next tick brings the row to it.
    processor->effectOrder = Ids { 2, 0, 1, 3, 4, 5 };
    processor->setParameterSilently (Param::REVSEL, 0.0f);
    processor->setParameterSilently (Param::DELAYSYNC, 0.0f);
    processor->setParameterSilently (quenrith::fxActiveParam (kDelaySwitch), 0.0f);
    processor->loadState = ZorvaneV2AudioProcessor::Loaded;
    editor->timerCallback();
    EXPECT_EQ (processor->loadState.load(), (int) ZorvaneV2AudioProcessor::Idle);
    EXPECT_EQ (row().getOrder(), juce::Array<int> ({ 2, 0, 1, 3, 4, 5 }));
    EXPECT_EQ (row().getVariant (EffectOrder::kReverb)->getSelectedText(), "ROOM");
    EXPECT_TRUE (row().getFreeButton().getToggleState());
    EXPECT_FALSE (row().getPowerSwitch (EffectOrder::kDelay).getToggleState());
}

TEST_F (EffectsPageTest, PowerSwitchClicksReachTheirParametersAndTheHostWhileIdle)
{
    open();
    processor->loadState = ZorvaneV2AudioProcessor::Idle;
    quenrith::test::HostSpy host (*processor);
    auto& reverb = row().getPowerSwitch (EffectOrder::kReverb); // FXACTIVE4
    const int reverbPower = quenrith::fxActiveParam (4);

    clickButton (reverb);
    EXPECT_TRUE (reverb.getToggleState());
    editor->timerCallback();
    EXPECT_EQ (value (reverbPower), 1.0f);
    EXPECT_EQ (host.changes[reverbPower], 1);
    EXPECT_EQ (host.begins[reverbPower], 1);
    EXPECT_EQ (host.ends[reverbPower], 1);
    editor->timerCallback();
    EXPECT_EQ (host.changes[reverbPower], 1);

    // Host automation switches it off: the switch follows and the value stays.
    setValue (reverbPower, 0.0f);
    editor->timerCallback();
    EXPECT_FALSE (reverb.getToggleState());
    EXPECT_EQ (value (reverbPower), 0.0f);

    // While a preset load runs, nothing is copied.
    processor->loadState = ZorvaneV2AudioProcessor::Loading;
    clickButton (reverb);
    editor->timerCallback();
    EXPECT_EQ (value (reverbPower), 0.0f);
    processor->loadState = ZorvaneV2AudioProcessor::Idle;
    editor->timerCallback();
    EXPECT_EQ (value (reverbPower), 1.0f);
}

TEST_F (EffectsPageTest, VariantChoiceSetsItsSelectorOnceAndLaterMessagesLeaveOtherValuesAlone)
{
    open();
    row().getVariant (EffectOrder::kReverb)->menuFinished (2); // CATHEDRAL
    settle();
    EXPECT_EQ (value (Param::REVSEL), 1.0f);
    row().getVariant (EffectOrder::kChorus)->menuFinished (3); // VIBRATO
    settle();
    EXPECT_EQ (value (Param::CHRSEL), 2.0f);
    EXPECT_EQ (value (Param::REVSEL), 1.0f);

    // The host sets ROOM; a later change message of the row (a click on its background) must not
    // bring CATHEDRAL back.
    setValue (Param::REVSEL, 0.0f);
    dragInWindow ({ 1 + 5 + 60, 317 + 125 }, {});
    EXPECT_EQ (value (Param::REVSEL), 0.0f);
    EXPECT_EQ (value (Param::CHRSEL), 2.0f);
}

// Every click on free or sync clears the delay: a ringing repeat stops at the click, also when the
// clicked button was already on. Synced, the delay runs at the note value the bubble shows, the
// one a host names.
TEST_F (EffectsPageTest, SyncSwitchClicksClearTheDelayAndSetItsTime)
{
    open();
    plainSine();
    setValue (Param::DELAYTIME, 100.0f);
    setValue (Param::DELAYFB, 95.0f);
    setValue (Param::DELAYMIX, 50.0f);
    setValue (quenrith::fxActiveParam (kDelaySwitch), 1.0f);
    editor->timerCallback();

    auto tailAfter = [this] (bool click, juce::Button& button) {
        playSine();
        if (click)
            clickButton (button);
        return tailLevel (play ({}, 0.2));
    };
    auto& freeButton = row().getFreeButton();
    ASSERT_TRUE (freeButton.getToggleState());
    const double ringing = tailAfter (false, freeButton);
    ASSERT_GT (ringing, 0.05);
    EXPECT_LT (tailAfter (true, freeButton), ringing * 1e-3); // free, already on

    auto& sync = row().getSyncButton();
    auto& time = *row().getDelayTimeKnob();
    time.setValue (1.5 / 7.0); // the second of the eight note values
    EXPECT_LT (tailAfter (true, sync), ringing * 1e-3);
    EXPECT_EQ (value (Param::DELAYSYNC), 1.0f);
    EXPECT_EQ (time.getStringBubble(), "1/8");
    EXPECT_EQ (time.getStringBubble(), processor->getParam (Param::DELAYTIME)->getCurrentValueAsText());
    EXPECT_DOUBLE_EQ (processor->delaySettings.timeMs, processor->calcSync ("1/8"));
    clickButton (sync); // already on: the same time
    EXPECT_DOUBLE_EQ (processor->delaySettings.timeMs, processor->calcSync ("1/8"));

    EXPECT_LT (tailAfter (true, freeButton), ringing * 1e-3);
    EXPECT_EQ (value (Param::DELAYSYNC), 0.0f);
    EXPECT_DOUBLE_EQ (processor->delaySettings.timeMs, (double) value (Param::DELAYTIME));
}

TEST_F (EffectsPageTest, ChainFilesSaveLoadAndResetOrderSwitchesAndAllThirtyThreeValues)
{
    const auto data = root.getChildFile ("data");
    data.getChildFile ("presets").createDirectory();
    pointDataDirTo (data);
    processor = std::make_unique<ZorvaneV2AudioProcessor>();
    open();

    // A chain unlike the defaults: order from the row, every value somewhere inside its range.
    row().setOrder ({ 3, 1, 5, 0, 2, 4 });
    row().sendChangeMessage();
    settle();
    const auto& list = quenrith::effectChainParameters();
    juce::Random random (7);
    for (int index : list)
        processor->getParam (index)->setValueNotifyingHost (random.nextFloat());
    setValue (Param::REVSEL, 1.0f);
    setValue (Param::DISTSEL, 4.0f);
    setValue (Param::DELAYSYNC, 1.0f);
    for (int k = 0; k < 6; ++k)
        setValue (quenrith::fxActiveParam (k), (float) (k % 2));
    const auto saved = quenrith::captureEffectChain (*processor);
    ASSERT_EQ (saved.order, (Ids { 3, 1, 5, 0, 2, 4 }));

    const auto file = data.getChildFile ("presets/Mine.qec");
    dialogs->answers.push_back (file);
    section().tabMenuChosen (EffectsSection::kSave);
    ASSERT_EQ (dialogs->requests.size(), 1u);
    EXPECT_EQ (dialogs->requests[0].title, "Save Effect Chain");
    EXPECT_EQ (dialogs->requests[0].patterns, "*.qec");
    EXPECT_EQ (dialogs->requests[0].start, data.getChildFile ("presets"));
    EXPECT_EQ (dialogs->requests[0].mode, quenrith::EditorDialogs::Mode::saveFile);
    EXPECT_EQ (file.getSize(), 180);

    // Everything elsewhere, then the file again.
    row().setOrder ({ 0, 1, 2, 3, 4, 5 });
    row().sendChangeMessage();
    settle();
    for (int index : list)
        processor->getParam (index)->setValueNotifyingHost (0.5f);
    for (int k = 0; k < 6; ++k)
        setValue (quenrith::fxActiveParam (k), 1.0f);
    editor->timerCallback();

    auto expectSaved = [&] {
        const auto now = quenrith::captureEffectChain (*processor);
        EXPECT_EQ (now.order, saved.order);
        EXPECT_EQ (row().getOrder(), juce::Array<int> (saved.order.data(), 6));
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ (now.active[(size_t) k], saved.active[(size_t) k]) << k;
        for (size_t j = 0; j < saved.values.size(); ++j)
            EXPECT_NEAR (now.values[j], saved.values[j], std::abs (saved.values[j]) * 1e-6f + 1e-6f) << j;
        EXPECT_EQ (row().getVariant (EffectOrder::kReverb)->getSelectedText(), "CATHEDRAL");
        EXPECT_EQ (row().getVariant (EffectOrder::kDistortion)->getSelectedText(), "PUNCH");
        EXPECT_TRUE (row().getSyncButton().getToggleState());
        // Effect 4 (distortion) has FXACTIVE0 = 0; the reverb FXACTIVE4 = 0; the delay FXACTIVE3 = 1.
        EXPECT_FALSE (row().getPowerSwitch (EffectOrder::kDistortion).getToggleState());
        EXPECT_FALSE (row().getPowerSwitch (EffectOrder::kReverb).getToggleState());
        EXPECT_TRUE (row().getPowerSwitch (EffectOrder::kDelay).getToggleState());
    };

    dialogs->answers.push_back (file);
    section().tabMenuChosen (EffectsSection::kLoad);
    EXPECT_EQ (dialogs->requests.back().title, "Load Effect Chain");
    EXPECT_EQ (dialogs->requests.back().mode, quenrith::EditorDialogs::Mode::openFile);
    expectSaved();
    // The switches stay as loaded through the next ticks.
    editor->timerCallback();
    expectSaved();

    // Reset reads "Init.qec" from the data files without asking; without one nothing changes.
    auto scramble = [&] {
        row().setOrder ({ 5, 4, 3, 2, 1, 0 });
        row().sendChangeMessage();
        settle();
        for (int index : list)
            processor->getParam (index)->setValueNotifyingHost (0.25f);
    };
    scramble();
    const auto scrambled = quenrith::captureEffectChain (*processor);
    const auto requests = dialogs->requests.size();
    section().tabMenuChosen (EffectsSection::kReset);
    EXPECT_EQ (quenrith::captureEffectChain (*processor).order, scrambled.order);
    EXPECT_EQ (quenrith::captureEffectChain (*processor).values, scrambled.values);
    ASSERT_EQ (dialogs->messages.size(), 1);
    EXPECT_TRUE (dialogs->messages[0].contains ("Init.qec")) << dialogs->messages[0];

    file.moveFileTo (data.getChildFile ("presets/Init.qec"));
    processor->loadDataList();
    section().tabMenuChosen (EffectsSection::kReset);
    EXPECT_EQ (dialogs->requests.size(), requests);
    expectSaved();

    // A cancelled chooser changes nothing and says nothing; a file that cannot be read or written
    // changes nothing and is reported.
    section().tabMenuChosen (EffectsSection::kLoad);
    EXPECT_EQ (dialogs->requests.size(), requests + 1);
    EXPECT_EQ (dialogs->messages.size(), 1);
    dialogs->answers.push_back (data.getChildFile ("missing.qec"));
    section().tabMenuChosen (EffectsSection::kLoad);
    dialogs->answers.push_back (data.getChildFile ("presets"));
    section().tabMenuChosen (EffectsSection::kSave);
    expectSaved();
    ASSERT_EQ (dialogs->messages.size(), 3);
    EXPECT_TRUE (dialogs->messages[1].contains ("missing.qec")) << dialogs->messages[1];
    EXPECT_TRUE (dialogs->messages[2].contains ("presets")) << dialogs->messages[2];
    EXPECT_TRUE (data.getChildFile ("presets").isDirectory());
}
