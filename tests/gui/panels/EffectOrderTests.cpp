// The effect row on its own: panels in chain order, dragging by the handle, the delay's sync
// switch and its note-value bubble, the variant drop-downs.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/look/SkinSet.h"
#include "gui/panels/EffectOrder.h"
#include "processor/PluginProcessor.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/controls/ControlTestSupport.h"

using quenrith::EffectOrder;
using namespace quenrith::test;

namespace
{
struct ActionLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& m) override { messages.add (m); }
    juce::StringArray messages;
};

juce::Array<int> ids (std::initializer_list<int> list) { return juce::Array<int> (list); }

// The x of each effect's panel, by effect id.
std::vector<int> panelXs (EffectOrder& row)
{
    std::vector<int> xs;
    for (int e = 0; e < EffectOrder::kNumEffects; ++e)
        xs.push_back (row.getPanel (e).background.getX());
    return xs;
}

bool isPermutation (juce::Array<int> order)
{
    std::sort (order.begin(), order.end());
    return order == ids ({ 0, 1, 2, 3, 4, 5 });
}
} // namespace

struct EffectOrderTest : ::testing::Test
{
    EffectOrderTest()
    {
        row.fillPanels (processor);
        row.setBounds (0, 0, EffectOrder::kRowWidth, EffectOrder::kRowHeight);
        row.setVisible (true);
        row.changeTheme (*quenrith::SkinSet::get (0));
        row.addChangeListener (&changes);
        row.addActionListener (&actions);
    }
    ~EffectOrderTest() override
    {
        row.removeChangeListener (&changes);
        row.removeActionListener (&actions);
    }

    // A gesture delivered to the component under the press, with a row timer tick after each move.
    juce::Component& gesture (juce::Point<int> from, std::vector<juce::Point<int>> path)
    {
        return guitest::dragAt (row, from, path, [this] { row.timerCallback(); });
    }

    // Press on the handle of position p and drag by dx in one or more steps, without releasing.
    void pressHandleAndMove (int position, std::initializer_list<int> dxs)
    {
        const juce::Point<float> handle ((float) (5 + 128 * position + 110), 12.0f);
        row.mouseDown (guitest::mouseEvent (row, handle, handle, false));
        for (int dx : dxs)
            row.mouseDrag (guitest::mouseEvent (row, handle.translated ((float) dx, 3.0f), handle, true));
    }
    void release()
    {
        const juce::Point<float> p (0, 0);
        row.mouseUp (guitest::mouseEvent (row, p, p, true, juce::ModifierKeys()));
    }

    int settledChanges()
    {
        runMessageLoop (20);
        return std::exchange (changes.count, 0);
    }

    ZorvaneV2AudioProcessor processor;
    EffectOrder row;
    ChangeCounter changes;
    ActionLog actions;
};

