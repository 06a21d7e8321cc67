/*
 * Draws a half-transparent black cover with one spinner frame centred on it. A timer that runs
 * only while the screen is visible advances the frame and repaints just the spinner's square.
 */
#include "gui/views/WaitScreen.h"

WaitScreen::WaitScreen()
{
    setOpaque (false);
    setVisible (false);
}

WaitScreen::~WaitScreen()
{
    stopTimer();
}

void WaitScreen::setSpinner (const juce::Image& strip)
{
    spinner = strip;
    repaint (getSpinnerBounds());
}

void WaitScreen::advanceFrame()
{
    // Wraps after the last frame, so the counter stays in 0..29 however long the screen shows.
    frame = (frame + 1) % kNumFrames;
    repaint (getSpinnerBounds());
}

juce::Rectangle<int> WaitScreen::getSpinnerBounds() const noexcept
{
    return getLocalBounds().withSizeKeepingCentre (kFrameSize, kFrameSize);
}

void WaitScreen::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x7F));

    // A strip with fewer frames than the loop repeats the frames it has.
    const int framesInStrip = spinner.isValid() ? spinner.getHeight() / kFrameSize : 0;
    if (framesInStrip > 0)
    {
        const auto dest = getSpinnerBounds();
        // Example: a 1280-pixel-high strip holds 10 frames, so frame 17 draws strip frame 7,
        // starting at row 896.
        const int source = (frame % framesInStrip) * kFrameSize;
        g.drawImage (spinner, dest.getX(), dest.getY(), kFrameSize, kFrameSize,
                     0, source, juce::jmin (kFrameSize, spinner.getWidth()), kFrameSize);
    }
}

// The spinner turns only while the screen shows.
void WaitScreen::visibilityChanged()
{
    if (isVisible())
        startTimer (kTickMs);
    else
        stopTimer();
}

void WaitScreen::timerCallback()
{
    advanceFrame();
}
