/*
 * Checks the overlay views: how the wait screen steps through a vertical spinner strip and runs
 * only while visible, how the progress area shows its bar and clamps the value, and how the about
 * screen fits its image and hides on a click.
 */
#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"
#include "gui/views/AboutScreen.h"
#include "gui/views/ProgressArea.h"
#include "gui/views/WaitScreen.h"

namespace
{
// Frame k of the strip is filled with red level 8 k.
juce::Image makeSpinnerStrip (int frames)
{
    // Frames are stacked top to bottom, one frame wide, and start transparent.
    juce::Image strip (juce::Image::ARGB, WaitScreen::kFrameSize, WaitScreen::kFrameSize * frames, true);
    juce::Graphics g (strip);
    for (int k = 0; k < frames; ++k)
    {
        // A red level of 8 k lets the painted centre pixel tell which frame is shown. Frame 29
        // gives 232, which still fits in a byte.
        g.setColour (juce::Colour ((juce::uint8) (8 * k), 0, 200));
        g.fillRect (0, k * WaitScreen::kFrameSize, WaitScreen::kFrameSize, WaitScreen::kFrameSize);
    }
    return strip;
}
} // namespace

TEST (WaitScreen, SpinnerLoopsFramesZeroToTwentyNine)
{
    WaitScreen screen;
    screen.setSize (907, 568);
    screen.setSpinner (makeSpinnerStrip (30));
    const auto centre = screen.getSpinnerBounds().getCentre();
    // Centred 128-pixel square: (907 - 128) / 2 = 389.5 truncates to 389, and (568 - 128) / 2 =
    // 220.
    EXPECT_EQ (screen.getSpinnerBounds(), juce::Rectangle<int> (389, 220, 128, 128));

    // Going up to tick 31 covers the wrap: tick 30 expects frame 0 and tick 31 expects frame 1.
    for (int tick = 0; tick <= 31; ++tick)
    {
        const int expected = tick % 30;
        ASSERT_EQ (screen.getFrame(), expected) << "tick " << tick;
        const auto image = guitest::paint (screen);
        ASSERT_EQ (image.getPixelAt (centre.x, centre.y).getRed(), 8 * expected) << "tick " << tick;
        screen.advanceFrame();
    }

    // The darkened surround: black at alpha 0x7F over white.
    const auto image = guitest::paint (screen, juce::Colours::white);
    // Black at alpha 0x7F over white leaves 255 × (1 - 127/255) = 128, which is 0x80.
    EXPECT_NEAR (image.getPixelAt (10, 10).getRed(), 0x80, 2);
}

TEST (WaitScreen, TurnsOnlyWhileVisible)
{
    WaitScreen screen;
    screen.setSize (907, 568);
    EXPECT_FALSE (screen.isVisible());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (120);
    EXPECT_EQ (screen.getFrame(), 0);

    screen.setVisible (true);
    EXPECT_TRUE (guitest::runUntil ([&] { return screen.getFrame() >= 2; }));
    screen.setVisible (false);
    // The frame is read right after hiding, so any advance during the following loop would show
    // the timer still running.
    const int stopped = screen.getFrame();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (120);
    EXPECT_EQ (screen.getFrame(), stopped);
}

TEST (ProgressArea, BarFollowsTheProgressOnlyWhileShown)
{
    // Records the last progress value drawn; it stays -1 until the bar is painted.
    struct RecordingLook : juce::LookAndFeel_V4
    {
        double drawn = -1.0;
        void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int, int, double progress, const juce::String&) override
        {
            drawn = progress;
        }
    } look;

    ProgressArea area;
    area.setSize (907, 568);
    area.getBar().setLookAndFeel (&look);
    EXPECT_FALSE (area.getBar().isVisible());

    area.setVisible (true);
    EXPECT_TRUE (area.getBar().isVisible());
    EXPECT_EQ (area.getBar().getBounds(), area.getBarBounds());
    area.setProgress (0.05);
    // The bar picks up the new value on a later tick, so painting repeats until the recorded value
    // matches.
    EXPECT_TRUE (guitest::runUntil ([&] {
        guitest::paint (area);
        return look.drawn == 0.05;
    }));

    // 7.0 is outside 0 to 1, so the stored progress becomes 1.0.
    area.setProgress (7.0); // clamped
    EXPECT_EQ (area.getProgress(), 1.0);
    area.setVisible (false);
    EXPECT_FALSE (area.getBar().isVisible());
    area.getBar().setLookAndFeel (nullptr);
}

TEST (AboutScreen, ImageIsCentredScaledToFitAndAClickHidesIt)
{
    AboutScreen about;
    about.setSize (907, 568);
    juce::Image image (juce::Image::ARGB, 907, 591, true);
    image.clear (image.getBounds(), juce::Colours::orange);
    about.setImage (image);
    about.setVisible (true);

    // 907 x 591 scaled by 568 / 591 is 871.7 wide, so a band of about 17 pixels stays dark at
    // each side (black at alpha 0xA3 over white).
    const auto painted = guitest::paint (about, juce::Colours::white);
    // 568 / 591 ≈ 0.961 scales the width to about 871.7, leaving about 17.6 pixels dark at each
    // side. So x = 5 and x = 901 lie in the bands, with red 255 - 163 = 92.
    EXPECT_NEAR (painted.getPixelAt (5, 284).getRed(), 0xFF - 0xA3, 2);
    EXPECT_NEAR (painted.getPixelAt (901, 284).getRed(), 0xFF - 0xA3, 2);
    EXPECT_EQ (painted.getPixelAt (453, 284), juce::Colours::orange);
    // The height is scaled to fill all 568 rows, so the image reaches the top edge there.
    EXPECT_EQ (painted.getPixelAt (30, 2), juce::Colours::orange);

    // A click anywhere on the screen hides it.
    guitest::click (about, { 100.0f, 100.0f });
    EXPECT_FALSE (about.isVisible());
}
