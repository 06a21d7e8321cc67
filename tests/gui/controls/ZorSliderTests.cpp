/*
 * Tests ZorSlider bound to a real processor parameter. They check what the host sees through
 * HostSpy on a press, a drag, a double-click and a wheel step, and they check the timer that
 * follows outside changes without sending them back to the host. They also cover the bubble's
 * value text, ZorTooltip's fade and width rule, and painting of bar styles, filmstrip knobs from a
 * CustomLook and the arcs of bipolar knobs. The fixture builds a fresh processor for each test. A
 * test creates its HostSpy after the setup writes, so those writes are not counted.
 */
#include "gui/controls/ZorSlider.h"
#include "gui/look/CustomLook.h"
#include "tests/gui/controls/ControlTestSupport.h"

using namespace quenrith;
using namespace quenrith::test;

namespace
{
// A fresh processor per test, so parameter values set in one test never reach another.
struct ZorSliderTest : ::testing::Test
{
    ZorvaneV2AudioProcessor processor;
    // These references bind after processor has been built, because members are initialised in the
    // order they are declared.
    juce::RangedAudioParameter& cutoff = *processor.getParam (Param::FILCUT);
    juce::RangedAudioParameter& delayTime = *processor.getParam (Param::DELAYTIME);
};
} // namespace

TEST_F (ZorSliderTest, PressAndReleaseWithoutMovingSendsOneGesturePairWithTheUnchangedValue)
{
    cutoff.setValueNotifyingHost (0.25f);
    ZorSlider knob (cutoff);
    knob.setBounds (0, 0, 46, 46);
    // The spy is created after the 0.25 write, so only the knob's own traffic is counted.
    HostSpy host (processor);

    // An empty path means press and release at (20, 20) with no movement.
    guitest::drag (knob, { 20, 20 }, {});

    EXPECT_EQ (host.begins[Param::FILCUT], 1);
    EXPECT_EQ (host.ends[Param::FILCUT], 1);
    // The press reports one change even though the value stays at 0.25.
    EXPECT_EQ (host.changes[Param::FILCUT], 1);
    EXPECT_FLOAT_EQ (host.lastValue[Param::FILCUT], 0.25f);
    EXPECT_EQ (host.totalChanges(), 1);
}

TEST_F (ZorSliderTest, PressRightAfterAChangeElsewhereKeepsThatChange)
{
    ZorSlider knob (cutoff);
    knob.setBounds (0, 0, 46, 46);
    // The knob still holds its value from construction here; the press must take up 0.7 rather
    // than write the old value back.
    cutoff.setValueNotifyingHost (0.7f); // automation, before the knob's timer has run

    guitest::drag (knob, { 20, 20 }, {});

    EXPECT_FLOAT_EQ (cutoff.getValue(), 0.7f);
    EXPECT_FLOAT_EQ ((float) knob.getValue(), 0.7f);
}

TEST_F (ZorSliderTest, ADragIsOneGestureAndEveryStepReachesTheParameterAndTheHost)
{
    cutoff.setValueNotifyingHost (0.5f);
    ZorSlider knob (cutoff);
    knob.setBounds (0, 0, 46, 46);
    HostSpy host (processor);

    // The mouse moves up by 50 pixels in total, from y 20 to y -30, which raises the value.
    guitest::drag (knob, { 20, 20 }, { { 20, 10 }, { 20, 0 }, { 20, -30 } });

    EXPECT_GT (knob.getValue(), 0.5);
    EXPECT_FLOAT_EQ (cutoff.getValue(), (float) knob.getValue());
    EXPECT_FLOAT_EQ (host.lastValue[Param::FILCUT], (float) knob.getValue());
    EXPECT_GE (host.changes[Param::FILCUT], 4); // the press and three steps
    EXPECT_EQ (host.begins[Param::FILCUT], 1);
    EXPECT_EQ (host.ends[Param::FILCUT], 1);
}