TEST_F (EffectOrderTest, PanelsStandInChainOrderWithTheirControlsWhereTheLayoutPutsThem)
{
    EXPECT_EQ (row.getOrder(), ids ({ 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ (panelXs (row), (std::vector<int> { 5, 133, 261, 389, 517, 645 }));
    EXPECT_EQ (row.getPanel (0).background.getBounds(), juce::Rectangle<int> (5, 5, 128, 239));

    const auto knobs = row.getKnobs();
    ASSERT_EQ (knobs.size(), 27u);
    int small = 0;
    for (auto* k : knobs)
    {
        EXPECT_TRUE (k->getWidth() == 46 || k->getWidth() == 36) << k->getComponentID();
        small += k->getWidth() == 36;
    }
    EXPECT_EQ (small, 6);

    // Spot checks against the table of each panel.
    auto bounds = [this] (int e, const char* id) {
        auto* c = row.getPanel (e).background.findChildWithID (id);
        return c != nullptr ? c->getBounds() : juce::Rectangle<int>();
    };
    EXPECT_EQ (bounds (0, "effects.reverb.size"), juce::Rectangle<int> (68, 87, 46, 46));
    EXPECT_EQ (bounds (1, "effects.delay.time"), juce::Rectangle<int> (8, 98, 46, 46));
    EXPECT_EQ (bounds (1, "effects.delay.sync"), juce::Rectangle<int> (62, 63, 53, 23));
    EXPECT_EQ (bounds (5, "effects.equaliser.lowGain"), juce::Rectangle<int> (78, 130, 36, 36));
    EXPECT_EQ (bounds (5, "effects.equaliser.mix"), juce::Rectangle<int> (38, 173, 46, 46));
    EXPECT_EQ (bounds (4, "effects.distortion.variant"), juce::Rectangle<int> (5, 31, 111, 22));
    EXPECT_EQ (bounds (3, "effects.phaser.handle"), juce::Rectangle<int> (105, 5, 15, 16));
    EXPECT_EQ (&row.getDelayTimeKnob()->getParameter(), processor.getParam (quenrith::Param::DELAYTIME));
    EXPECT_EQ (row.getVariant (5), nullptr);
    EXPECT_EQ (row.getVariant (4)->getItems().size(), 5u);
    EXPECT_TRUE (row.getFreeButton().getToggleState());
}

TEST_F (EffectOrderTest, SetOrderPlacesThePanelsAndKeepsEveryEffectOnceForDamagedLists)
{
    row.setOrder (ids ({ 5, 4, 3, 2, 1, 0 }));
    EXPECT_EQ (row.getPanel (5).background.getX(), 5);
    EXPECT_EQ (row.getPanel (0).background.getX(), 645);
    EXPECT_EQ (row.getOrder(), ids ({ 5, 4, 3, 2, 1, 0 }));

    struct Case
    {
        juce::Array<int> given, shown;
    };
    const Case cases[] = {
        { ids ({ 4, 4, 1, 2, 3, 5 }), ids ({ 4, 0, 1, 2, 3, 5 }) }, // an id twice
        { ids ({ 9, 1, -1, 3, 4, 5 }), ids ({ 0, 1, 2, 3, 4, 5 }) }, // ids that are no effect
        { ids ({ 5, 4 }), ids ({ 5, 4, 0, 1, 2, 3 }) },              // short: the rest reads as 0
        { ids ({}), ids ({ 0, 1, 2, 3, 4, 5 }) },
    };
    for (const auto& c : cases)
    {
        row.setOrder (ids ({ 3, 5, 1, 0, 4, 2 }));
        row.setOrder (c.given);
        EXPECT_EQ (row.getOrder(), c.shown) << c.given.size();
        for (int e = 0; e < 6; ++e)
            EXPECT_EQ (row.getPanel (e).background.getX(), 5 + 128 * row.getSlot (e).position);
    }
}

TEST_F (EffectOrderTest, DraggingReverbByItsHandleIntoSlotOneExchangesItWithItsNeighbour)
{
    // 63 pixels leave the centre (x + 64) one short of slot 1; 64 reach it.
    pressHandleAndMove (0, { 63 });
    EXPECT_TRUE (row.isDragActive());
    EXPECT_EQ (row.getDraggedEffect(), 0);
    EXPECT_EQ (row.getOrder(), ids ({ 0, 1, 2, 3, 4, 5 }));
    row.timerCallback();
    EXPECT_EQ (row.getPanel (0).background.getX(), 68);
    EXPECT_NEAR (row.getPanel (0).background.getAlpha(), 0.5f, 0.01f);
    EXPECT_TRUE (row.getPanel (0).background.isAlwaysOnTop());
    EXPECT_EQ (settledChanges(), 1); // the drag started

    release();
    row.setOrder (ids ({ 0, 1, 2, 3, 4, 5 }));
    pressHandleAndMove (0, { 64 });
    EXPECT_EQ (row.getOrder(), ids ({ 1, 0, 2, 3, 4, 5 }));
    row.timerCallback();
    EXPECT_EQ (row.getPanel (1).background.getX(), 5); // the neighbour jumped to its new home
    EXPECT_EQ (row.getPanel (0).background.getX(), 69);

    release();
    EXPECT_EQ (row.getPanel (0).background.getX(), 133);
    EXPECT_NEAR (row.getPanel (0).background.getAlpha(), 1.0f, 0.01f);
    EXPECT_FALSE (row.getPanel (0).background.isAlwaysOnTop());
    EXPECT_FALSE (row.isDragActive());
    EXPECT_EQ (row.getDraggedEffect(), -1);
    EXPECT_EQ (row.getOrder(), ids ({ 1, 0, 2, 3, 4, 5 }));
    EXPECT_GE (settledChanges(), 1); // start and release: one or two, as the loop coalesces them
}

TEST_F (EffectOrderTest, DragStopsAtTheRowsEnds)
{
    // First move: 5 and 653 (row width - 127); smoothed moves after it: 5 and 647 (width - 133).
    pressHandleAndMove (0, { -400 });
    EXPECT_EQ (row.getSlot (0).dragX, 5);
    release();

    pressHandleAndMove (5, { 400 });
    EXPECT_EQ (row.getSlot (5).dragX, 653);
    pressHandleAndMove (5, { 500 }); // a later event of the same drag
    EXPECT_EQ (row.getSlot (5).dragX, 647);
    row.timerCallback();
    EXPECT_EQ (row.getPanel (5).background.getX(), 647);
    release();
    EXPECT_EQ (row.getOrder(), ids ({ 0, 1, 2, 3, 4, 5 }));

    // The smoothed move goes half way: from 5 with the mouse 100 to the right, 5 + 50.
    pressHandleAndMove (0, { 0, 100 });
    EXPECT_EQ (row.getSlot (0).dragX, 55);
    release();
}

TEST_F (EffectOrderTest, OnlyAPressInAHandleZoneStartsADrag)
{
    const auto before = panelXs (row);
    auto expectNoDrag = [&] (juce::Point<int> press, bool reachesRow) {
        settledChanges();
        auto& target = gesture (press, { press + juce::Point<int> (300, 40), press + juce::Point<int> (400, 40) });
        EXPECT_EQ (&target == &row, reachesRow) << press.toString() << " " << target.getComponentID();
        EXPECT_FALSE (row.isDragActive()) << press.toString();
        EXPECT_EQ (row.getOrder(), ids ({ 0, 1, 2, 3, 4, 5 })) << press.toString();
        EXPECT_EQ (panelXs (row), before) << press.toString();
    };

    // Controls take their own presses: knobs, power switch, free and sync, and the drop-down
    // (whose press opens its menu, so only where the press goes is checked).
    expectNoDrag ({ 5 + 8 + 23, 5 + 67 + 23 }, false); // reverb pre-delay knob
    expectNoDrag ({ 261 + 13, 5 + 13 }, false);        // chorus power switch
    expectNoDrag ({ 133 + 30, 5 + 75 }, false);        // delay free
    expectNoDrag ({ 133 + 90, 5 + 75 }, false);        // delay sync
    expectNoDrag ({ 645 + 26, 5 + 48 }, false);        // equaliser high frequency knob
    EXPECT_EQ (row.getComponentAt (juce::Point<int> (133 + 60, 5 + 42)), row.getVariant (1));
    // The background outside the zones: the row gets the press, and nothing moves.
    expectNoDrag ({ 5 + 60, 5 + 120 }, true);
    expectNoDrag ({ 5 + 99, 12 }, true);  // one pixel left of the zone
    expectNoDrag ({ 5 + 110, 25 }, true); // one pixel below it
    expectNoDrag ({ 2, 12 }, true);       // the row's margin

    // The handle icon itself lets the press through to the row.
    auto& target = gesture ({ 261 + 112, 12 }, { { 261 + 112 + 200, 12 } });
    EXPECT_EQ (&target, &row);
    EXPECT_EQ (row.getOrder(), ids ({ 0, 1, 3, 4, 2, 5 }));
}

// A single event can carry the panel across several positions (a fast flick, a stalled message
// loop): the panels in between each move one step back, and the order stays a permutation.
TEST_F (EffectOrderTest, AJumpAcrossSeveralPositionsShiftsThePanelsBetween)
{
    pressHandleAndMove (0, { 300 }); // centre at 369: slot 2
    EXPECT_EQ (row.getOrder(), ids ({ 1, 2, 0, 3, 4, 5 }));
    release();

    row.setOrder (ids ({ 0, 1, 2, 3, 4, 5 }));
    pressHandleAndMove (5, { -640 }); // to the far left: slot 0
    EXPECT_EQ (row.getOrder(), ids ({ 5, 0, 1, 2, 3, 4 }));
    release();

    juce::Random random (1234);
    for (int trial = 0; trial < 200; ++trial)
    {
        const juce::Point<float> handle ((float) (5 + 128 * random.nextInt (6) + 110), 12.0f);
        row.mouseDown (guitest::mouseEvent (row, handle, handle, false));
        for (int k = 0; k < 4; ++k)
        {
            const juce::Point<float> to ((float) random.nextInt (900) - 60.0f, 12.0f);
            row.mouseDrag (guitest::mouseEvent (row, to, handle, true));
            ASSERT_TRUE (isPermutation (row.getOrder())) << trial;
        }
        release();
        ASSERT_TRUE (isPermutation (row.getOrder())) << trial;
        for (int e = 0; e < 6; ++e)
            ASSERT_EQ (row.getPanel (e).background.getX(), 5 + 128 * row.getSlot (e).position);
    }
}

TEST_F (EffectOrderTest, EveryClickOnFreeOrSyncSendsItsMessage)
{
    auto& freeButton = row.getFreeButton();
    auto& syncButton = row.getSyncButton();
    auto click = [this] (juce::Button& b) {
        guitest::click (b, b.getLocalBounds().getCentre().toFloat());
        runMessageLoop (20);
        return std::exchange (actions.messages, {});
    };

    EXPECT_EQ (click (syncButton), juce::StringArray ("UPDATE_DELAY_SYNC_1"));
    EXPECT_TRUE (syncButton.getToggleState());
    EXPECT_FALSE (freeButton.getToggleState());
    EXPECT_EQ (click (syncButton), juce::StringArray ("UPDATE_DELAY_SYNC_1")); // already on: sent again
    EXPECT_EQ (click (freeButton), juce::StringArray ("UPDATE_DELAY_SYNC_0"));
    EXPECT_EQ (click (freeButton), juce::StringArray ("UPDATE_DELAY_SYNC_0"));
    EXPECT_GE (settledChanges(), 1);

    // From code: a change of state speaks, turning on the button already on does not.
    row.showSync (false);
    runMessageLoop (20);
    EXPECT_TRUE (actions.messages.isEmpty());
    EXPECT_EQ (settledChanges(), 0);
    row.showSync (true);
    runMessageLoop (20);
    EXPECT_EQ (actions.messages, juce::StringArray ("UPDATE_DELAY_SYNC_1"));
}

TEST_F (EffectOrderTest, VariantChoiceIsPendingForItsEffectOnlyAndTakingItClearsIt)
{
    row.getVariant (4)->menuFinished (3); // distortion: HARDCLIP
    EXPECT_EQ (settledChanges(), 1);
    EXPECT_EQ (row.getPendingVariants(), (std::array<int, 5> { 0, 0, 0, 0, 3 }));

    row.getVariant (0)->menuFinished (2); // reverb: CATHEDRAL; the distortion's is dropped
    EXPECT_EQ (settledChanges(), 1);
    EXPECT_EQ (row.takePendingVariants(), (std::array<int, 5> { 2, 0, 0, 0, 0 }));
    EXPECT_EQ (row.getPendingVariants(), (std::array<int, 5> {}));
}

TEST_F (EffectOrderTest, SetActiveShowsThePowerParametersInEffectIdOrderSilently)
{
    // FXACTIVE4 is the reverb's switch, FXACTIVE0 the distortion's.
    auto* reverbPower = processor.getParam (quenrith::fxActiveParam (4));
    auto* distortionPower = processor.getParam (quenrith::fxActiveParam (0));
    reverbPower->setValueNotifyingHost (1.0f);
    distortionPower->setValueNotifyingHost (0.0f);
    std::array<const juce::AudioProcessorParameter*, 6> power {};
    for (int e = 0; e < 6; ++e)
        power[(size_t) e] = processor.getParam (EffectOrder::powerParameter (e));
    EXPECT_EQ (power[0], reverbPower);
    EXPECT_EQ (power[4], distortionPower);

    row.setActive (power);
    EXPECT_TRUE (row.getPowerSwitch (0).getToggleState());
    EXPECT_FALSE (row.getPowerSwitch (4).getToggleState());
    EXPECT_EQ (settledChanges(), 0);
}
