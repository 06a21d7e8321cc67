#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A scroll bar whose thumb also sets a zoom: `start` (0..1) places the thumb along the bar and
// `size` (0..1) sets its length, size x 60 + 40 pixels. Dragging the thumb's body scrolls,
// dragging its end edge changes the size, dragging its start edge moves the start with the end
// kept in place. Each change is broadcast.
class ZoomBar : public juce::Component, public juce::ChangeBroadcaster
{
public:
    enum class Orientation
    {
        horizontal,
        vertical
    };

    static constexpr float kMinThumb = 40.0f, kThumbRange = 60.0f;

    explicit ZoomBar (Orientation orientation = Orientation::horizontal);
    ~ZoomBar() override;

    Orientation getOrientation() const noexcept { return orientation; }

    float getStart() const noexcept { return start; }
    float getSize() const noexcept { return size; }
    // Both limited to 0..1; no broadcast.
    void setStart (float newStart);
    void setSize (float newSize);

    // Along the bar: its length in pixels, the thumb's length and where it begins.
    float barLength() const noexcept;
    float thumbLength() const noexcept { return size * kThumbRange + kMinThumb; }
    float thumbStart() const noexcept;

    // Which part of the thumb a point along the bar lies on.
    enum class Part
    {
        none,
        startEdge,
        endEdge,
        body
    };
    Part partAt (float along) const noexcept;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;

private:
    float alongOf (juce::Point<float> p) const noexcept { return orientation == Orientation::horizontal ? p.x : p.y; }
    float edgeGrip() const noexcept { return orientation == Orientation::horizontal ? 10.0f : 5.0f; }
    juce::MouseCursor resizeCursor() const;
    void changed();

    Orientation orientation;
    float start = 0.0f, size = 0.0f;

    // The gesture in progress.
    Part dragging = Part::none;
    float startAtMouseDown = 0.0f, sizeAtMouseDown = 0.0f;
    float thumbStartAtMouseDown = 0.0f, thumbLengthAtMouseDown = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoomBar)
};
