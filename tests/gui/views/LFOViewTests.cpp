#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"
#include "gui/views/LFOView.h"

namespace
{
bool isLine (juce::Colour c)
{
    return c.getBlue() > 0x80 && c.getRed() < 0x80; // blue line (antialiased) over black
}

// Rows of column x that carry the line.
std::vector<int> lineRows (const juce::Image& image, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        if (isLine (image.getPixelAt (x, y)))
            rows.push_back (y);
    return rows;
}
} // namespace

TEST (LFOView, FewerThan2048SamplesArePaddedWithZeros)
{
    LFOView view;
    view.setSize (98, 52);
    juce::Array<double> full;
    for (int i = 0; i < LFOView::kNumSamples + 10; ++i)
        full.add (1.0);
    view.setSamples (full);

    view.setSamples (juce::Array<double> { -1.0, 0.5, 1.0 });
    const auto& s = view.getSamples();
    EXPECT_EQ (s[0], -1.0);
    EXPECT_EQ (s[1], 0.5);
    EXPECT_EQ (s[2], 1.0);
    for (size_t i = 3; i < s.size(); ++i)
        ASSERT_EQ (s[i], 0.0) << "index " << i;

    // Padding draws the rest of the cycle on the centre line, y = 5 + 42 / 2 = 26.
    const auto image = guitest::paint (view);
    EXPECT_EQ (lineRows (image, 50), std::vector<int> { 26 });
}

TEST (LFOView, PositiveSamplesAreDrawnLowerAndAnEmptyWaveIsFlat)
{
    LFOView view;
    view.setSize (98, 52);

    view.setSamples (juce::Array<double>());
    EXPECT_EQ (lineRows (guitest::paint (view), 40), std::vector<int> { 26 });

    // First half +1, second half -1: y 47 (H - 5) on the left, y 5 on the right.
    juce::Array<double> square;
    for (int i = 0; i < LFOView::kNumSamples; ++i)
        square.add (i < LFOView::kNumSamples / 2 ? 1.0 : -1.0);
    view.setSamples (square);
    const auto image = guitest::paint (view);
    EXPECT_EQ (view.lineYAt (20), 47);
    EXPECT_EQ (view.lineYAt (80), 5);
    EXPECT_EQ (lineRows (image, 20), std::vector<int> { 47 });
    EXPECT_EQ (lineRows (image, 80), std::vector<int> { 5 });
}
