#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One output meter: the lit cell of the meter sheet grows upwards with the level (-100 dB at the
// bottom, +6 dB at the top) and a thin line marks the slow level. Repaints only when the lit
// rows or the line move.
class VUMeter : public juce::Component
{
public:
    static constexpr float kFloorDb = -100.0f;
    static constexpr float kRangeDb = 106.0f;

    VUMeter();

    // Two equal cells stacked vertically: off on top, lit below. A null image draws nothing.
    void setImage (const juce::Image& meterSheet);

    // Both levels in dB.
    void setLevels (float levelDb, float slowLevelDb);
    // The editor's smoothing of a new output level: level = 0.8 new + 0.2 previous, then
    // slow = 0.07 level + 0.93 previous slow.
    void pushLevel (float newDb);

    float getLevel() const noexcept { return level; }
    float getSlowLevel() const noexcept { return slowLevel; }

    // First lit row (the height when nothing is lit) and the row of the slow-level line.
    int getLitTop() const noexcept;
    int getSlowLineY() const noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Image sheet;
    float level = kFloorDb, slowLevel = kFloorDb;
    int paintedLitTop = -1, paintedSlowY = -1;

    void repaintIfMoved();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VUMeter)
};
