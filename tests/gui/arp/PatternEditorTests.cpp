// The pattern editor's rules, driven with synthetic mouse gestures: step columns, the velocity
// lane, the layout, the step highlight and the list handed to the engine.
#include "arp/editor/PatternArp.h"
#include "tests/gui/controls/ControlTestSupport.h"

using namespace quenrith::test;

namespace
{
const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

// A column of the size the arpeggiator page gives it at 16 steps: 39 x 210, octave rows 21 high.
struct Column : ::testing::Test
{
    Column() { column.setBounds (0, 0, 39, 210); }

    void rightClick (juce::Point<float> at)
    {
        column.mouseDown (guitest::mouseEvent (column, at, at, false, rightButton));
        column.mouseUp (guitest::mouseEvent (column, at, at, false, juce::ModifierKeys()));
    }

    Pattern column;
};
} // namespace

TEST_F (Column, AnUpperHalfPressPicksTheOctaveRow)
{
    const std::pair<float, int> cases[] = { { 0, 2 }, { 20, 2 }, { 21, 1 }, { 41, 1 }, { 42, 0 }, { 63, -1 }, { 84, -2 }, { 104, -2 } };
    for (auto [y, octave] : cases)
    {
        column.setOctave (0);
        guitest::click (column, { 10, y });
        EXPECT_EQ (column.getOctave(), octave) << "y " << y;
    }

    // Dragging moves the octave with the mouse, and past the top or bottom stays in range.
    guitest::drag (column, { 10, 50 }, { { 10, 30 }, { 10, -40 } });
    EXPECT_EQ (column.getOctave(), 2);
    guitest::drag (column, { 10, 50 }, { { 10, 104 }, { 10, 140 } });
    EXPECT_EQ (column.getOctave(), -2);

    // A step that is off is switched on where it is pressed.
    column.setOn (false);
    guitest::click (column, { 10, 0 });
    EXPECT_TRUE (column.isOn());
    EXPECT_EQ (column.getOctave(), 2);
}

// The left button alone switches steps: a click on the box below the bar (no drag) toggles the
// step, which keeps its settings; a drag there only moves the semitone. An off step's box is
// marked, so the click has something to aim at.
TEST_F (Column, ALeftClickOnTheBoxSwitchesTheStep)
{
    column.setSemitone (5);
    const auto offBox = [this] {
        column.setOn (false);
        auto image = paintToImage (column);
        column.setOn (true);
        return image;
    };
    const auto before = paintToImage (column);
    const auto marked = offBox();
    int markPixels = 0;
    for (int y = 112; y < 128; ++y)
        for (int x = 10; x < 30; ++x)
            markPixels += marked.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT (markPixels, 3);
    EXPECT_NE (before.getPixelAt (20, 120), marked.getPixelAt (20, 120));

    guitest::click (column, { 20, 120 });
    EXPECT_FALSE (column.isOn());
    EXPECT_EQ (column.getSemitone(), 5);
    guitest::click (column, { 20, 120 });
    EXPECT_TRUE (column.isOn());

    guitest::drag (column, { 20, 120 }, { { 20, 100 } });
    EXPECT_TRUE (column.isOn());
    EXPECT_EQ (column.getSemitone(), 7);
}

TEST_F (Column, AHorizontalDragInTheUpperHalfSetsTheLength)
{
    // (dx + offset) x -3 / w + 4 with the offset of the length at the press, so a press alone keeps
    // the length and a drag of the whole width left goes from the longest (1) to the shortest (4).
    struct Case { float lengthBefore, dx, lengthAfter; };
    const Case cases[] = {
        { 1.0f, 0.0f, 1.0f }, { 1.0f, -39.0f, 4.0f }, { 1.0f, -13.0f, 2.0f }, { 1.0f, 30.0f, 1.0f },
        { 2.5f, 0.0f, 2.5f }, { 2.5f, 13.0f, 1.5f }, { 2.5f, -200.0f, 4.0f },
    };
    for (const auto& c : cases)
    {
        column.setLengthSetting (c.lengthBefore);
        guitest::drag (column, { 20, 30 }, { { 20 + c.dx, 30 } });
        EXPECT_NEAR (column.getLengthSetting(), c.lengthAfter, 1e-5) << c.lengthBefore << " " << c.dx;
    }

    // A drag in the lower half leaves the length alone.
    column.setLengthSetting (2.0f);
    guitest::drag (column, { 20, 150 }, { { -20, 150 } });
    EXPECT_FLOAT_EQ (column.getLengthSetting(), 2.0f);
}

