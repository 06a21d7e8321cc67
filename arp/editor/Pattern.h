#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/ControlSupport.h"

// One step column of the arpeggiator's pattern editor.
//
// The upper half is the step's bar: its width shows the step length (lengthSetting 1, the longest
// gate, fills the column; 4 is a quarter of it) and its five rows the octave (+2 at the top, -2 at
// the bottom). Below it a box shows the semitone offset.
// - Left button: a click on the box below the bar (no drag) switches the step on or off; an off
//   step's box shows "+". On a step that is on, a press in the upper half picks the octave row
//   and, dragged sideways, sets the length; dragging the box up or down changes the semitone by
//   one per 10 pixels. A press in the upper half of an off step switches it on there.
// - Right button: in the upper half toggles the step on or off; anywhere else resets the semitone.
// Every press, drag and release broadcasts a change. The column repaints itself from a 33 ms
// timer, and only when what it shows has changed.
class Pattern : public juce::Component, public juce::ChangeBroadcaster, private juce::Timer
{
public:
    static constexpr int kTimerMs = 33;
    static constexpr int kMinOctave = -2, kMaxOctave = 2;
    static constexpr int kMinSemitone = -12, kMaxSemitone = 12;
    static constexpr float kMinLength = 1.0f, kMaxLength = 4.0f; // lengthSetting: 1 is the longest gate
    static constexpr int kPixelsPerSemitone = 10;
    static constexpr int kSemitoneBoxGap = 6, kSemitoneBoxHeight = 18;

    Pattern();
    ~Pattern() override;

    // The step. Setters limit their value to its range; none of them broadcasts.
    int getOctave() const noexcept { return octave; }
    void setOctave (int newOctave);
    int getSemitone() const noexcept { return semitone; }
    void setSemitone (int newSemitone);
    float getVelocity() const noexcept { return velocity; }
    void setVelocity (float newVelocity);
    float getLengthSetting() const noexcept { return lengthSetting; }
    void setLengthSetting (float newLength);
    bool isOn() const noexcept { return on; }
    void setOn (bool shouldBeOn);

    // The play position lies in this step (drawn highlighted).
    bool isCurrent() const noexcept { return current; }
    void setCurrent (bool isCurrentStep);

    // Height of one octave row: a tenth of the column (at least 1 pixel).
    int rowHeight() const noexcept { return juce::jmax (1, getHeight() / 10); }

    void paint (juce::Graphics&) override;
    // Where the box below the bar lies.
    juce::Rectangle<float> boxBounds() const noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    void timerCallback() override;

    bool inUpperHalf (juce::Point<int> p) const noexcept;
    int octaveAt (int y) const noexcept;
    juce::Rectangle<float> barBounds() const noexcept;
    juce::Rectangle<float> octaveCellBounds() const noexcept;
    void setHover (bool overCell);

    int octave = 0;
    int semitone = 0;
    float velocity = 1.0f;
    float lengthSetting = kMinLength;
    bool on = true;
    bool current = false;

    // Mouse state of the gesture in progress.
    int semitoneAtMouseDown = 0;
    float lengthDragOffset = 0.0f;
    bool topHalfDrag = false;
    bool leftButtonGesture = false;
    bool boxPress = false; // a left press on the box: a click there switches the step
    bool hoverOnCell = false;

    // What was painted last, so that the timer repaints only after a change.
    struct Shown
    {
        int octave, semitone;
        float lengthSetting;
        bool on, current, hover;
        bool operator== (const Shown& o) const noexcept
        {
            return octave == o.octave && semitone == o.semitone && lengthSetting == o.lengthSetting && on == o.on
                   && current == o.current && hover == o.hover;
        }
    };
    Shown shownState() const noexcept { return { octave, semitone, lengthSetting, on, current, hoverOnCell }; }
    Shown painted {};
    bool paintedOnce = false;

    quenrith::controls::CachedFont font { 11.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pattern)
};
