#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// One cycle of an LFO's wave, 2048 samples in -1..+1; positive samples are drawn lower.
class LFOView : public juce::Component
{
public:
    static constexpr int kNumSamples = 2048;
    static constexpr juce::uint32 kLineColour = 0xFF46AFFF;

    LFOView();

    // Copies the first 2048 values (missing ones count as 0); repaints when they differ.
    void setSamples (const juce::Array<double>& values);
    void setSamples (const double* values, int count);

    const std::array<double, kNumSamples>& getSamples() const noexcept { return samples; }

    // Vertical pixel of the line at column x (what paint draws there).
    int lineYAt (int x) const noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::array<double, kNumSamples> samples {};
    juce::Path line;
    bool lineValid = false;

    void rebuildLine();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOView)
};