TEST_F (ZorSliderTest, DoubleClickAndWheelStepsAreGesturesOfTheirOwn)
{
    cutoff.setValueNotifyingHost (0.1f);
    ZorSlider knob (cutoff);
    knob.setBounds (0, 0, 46, 46);
    HostSpy host (processor);

    // The double-click resets to the default inside one begin and end pair.
    knob.mouseDoubleClick (guitest::mouseEvent (knob, { 20, 20 }, { 20, 20 }, false));
    EXPECT_FLOAT_EQ (cutoff.getValue(), cutoff.getDefaultValue());
    EXPECT_EQ (host.begins[Param::FILCUT], 1);
    EXPECT_EQ (host.ends[Param::FILCUT], 1);

    // A negative vertical wheel delta of 0.2 lowers the value and adds a second gesture pair,
    // bringing both counts to 2.
    knob.mouseWheelMove (guitest::mouseEvent (knob, { 20, 20 }, { 20, 20 }, false, juce::ModifierKeys()),
                         juce::MouseWheelDetails { 0.0f, -0.2f, false, false, false });
    EXPECT_LT (cutoff.getValue(), cutoff.getDefaultValue());
    EXPECT_FLOAT_EQ (cutoff.getValue(), (float) knob.getValue());
    EXPECT_EQ (host.begins[Param::FILCUT], 2);
    EXPECT_EQ (host.ends[Param::FILCUT], 2);
}

TEST_F (ZorSliderTest, FollowsAParameterChangedElsewhereWithinItsTimerWithoutTellingTheHost)
{
    ZorSlider knob (cutoff);
    // The knob polls its parameter every 66 ms.
    EXPECT_EQ (knob.getTimerInterval(), 66);

    cutoff.setValueNotifyingHost (0.8f); // a preset load or automation
    // The spy comes after the outside change, so it would only see values that the knob sends
    // back.
    HostSpy host (processor);

    EXPECT_TRUE (guitest::runUntil ([&] { return knob.getValue() == (double) cutoff.getValue(); }));
    runMessageLoop (150); // further ticks must not echo the value back either
    EXPECT_EQ (host.totalChanges(), 0);
    EXPECT_TRUE (host.begins.empty());
    EXPECT_FLOAT_EQ (cutoff.getValue(), 0.8f);
}

TEST_F (ZorSliderTest, ConstructionTakesTheParametersNameValueAndDefault)
{
    cutoff.setValueNotifyingHost (0.3f);
    ZorSlider knob (cutoff);

    EXPECT_EQ (knob.getName(), cutoff.getName (256));
    EXPECT_DOUBLE_EQ (knob.getValue(), (double) cutoff.getValue());
    // The double-click target is the parameter's default. The knob works in the normalised 0 to 1
    // range with no text box.
    EXPECT_DOUBLE_EQ (knob.getDoubleClickReturnValue(), (double) cutoff.getDefaultValue());
    EXPECT_EQ (knob.getMinimum(), 0.0);
    EXPECT_EQ (knob.getMaximum(), 1.0);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
}

// The bubble names the value as a host does, with the unit, also where a switch elsewhere changes
// how the value reads (a synced LFO speed is a note value).
TEST_F (ZorSliderTest, BubbleShowsTheHostsWordsWithTheUnit)
{
    // real is in the parameter's own units and is turned into the knob's 0 to 1 value through
    // convertTo0to1.
    struct Case
    {
        int index;
        float real;
        const char* expected;
    };
    const Case cases[] = {
        { Param::FILCUT, 1000.0f, "1000 Hz" },   { Param::MAINAMP, 0.5f, "-6.0 dB" },
        { oscParam (0, kOscVol), 0.8f, "80%" },  { Param::DELAYTIME, 500.0f, "500 ms" },
        { Param::ADSRAttack, 20.0f, "20.0 ms" }, { modRangeParam (0), -0.5f, "-50%" },
        { Param::LFO1SPD, 0.5f, "15.0 Hz" },
    };
    for (const auto& c : cases)
    {
        auto& p = *processor.getParam (c.index);
        ZorSlider knob (p);
        knob.setValue (p.convertTo0to1 (c.real), juce::dontSendNotification);
        EXPECT_EQ (knob.getStringBubble(), juce::String (c.expected)) << p.getName (30);
        // The host's own reading of the same value.
        EXPECT_TRUE (knob.getStringBubble().startsWith (static_cast<juce::AudioProcessorParameter&> (p).getText (p.convertTo0to1 (c.real), 100)));
    }

    auto& speed = *processor.getParam (Param::LFO1SPD);
    // LFO1SYN is switched on before the knob is built. The speed's two ends then read as the note
    // values 1/16 and 4/1, where the unsynced 0.5 above read 15.0 Hz.
    processor.getParam (Param::LFO1SYN)->setValueNotifyingHost (1.0f);
    ZorSlider synced (speed);
    synced.setValue (0.0, juce::dontSendNotification);
    EXPECT_EQ (synced.getStringBubble(), "1/16");
    synced.setValue (1.0, juce::dontSendNotification);
    EXPECT_EQ (synced.getStringBubble(), "4/1");
}

