#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Darkened overlay with a turning spinner, shown while a data directory is imported. The spinner
// strip is a column of 128 x 128 frames; frames 0 to 29 are shown in a loop, one per 33 ms
// tick while the screen is visible.
class WaitScreen : public juce::Component, private juce::Timer
{
public:
    static constexpr int kFrameSize = 128;
    static constexpr int kNumFrames = 30;
    static constexpr int kTickMs = 33;

    WaitScreen();
    ~WaitScreen() override;

    void setSpinner (const juce::Image& strip);

    int getFrame() const noexcept { return frame; }
    // The next frame (what each tick does): 0..29, then 0 again.
    void advanceFrame();
    // Where the spinner is drawn: 128 x 128, centred.
    juce::Rectangle<int> getSpinnerBounds() const noexcept;

    void paint (juce::Graphics&) override;
    void visibilityChanged() override;

private:
    juce::Image spinner;
    int frame = 0;

    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaitScreen)
};
