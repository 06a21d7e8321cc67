/*
 * Tests for five GUI controls, driven by synthetic mouse events and painting instead of a real
 * window. The controls are bound to parameters of a real processor, and HostSpy counts the gesture
 * begins, ends and value changes the host would see. Pixel checks paint a control into an image
 * and read single points, so they depend on exact bounds and layout constants. Several controls
 * notify listeners through the message loop, so tests run it before counting notifications.
 */
#include "gui/controls/DragNumControl.h"
#include "gui/controls/FlipImage.h"
#include "gui/controls/LCDSlider.h"
#include "gui/controls/MenuButton.h"
#include "gui/controls/ZorButton.h"
#include "tests/gui/controls/ControlTestSupport.h"

using namespace quenrith;
using namespace quenrith::test;

namespace
{
const juce::Colour red (0xFFFF0000u), green (0xFF00FF00u), blue (0xFF0000FFu);

struct ControlFamilyTest : ::testing::Test
{
    ZorvaneV2AudioProcessor processor;
};
} // namespace

TEST_F (ControlFamilyTest, DragNumControlAddsFourForTenPixelsUpAndStaysInItsRange)
{
    juce::RangedAudioParameter& fm = *processor.getParam (oscParam (0, kOscFm));
    fm.setValueNotifyingHost (0.5f);
    DragNumControl number;
    number.setParameter (&fm);
    number.setDisplayRange ({ 0.0f, 100.0f });
    number.setBounds (0, 0, 50, 20);
    ChangeCounter listener;
    number.addChangeListener (&listener);
    HostSpy host (processor);

    // The drag moves 10 pixels up in two steps, and at 4 display units per 10 pixels, 50% becomes
    // 54%.
    guitest::drag (number, { 25, 10 }, { { 25, 5 }, { 25, 0 } });

    EXPECT_FLOAT_EQ (number.getDisplayValue(), 54.0f);
    EXPECT_NEAR (fm.getValue(), 0.54f, 1e-6);
    EXPECT_EQ (number.getText(), "54%");
    // A whole drag counts as one gesture, however many move events it contains.
    EXPECT_EQ (host.begins[oscParam (0, kOscFm)], 1);
    EXPECT_EQ (host.ends[oscParam (0, kOscFm)], 1);
    runMessageLoop (20);
    EXPECT_GE (listener.count, 1);

    // Drags far beyond what the range needs are clamped to the display range ends, 100 and 0.
    guitest::drag (number, { 25, 10 }, { { 25, -500 } });
    EXPECT_FLOAT_EQ (number.getDisplayValue(), 100.0f);
    guitest::drag (number, { 25, 10 }, { { 25, 900 } });
    EXPECT_FLOAT_EQ (number.getDisplayValue(), 0.0f);

    number.mouseDoubleClick (guitest::mouseEvent (number, { 25, 10 }, { 25, 10 }, false));
    EXPECT_FLOAT_EQ (fm.getValue(), fm.getDefaultValue());
    number.removeChangeListener (&listener);
}

TEST_F (ControlFamilyTest, DragNumControlShowsTheParametersOwnRangeWithoutADisplayRange)
{
    auto& length = *processor.getParam (Param::ARPLEN); // 4 to 32
    length.setValueNotifyingHost (length.convertTo0to1 (16.0f));
    DragNumControl number;
    number.setParameter (&length);
    number.setBounds (0, 0, 50, 12);

    EXPECT_FLOAT_EQ (number.getDisplayValue(), 16.0f);
    // The 4-per-10-pixels step is in the shown units, here the parameter's own 4 to 32 range, so
    // 16 goes to 20.
    guitest::drag (number, { 25, 6 }, { { 25, -4 } }); // 10 pixels up: + 4
    EXPECT_FLOAT_EQ (length.get(), 20.0f);
    EXPECT_EQ (number.getText(), "20");

    // A pan of -1 .. 1 shown on a 0 .. 100 scale reads as a host reads it: centred is 0%.
    auto& pan = *processor.getParam (oscParam (0, kOscPan));
    number.setParameter (&pan);
    number.setDisplayRange ({ 0.0f, 100.0f });
    pan.setValueNotifyingHost (pan.convertTo0to1 (0.0f));
    EXPECT_EQ (number.getText(), "0%");
    EXPECT_EQ (number.getText(), pan.getCurrentValueAsText() + "%");
}