TEST_F (ZorSliderTest, HoldingTheKnobRaisesTheSharedBubbleAboveItAndReleasingLetsItFade)
{
    juce::Component editor, page;
    editor.setBounds (0, 0, 400, 300);
    page.setBounds (100, 50, 200, 200);
    editor.addAndMakeVisible (page);
    ZorTooltip bubble;
    editor.addAndMakeVisible (bubble);
    ZorSlider knob (cutoff);
    knob.setBounds (40, 60, 46, 46);
    page.addAndMakeVisible (knob);
    // The knob uses the one bubble owned by the editor and places it in the editor's coordinates.
    knob.enableBubble (bubble);

    knob.mouseDown (guitest::mouseEvent (knob, { 20, 20 }, { 20, 20 }, false));
    EXPECT_TRUE (bubble.isShown());
    // The knob's origin in editor coordinates is the page's (100, 50) plus its own (40, 60), which
    // gives (140, 110). The bubble is expected 23 pixels left of that and 20 above it.
    EXPECT_EQ (bubble.getPosition(), juce::Point<int> (140 - 23, 110 - 20));
    EXPECT_EQ (bubble.getHeight(), 25);
    EXPECT_EQ (bubble.getText(), knob.getStringBubble());

    // Dragged 60 pixels up from the press point; the bubble text is compared again after the value
    // has changed.
    knob.mouseDrag (guitest::mouseEvent (knob, { 20, -40 }, { 20, 20 }, true));
    EXPECT_EQ (bubble.getText(), knob.getStringBubble()); // follows the value while held

    knob.mouseUp (guitest::mouseEvent (knob, { 20, -40 }, { 20, 20 }, true, juce::ModifierKeys()));
    EXPECT_FALSE (bubble.isShown());
    EXPECT_FALSE (knob.isBubbleShown());

    // Hovering shows the value too, without a press; leaving lets it go.
    knob.mouseEnter (guitest::mouseEvent (knob, { 20, 20 }, { 20, 20 }, false, juce::ModifierKeys()));
    EXPECT_TRUE (bubble.isShown());
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getText(), knob.getStringBubble());
    // x 80 lies outside the 46-pixel knob.
    knob.mouseExit (guitest::mouseEvent (knob, { 80, 20 }, { 20, 20 }, false, juce::ModifierKeys()));
    EXPECT_FALSE (bubble.isShown());
}

