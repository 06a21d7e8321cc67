#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"
#include "gui/views/VUMeter.h"

namespace
{
const juce::Colour offColour (0xFF400000), onColour (0xFF00C000);

// A 24 x 244 sheet: red (off) cell above a green (lit) cell.
juce::Image makeSheet()
{
    juce::Image sheet (juce::Image::ARGB, 24, 244, true);
    juce::Graphics g (sheet);
    g.setColour (offColour);
    g.fillRect (0, 0, 24, 122);
    g.setColour (onColour);
    g.fillRect (0, 122, 24, 122);
    return sheet;
}

// Lit rows of column 2 (left of the slow-level line).
int countLitRows (const juce::Image& image)
{
    int lit = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        lit += image.getPixelAt (2, y) == onColour ? 1 : 0;
    return lit;
}
} // namespace

TEST (VUMeter, LitCellGrowsFromNothingAtMinus100ToFullAtPlus6)
{
    VUMeter meter;
    meter.setSize (24, 122);
    meter.setImage (makeSheet());

    struct Case
    {
        float db;
        int litRows;
    };
    // y = 122 - (dB + 100) * 122 / 106; everything from row y down is lit.
    const Case cases[] { { -100.0f, 0 }, { -200.0f, 0 }, { -47.0f, 61 }, { 6.0f, 122 }, { 12.0f, 122 } };
    for (const auto& c : cases)
    {
        meter.setLevels (c.db, -100.0f);
        const auto image = guitest::paint (meter);
        EXPECT_EQ (countLitRows (image), c.litRows) << c.db << " dB";
        EXPECT_EQ (image.getPixelAt (2, 0), c.litRows < 122 ? offColour : onColour) << c.db << " dB";
        EXPECT_EQ (image.getPixelAt (2, 121), c.litRows > 0 ? onColour : offColour) << c.db << " dB";
    }
}

TEST (VUMeter, SlowLevelLineAndSmoothing)
{
    VUMeter meter;
    meter.setSize (24, 122);
    meter.setImage (makeSheet());

    // Slow line at (h - 7) - (slow + 100) * (h - 7) / 106: 0 dB -> row 115 - 108.49 = 6.5 -> 7.
    meter.setLevels (-100.0f, 0.0f);
    EXPECT_EQ (meter.getSlowLineY(), 7);
    const auto image = guitest::paint (meter);
    EXPECT_GT (image.getPixelAt (12, 7).getGreen(), offColour.getGreen()); // whitened
    EXPECT_EQ (image.getPixelAt (2, 7), offColour);                         // line starts at x 5

    // The editor's smoothing: level = 0.8 new + 0.2 previous; slow = 0.07 level + 0.93 slow.
    meter.setLevels (-100.0f, -100.0f);
    meter.pushLevel (0.0f);
    EXPECT_FLOAT_EQ (meter.getLevel(), -20.0f);
    EXPECT_FLOAT_EQ (meter.getSlowLevel(), -94.4f);
    meter.pushLevel (std::numeric_limits<float>::quiet_NaN()); // a NaN reading counts as silence
    EXPECT_FLOAT_EQ (meter.getLevel(), -84.0f);
}