TEST_F (Column, AVerticalDragInTheLowerHalfMovesOneSemitonePerTenPixels)
{
    struct Case { int before; float dy; int after; };
    const Case cases[] = {
        { 3, -10, 4 }, { 3, -25, 5 }, { 3, 10, 2 }, { 3, 29, 1 }, { 3, -9, 3 }, { 3, 9, 3 },
        { 0, -500, 12 }, { 0, 500, -12 }, { -12, -240, 12 },
    };
    for (const auto& c : cases)
    {
        column.setSemitone (c.before);
        guitest::drag (column, { 20, 150 }, { { 20, 150 + c.dy } });
        EXPECT_EQ (column.getSemitone(), c.after) << c.before << " " << c.dy;
    }

    // The octave stays.
    column.setOctave (1);
    guitest::drag (column, { 20, 150 }, { { 20, 100 } });
    EXPECT_EQ (column.getOctave(), 1);
}

TEST_F (Column, TheRightButtonTogglesInTheUpperHalfAndResetsTheSemitoneBelow)
{
    column.setSemitone (7);
    rightClick ({ 5, 10 });
    EXPECT_FALSE (column.isOn());
    EXPECT_EQ (column.getSemitone(), 7);
    rightClick ({ 38, 104 });
    EXPECT_TRUE (column.isOn());

    rightClick ({ 5, 105 }); // the middle line belongs to the lower half
    EXPECT_TRUE (column.isOn());
    EXPECT_EQ (column.getSemitone(), 0);

    // A step that is off keeps its settings and still resets its semitone with the right button.
    column.setSemitone (-4);
    rightClick ({ 5, 10 });
    guitest::drag (column, { 20, 150 }, { { 20, 50 } });
    EXPECT_EQ (column.getSemitone(), -4);
    rightClick ({ 5, 190 });
    EXPECT_EQ (column.getSemitone(), 0);
}

TEST_F (Column, EveryGestureIsBroadcast)
{
    ChangeCounter counter;
    column.addChangeListener (&counter);
    guitest::click (column, { 5, 10 });
    runMessageLoop (20);
    EXPECT_GE (counter.count, 1);
    const int afterClick = counter.count;
    rightClick ({ 5, 10 });
    runMessageLoop (20);
    EXPECT_GT (counter.count, afterClick);
    column.removeChangeListener (&counter);
}

TEST_F (Column, TheOctaveCellIsDrawnInTheRowAPressPicks)
{
    // Green cell in the row of octave -1 (rows 63..83), none in the row of +2.
    column.setOctave (-1);
    const auto image = paintToImage (column);
    const auto inCell = image.getPixelAt (15, 73);
    const auto aboveIt = image.getPixelAt (15, 10);
    EXPECT_GT (inCell.getGreen(), inCell.getRed() + 20);
    EXPECT_LT (std::abs ((int) aboveIt.getGreen() - (int) aboveIt.getRed()), 5);
}

//==============================================================================
TEST (VelocityLane, ADragSetsTheStepUnderTheMouse)
{
    VelocityEditor lane;
    lane.setBounds (0, 0, 320, 100);
    ASSERT_EQ (lane.getCount(), 16); // 20 pixels a step

    struct Case { float x, y; juce::ModifierKeys mods; int step; float value; };
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto leftAndRight = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier);
    const Case cases[] = {
        { 25, 25, left, 1, 0.75f },   { 0, 0, left, 0, 1.0f },    { 319, 90, left, 15, 0.1f },
        { 45, -30, left, 2, 1.0f },   { 65, 130, left, 3, 0.0f }, { 85, 10, rightButton, 4, 0.0f },
        { 105, 10, leftAndRight, 5, 0.0f },
    };
    for (const auto& c : cases)
    {
        lane.setValue (c.step, 0.5f);
        lane.mouseDrag (guitest::mouseEvent (lane, { c.x, c.y }, { 160, 50 }, true, c.mods));
        EXPECT_FLOAT_EQ (lane.getValue (c.step), c.value) << c.x << "," << c.y;
    }

    // Past the right edge the last visible bar changes, never a hidden step.
    lane.setValue (15, 0.5f);
    lane.mouseDrag (guitest::mouseEvent (lane, { 900, 50 }, { 160, 50 }, true));
    EXPECT_FLOAT_EQ (lane.getValue (15), 0.5f);
    for (int s = 16; s < VelocityEditor::kNumSteps; ++s)
        ASSERT_FLOAT_EQ (lane.getValue (s), 1.0f) << s;

    // Its count follows the pattern length within 0..32.
    lane.setCount (40);
    EXPECT_EQ (lane.getCount(), 32);
    lane.setCount (-1);
    EXPECT_EQ (lane.getCount(), 0);
}