TEST (ZorTooltip, AppearsAfterFivePaintsReachesFullStrengthTenLaterAndFadesInTen)
{
    ZorTooltip bubble;
    bubble.setText ("1.00");
    bubble.raise ({ 0, 0, 60, 25 });

    // Each paint moves the fade one step, so this call both moves the fade on and reads it.
    auto paintAndReadAlpha = [&] { return paintToImage (bubble).getPixelAt (10, 10).getAlpha(); };

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (paintAndReadAlpha(), 0) << "paint " << i + 1;

    std::vector<int> rising;
    for (int i = 0; i < 10; ++i)
        rising.push_back (paintAndReadAlpha());

    EXPECT_GT (rising.front(), 0);
    EXPECT_TRUE (std::is_sorted (rising.begin(), rising.end()));
    EXPECT_FLOAT_EQ (bubble.getOpacity(), 1.0f);
    // Full strength is opacity 1, which paints at about 204 of 255.
    EXPECT_NEAR (rising.back(), 0.8 * 255, 1.5); // full strength is alpha 0.8
    EXPECT_EQ (paintAndReadAlpha(), rising.back());

    // After lower(), nine paints still show the bubble and the tenth is fully clear.
    bubble.lower();
    for (int i = 0; i < 9; ++i)
        EXPECT_GT (paintAndReadAlpha(), 0) << "fading paint " << i + 1;
    EXPECT_EQ (paintAndReadAlpha(), 0);
    EXPECT_FLOAT_EQ (bubble.getOpacity(), 0.0f);
}

TEST (ZorTooltip, WidthFollowsTheTextWithAMarginBetweenFiftyAndAHundredThirty)
{
    // Text widths of 30 and 35 both come out at the 50-pixel floor; 60.2 lands inside the range at
    // 76, and 120 is capped at 130.
    EXPECT_EQ (ZorTooltip::widthForTextWidth (30.0f), 50);
    EXPECT_EQ (ZorTooltip::widthForTextWidth (35.0f), 50);
    EXPECT_EQ (ZorTooltip::widthForTextWidth (60.2f), 76);
    EXPECT_EQ (ZorTooltip::widthForTextWidth (120.0f), 130);

    // And the bubble applies it to its own text, measured in its font.
    ZorTooltip bubble;
    // raise sets the height of 25; setText changes only the width.
    bubble.raise ({ 0, 0, 60, 25 });
    bubble.setText ("5");
    EXPECT_EQ (bubble.getWidth(), 50);
    bubble.setText ("a long text that is far wider than the widest bubble");
    EXPECT_EQ (bubble.getWidth(), 130);
    EXPECT_EQ (bubble.getHeight(), 25);
}

TEST_F (ZorSliderTest, BarSlidersDrawThemselves)
{
    const juce::Colour accent (0xFF46AFFFu);

    ZorSlider bar (cutoff);
    bar.setSliderStyle (juce::Slider::LinearBarVertical);
    bar.setBounds (0, 0, 12, 83);

    // At value 1 the top row holds the accent marker across the full width, while at row 40 only
    // the middle column is drawn.
    bar.setValue (1.0, juce::dontSendNotification);
    auto top = paintToImage (bar);
    EXPECT_EQ (top.getPixelAt (0, 2), accent);        // marker at the top
    EXPECT_EQ (top.getPixelAt (0, 40).getAlpha(), 0); // column only in the middle
    EXPECT_EQ (top.getPixelAt (5, 40), accent);

    bar.setValue (0.0, juce::dontSendNotification);
    auto bottom = paintToImage (bar);
    EXPECT_EQ (bottom.getPixelAt (0, 80), accent);
    EXPECT_EQ (bottom.getPixelAt (0, 2).getAlpha(), 0);

    ZorSlider horizontal (cutoff);
    horizontal.setSliderStyle (juce::Slider::LinearHorizontal);
    horizontal.setBounds (0, 0, 100, 20);
    horizontal.setValue (0.5, juce::dontSendNotification);
    auto image = paintToImage (horizontal);
    // At value 0.5 the left half is filled in the accent, whose red is 0x46, and the right half
    // has less red.
    EXPECT_GT (image.getPixelAt (25, 1).getRed(), image.getPixelAt (75, 1).getRed()); // bar on the left half
}