TEST_F (ControlFamilyTest, LCDSliderSetsItsParameterFromTheMouseAndDrawsBarsFromTheCentre)
{
    juce::RangedAudioParameter& pan = *processor.getParam (Param::MAINPAN);
    LCDSlider lcd;
    lcd.setParameter (&pan);
    lcd.setBounds (0, 0, 67, 18);
    HostSpy host (processor);

    // LCDSlider maps the mouse x across its width to the value: 16.75 of 67 pixels gives 0.25.
    guitest::drag (lcd, { 30, 9 }, { { 16.75f, 9 } });
    EXPECT_FLOAT_EQ (pan.getValue(), 0.25f);
    EXPECT_EQ (host.begins[Param::MAINPAN], 1);
    EXPECT_EQ (host.ends[Param::MAINPAN], 1);
    guitest::drag (lcd, { 30, 9 }, { { 200, 9 } });
    EXPECT_FLOAT_EQ (pan.getValue(), 1.0f);
    EXPECT_EQ (lcd.getStringBubble(), "100%");
    // Before the second drag the value was 0.25, so that is what was recorded at mouse down.
    EXPECT_FLOAT_EQ (lcd.getValueAtMouseDown(), 0.25f);

    lcd.mouseDoubleClick (guitest::mouseEvent (lcd, { 30, 9 }, { 30, 9 }, false));
    EXPECT_FLOAT_EQ (pan.getValue(), pan.getDefaultValue());

    // The wheel steps it, a gesture per step.
    lcd.mouseWheelMove (guitest::mouseEvent (lcd, { 30, 9 }, { 30, 9 }, false, juce::ModifierKeys()),
                        juce::MouseWheelDetails { 0.0f, 0.2f, false, false, false });
    EXPECT_GT (pan.getValue(), pan.getDefaultValue());
    EXPECT_FLOAT_EQ (pan.getValue(), (float) lcd.getValue());
    // Two drags, the double-click reset and the wheel step each make one gesture, giving four.
    EXPECT_EQ (host.begins[Param::MAINPAN], 4);
    EXPECT_EQ (host.ends[Param::MAINPAN], 4);

    // Bars every 4 pixels from the centre (33) towards the value, 3 pixels from the ends.
    auto columnsLit = [&] (float value)
    {
        lcd.setValue (value, juce::dontSendNotification);
        const auto image = paintToImage (lcd);
        juce::Array<int> xs;
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, 9).getAlpha() != 0)
                xs.add (x);
        EXPECT_EQ (image.getPixelAt (33, 2).getAlpha(), 0); // lines run from y 3 to height - 3
        EXPECT_NE (image.getPixelAt (33, 3).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (33, 15).getAlpha(), 0);
        return xs;
    };
    EXPECT_EQ (columnsLit (0.5f), juce::Array<int> ({ 33 }));
    // At 0 the bars run left from the centre at 33 in 4-pixel steps down to 5, which is 3 pixels
    // inside the left end.
    EXPECT_EQ (columnsLit (0.0f), juce::Array<int> ({ 5, 9, 13, 17, 21, 25, 29, 33 }));
    EXPECT_EQ (columnsLit (1.0f), juce::Array<int> ({ 33, 37, 41, 45, 49, 53, 57, 61 }));
    // At 0.75 the bars cover only half of the right side, so they stop at 45 instead of 61.
    EXPECT_EQ (columnsLit (0.75f), juce::Array<int> ({ 33, 37, 41, 45 }));
}

TEST_F (ControlFamilyTest, LCDSliderFollowsItsParameterWithoutTellingTheHost)
{
    juce::RangedAudioParameter& pan = *processor.getParam (Param::MAINPAN);
    LCDSlider lcd;
    lcd.setParameter (&pan);
    // The value is changed before HostSpy exists, so only host notifications from the slider
    // following the parameter could be counted.
    pan.setValueNotifyingHost (0.9f);
    HostSpy host (processor);

    // The slider picks up the new value through the message loop, so the loop is polled until the
    // two values match.
    EXPECT_TRUE (guitest::runUntil ([&] { return lcd.getValue() == (double) pan.getValue(); }));
    EXPECT_EQ (host.totalChanges(), 0);
}