//==============================================================================
TEST (PatternArpLayout, ColumnsFollowTheLengthAndTheLaneLiesUnderThem)
{
    PatternArp pattern;
    pattern.setBounds (0, 0, 636, 210);

    struct Case { int length, step; juce::Rectangle<int> bounds; };
    const Case cases[] = {
        { 16, 0, { 0, 0, 39, 210 } }, { 16, 15, { 596, 0, 39, 210 } }, { 16, 16, { 636, 0, 39, 210 } },
        { 32, 31, { 616, 0, 19, 210 } }, { 5, 4, { 508, 0, 127, 210 } }, { 5, 63, { 8013, 0, 127, 210 } },
    };
    for (const auto& c : cases)
    {
        pattern.setLength (c.length);
        EXPECT_EQ (pattern.getColumn (c.step).getBounds(), c.bounds) << c.length << " " << c.step;
    }
    EXPECT_EQ (pattern.getLane().getBounds(), juce::Rectangle<int> (0, 135, 636, 75));

    // A press on the lane's area reaches the lane, not the column under it.
    pattern.setLength (16);
    pattern.setVisible (true);
    EXPECT_EQ (pattern.getComponentAt (20, 150), &pattern.getLane());
    EXPECT_EQ (pattern.getComponentAt (20, 120), &pattern.getColumn (0));
}

TEST (PatternArpHighlight, TheStepFollowsThePositionAndThePatternLength)
{
    PatternArp pattern;
    pattern.setLength (8);

    struct Case { juce::int64 position, patternLength; int step; };
    const Case cases[] = {
        { 0, 8000, -1 },     { -5, 8000, -1 },   { 1, 8000, 0 },    { 999, 8000, 0 },  { 1000, 8000, 1 },
        { 7999, 8000, 7 },   { 500000, 8000, 64 }, { 100, 7, -1 }, // a step shorter than one unit: nothing
        { 100, 0, -1 },
    };
    for (const auto& c : cases)
    {
        pattern.setPlayback (c.position, c.patternLength);
        EXPECT_EQ (pattern.highlightedStep(), c.step) << c.position << " / " << c.patternLength;
    }

    // The timer marks exactly that column.
    pattern.setPlayback (3500, 8000);
    EXPECT_TRUE (guitest::runUntil ([&] { return pattern.getColumn (3).isCurrent(); }));
    for (int s = 0; s < PatternArp::kNumSteps; ++s)
        ASSERT_EQ (pattern.getColumn (s).isCurrent(), s == 3) << s;
}

TEST (PatternArpNotes, TheListHoldsEveryColumnWithItsGate)
{
    PatternArp pattern;
    auto& c = pattern.getColumn (5);
    c.setOctave (-1);
    c.setSemitone (7);
    c.setLengthSetting (2.5f);
    c.setOn (false);
    pattern.setVelocity (5, 0.25f);
    pattern.getColumn (63).setLengthSetting (4.0f);

    const auto notes = pattern.getNotes();
    ASSERT_EQ (notes.size(), 64);
    const auto& five = *notes[5].getArray();
    ASSERT_EQ (five.size(), 5);
    EXPECT_EQ ((int) five[0], -1);
    EXPECT_EQ ((int) five[1], 7);
    EXPECT_DOUBLE_EQ ((double) five[2], 0.25);
    EXPECT_DOUBLE_EQ ((double) five[3], 0.625);
    EXPECT_FALSE ((bool) five[4]);

    const auto& first = *notes[0].getArray();
    EXPECT_DOUBLE_EQ ((double) first[2], 1.0);
    EXPECT_DOUBLE_EQ ((double) first[3], 1.0); // length 1, the longest gate
    EXPECT_TRUE ((bool) first[4]);
    EXPECT_DOUBLE_EQ ((double) (*notes[63].getArray())[3], 0.25);
}

TEST (PatternArpNotes, LaneEditsReachTheColumnsAndEveryEditIsPassedOn)
{
    PatternArp pattern;
    pattern.setBounds (0, 0, 640, 210); // 40-pixel steps
    ChangeCounter owner;
    pattern.addChangeListener (&owner);

    auto& lane = pattern.getLane();
    lane.mouseDrag (guitest::mouseEvent (lane, { 100, 15 }, { 100, 15 }, true));
    EXPECT_TRUE (guitest::runUntil ([&] { return std::abs (pattern.getColumn (2).getVelocity() - 0.8f) < 1e-6f; }));
    EXPECT_GE (owner.count, 1);

    const int before = owner.count;
    guitest::click (pattern.getColumn (4), { 10, 10 });
    EXPECT_TRUE (guitest::runUntil ([&] { return owner.count > before; }));
    EXPECT_EQ (pattern.getColumn (4).getOctave(), 2);
    pattern.removeChangeListener (&owner);
}