TEST_F (ZorSliderTest, DrawnByCustomLookItShowsTheFrameOfItsParameter)
{
    // A strip of 61 frames of 4 x 4, frame k in grey level 4k.
    juce::Image strip (juce::Image::ARGB, 4, 4 * 61, true);
    {
        juce::Graphics g (strip);
        for (int k = 0; k < 61; ++k)
        {
            g.setColour (juce::Colour::greyLevel ((float) (4 * k) / 255.0f));
            g.fillRect (0, 4 * k, 4, 4);
        }
    }
    CustomLook look;
    look.knobStrip = strip;
    ZorSlider knob (cutoff);
    knob.setLookAndFeel (&look);
    knob.setBounds (0, 0, 4, 4);

    // The frame is the value times 60: 0.5 picks frame 30, whose red is 4 × 30 = 120.
    for (auto [value, frame] : { std::pair { 0.0f, 0 }, { 0.5f, 30 }, { 1.0f, 60 } })
    {
        cutoff.setValueNotifyingHost (value); // elsewhere
        // Called directly so the test does not have to wait for the timer.
        knob.followParameter();               // the knob's next tick
        EXPECT_EQ (paintToImage (knob).getPixelAt (2, 2).getRed(), 4 * frame) << value;
    }
    knob.setLookAndFeel (nullptr);
}

// A knob whose range spans zero lights its arc from the zero at the top: nothing lit at the
// centre, only the right half above it, only the left half below it.
TEST_F (ZorSliderTest, BipolarKnobsLightTheirArcFromTheZero)
{
    // Frames of 40 x 40: frame 0 an unlit grey ring, the others a red ring (lit all along).
    constexpr int size = 40, frames = 61;
    // Each ring is centred at 20 with radius 18 and a stroke 3 wide, so it covers radii 16.5 to
    // 19.5; redAt samples at radius 17.
    juce::Image strip (juce::Image::ARGB, size, size * frames, true);
    {
        juce::Graphics g (strip);
        for (int k = 0; k < frames; ++k)
        {
            g.setColour (k == 0 ? juce::Colours::grey : juce::Colours::red);
            g.drawEllipse (2.0f, 2.0f + (float) (size * k), size - 4.0f, size - 4.0f, 3.0f);
        }
    }
    CustomLook look;
    look.knobStrip = strip;
    auto& amount = *processor.getParam (Param::LFO1VOL); // -1 .. 1
    ZorSlider knob (amount);
    // LFO1VOL runs from -1 to 1, so it counts as bipolar; cutoff does not.
    ASSERT_TRUE (knob.isBipolar());
    EXPECT_FALSE (ZorSlider (cutoff).isBipolar());
    knob.setLookAndFeel (&look);
    knob.setBounds (0, 0, size, size);

    // Points on the arc: left of the top (-60 degrees) and right of it (+60 degrees).
    const auto redAt = [&] (const juce::Image& image, float degrees) {
        // Angles run clockwise from the top. At +60 degrees the sample point is x = 20 + 17 sin 60
        // ≈ 34.7 and y = 20 − 17 cos 60 = 11.5, before rounding. A pixel counts as red only if red
        // is above 200 and green below 100, which rules out the grey ring.
        const float a = juce::degreesToRadians (degrees), r = size * 0.5f - 3.0f;
        return image.getPixelAt (juce::roundToInt (size * 0.5f + r * std::sin (a)),
                                 juce::roundToInt (size * 0.5f - r * std::cos (a))).getRed() > 200
               && image.getPixelAt (juce::roundToInt (size * 0.5f + r * std::sin (a)),
                                    juce::roundToInt (size * 0.5f - r * std::cos (a))).getGreen() < 100;
    };
    struct Case { float value; bool left, right; };
    for (auto c : { Case { 0.0f, false, false }, Case { 1.0f, false, true }, Case { -1.0f, true, false } })
    {
        // Zero maps to the normalised centre 0.5, where no part of the arc should be lit.
        knob.setValue (amount.convertTo0to1 (c.value), juce::dontSendNotification);
        const auto image = paintToImage (knob);
        EXPECT_EQ (redAt (image, -60.0f), c.left) << c.value;
        EXPECT_EQ (redAt (image, 60.0f), c.right) << c.value;
    }
    knob.setLookAndFeel (nullptr);
}
