#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The wave editor's drawing canvas: one wave of (normally) 2048 points in -1..1, changed by six
// mouse tools, a dropped WAV file or a dropped XML text that names one. Every change is reported
// to the listener (the wave editor) as the action message "ON_CHANGE"; a right click with tool 0,
// 2 or 5 asks for the sub-waveform menu with "SHOW_CLICK_MENU".
//
// Coordinates, with the canvas w x h pixels: an eighth of the wave (256 points, a "segment") is
// s = w / 8 pixels wide; the tools read the value under a mouse y as 2y / h - 1 (-1 at the top);
// the display draws a value v at y = v * m / 2 + m / 2 + 5 with m = h - 10, so positive values lie
// below the centre line.
class SampleFormer : public juce::Component,
                     private juce::Timer,
                     public juce::ActionBroadcaster,
                     public juce::FileDragAndDropTarget,
                     public juce::TextDragAndDropTarget
{
public:
    enum Tool : int
    {
        verticalDrag = 0,
        drawWaveform = 1,
        horizontalDrag = 2,
        blurSamples = 3,
        drawLine = 4,
        cutFlatten = 5
    };

    static constexpr int kNumPoints = 2048;
    static constexpr int kSegmentPoints = 256;
    static constexpr int kNumSegments = 8;
    static constexpr int kBlurWidth = 64;
    static constexpr int kTimerMs = 16;
    static constexpr juce::uint32 kLineColour = 0xFF46AFFF;
    static constexpr juce::uint32 kBrushColour = 0x4C46AFFF;
    static constexpr juce::uint32 kGridColour = 0x0CFFFFFF;

    SampleFormer();
    ~SampleFormer() override;

    // The shown points and the drag tools' reference both become a copy of `samples`.
    void setSamples (const juce::Array<double>& samples);

    const juce::Array<double>& getPoints() const noexcept { return points; }
    const juce::Array<double>& getReference() const noexcept { return reference; }
    // Direct writes (the wave editor's sub-waveforms); mark the path for rebuilding afterwards.
    juce::Array<double>& editPoints() noexcept { return points; }
    void markDirty();

    void setTool (int newTool) noexcept { tool = newTool; }
    int getTool() const noexcept { return tool; }
    int getSegment() const noexcept { return segment; }

    // The segment under x, 0..7.
    int segmentAt (float x) const noexcept;
    // Where the display draws value v.
    int displayY (double v) const noexcept;

    // A dropped or named file that is not a readable WAV file changes nothing; this is told
    // its path (the wave editor says so in a message box).
    std::function<void (const juce::String& path)> onUnreadableFile;

    // Reads the first channel of a WAV file's first 2048 frames into the points (frames past the
    // end of the file read 0), then reports the change. False, and nothing changed, when the file
    // is not a readable WAV file.
    bool loadWavFile (const juce::File& file);

    void paint (juce::Graphics&) override;
    void resized() override { markDirty(); }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInTextDrag (const juce::String&) override { return true; }
    void textDropped (const juce::String& text, int x, int y) override;

    // The file path an XML text names: the text of the first "filename" child of the first
    // "region" child of its document element (tags in any case); empty when there is none.
    static juce::String pathFromXml (const juce::String& text);

private:
    juce::Array<double> points, reference;
    int segment = -1;
    int tool = verticalDrag;
    bool dirty = true;
    bool repaintDue = true;
    juce::Path path;
    juce::Point<float> lastPoint, mousePos;
    juce::CriticalSection lock;

    bool usesSegments() const noexcept { return tool == verticalDrag || tool == horizontalDrag || tool == cutFlatten; }
    void setSegment (int s);
    void applyTool (const juce::MouseEvent&);
    void drawWaveformStep (juce::Point<float> now);
    void drawLineStep (const juce::MouseEvent&);
    void rebuildPath();
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleFormer)
};
