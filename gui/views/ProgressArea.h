#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/look/CustomLook.h"

// Darkened overlay with a progress bar, shown over the whole editor while a preset loads. The bar
// is drawn by the area's own CustomLook.
class ProgressArea : public juce::Component
{
public:
    static constexpr int kBarWidth = 360;
    static constexpr int kBarHeight = 60;

    ProgressArea();
    ~ProgressArea() override;

    // 0..1; the bar follows on its own timer.
    void setProgress (double value);
    double getProgress() const noexcept { return progress; }

    juce::ProgressBar& getBar() noexcept { return bar; }
    juce::Rectangle<int> getBarBounds() const noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

private:
    double progress = 0.0;
    quenrith::CustomLook look; // declared before the bar, so it outlives it
    juce::ProgressBar bar { progress };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressArea)
};