TEST (ZorButton, DrawsTheCellOfItsStateOrFlatColoursOrNothingForANullImage)
{
    // In flat colours a push button is outlined and never lit; it sinks while held.
    ZorButton push ("RANDOM");
    push.setBounds (0, 0, 55, 16);
    const auto idle = paintToImage (push);
    EXPECT_EQ (idle.getPixelAt (27, 0), juce::Colour (ZorButton::kPushOutline));
    EXPECT_EQ (idle.getPixelAt (4, 12), juce::Colour (ZorButton::kPushFill));
    push.setToggleState (true, juce::dontSendNotification);
    // A flat push button's fill stays the same when toggled on; only holding it down changes the
    // colour.
    EXPECT_EQ (paintToImage (push).getPixelAt (4, 12), juce::Colour (ZorButton::kPushFill));
    juce::Image held (juce::Image::ARGB, 55, 16, true);
    {
        juce::Graphics g (held);
        push.paintButton (g, false, true);
    }
    EXPECT_EQ (held.getPixelAt (4, 12), juce::Colour (ZorButton::kPushDown));

    // A switch is lit when on.
    ZorButton button ("RETRIG");
    button.setClickingTogglesState (true);
    button.setBounds (0, 0, 55, 16);
    auto flat = paintToImage (button);
    EXPECT_EQ (flat.getPixelAt (1, 1), juce::Colour (0xFF2B4560u));
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (paintToImage (button).getPixelAt (1, 1), juce::Colour (0xFF51ABFEu));

    // The image holds one cell per state stacked vertically, here two 16-pixel cells, with the off
    // state on top.
    button.setImage (stackedCells (55, 32, { red, green })); // drawn scaled into 55 x 16
    EXPECT_EQ (paintToImage (button).getPixelAt (27, 8), green);
    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (paintToImage (button).getPixelAt (27, 8), red);

    button.setImage (juce::Image());
    EXPECT_TRUE (isBlank (paintToImage (button)));
}

TEST (FlipImage, DrawsTheRowOfItsStateAndNothingWithoutAnImage)
{
    FlipImage flip;
    flip.setBounds (0, 0, 20, 20);
    EXPECT_TRUE (isBlank (paintToImage (flip)));

    // The cell for the current state is scaled to fill the whole component, so even the bottom
    // corner shows the state-2 colour.
    flip.setImage (stackedCells (20, 20, { red, green, blue }));
    EXPECT_EQ (paintToImage (flip).getPixelAt (10, 10), red);
    flip.setState (2);
    EXPECT_EQ (paintToImage (flip).getPixelAt (10, 10), blue);
    EXPECT_EQ (paintToImage (flip).getPixelAt (19, 19), blue);
}

TEST (MenuButton, ItemsAreNumberedFromOneAndTheChoiceIsBroadcast)
{
    MenuButton tab ("OSC1");
    tab.setBounds (0, 0, 59, 20);
    tab.setMenuItems ({ "SOLO", "INITIALIZE" });
    // Before any choice the last chosen id is -1, which sets it apart from 0, a dismissed menu.
    EXPECT_EQ (tab.getLastChosenId(), -1);

    juce::Array<int> ids;
    const auto menu = tab.createMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        ids.add (it.getItem().itemID);
    EXPECT_EQ (ids, juce::Array<int> ({ 1, 2 }));

    ChangeCounter listener;
    tab.addChangeListener (&listener);
    // The choice is stored at once, but listeners are told through the message loop, hence the
    // loop run before counting.
    tab.menuFinished (2);
    runMessageLoop (20);
    EXPECT_EQ (tab.getLastChosenId(), 2);
    EXPECT_EQ (listener.count, 1);
    tab.menuFinished (0);
    EXPECT_EQ (tab.getLastChosenId(), 0);

    // A left press is an ordinary button press.
    int clicks = 0;
    tab.onClick = [&] { ++clicks; };
    tab.setVisible (true);
    tab.mouseDown (guitest::mouseEvent (tab, { 10, 10 }, { 10, 10 }, false));
    EXPECT_TRUE (tab.isDown());
    tab.removeChangeListener (&listener);
}
