/*
 * Holds the wave as two point arrays: the shown points, which the tools change, and a reference
 * copy. The reference is taken at setSamples, mouse up and file loads, and the vertical,
 * horizontal and blur tools compute each drag step from it, so steps never pile on one another.
 * Mouse events pick the highlighted segment, store the mouse position and route drags to
 * applyTool. Edits set flags instead of repainting; a 16 ms timer repaints when a flag is set, and
 * paint rebuilds the path when it is dirty. Changes reach the listener as action messages, and a
 * dropped WAV file, or XML naming one, is overlaid onto the points.
 */
#include "gui/waveeditor/SampleFormer.h"

#include "gui/waveeditor/WaveFiles.h"

#include <cmath>

namespace
{
// A write past the end of the points appends.
void writePoint (juce::Array<double>& points, int index, double value)
{
    // Any index at or past the end adds one value at the end, so each call grows the array by at
    // most one.
    if (index < points.size())
        points.setUnchecked (index, value);
    else
        points.add (value);
}

double limitUnit (double v) noexcept
{
    return juce::jlimit (-1.0, 1.0, v);
}
} // namespace

SampleFormer::SampleFormer()
{
    // Starts as 2048 zeros, a flat line, with a matching reference so the first drag has a source.
    points.insertMultiple (0, 0.0, kNumPoints);
    reference = points;
    setOpaque (false);
    // The timer runs for the canvas's whole life, and every repaint waits for its next tick.
    startTimer (kTimerMs);
}

SampleFormer::~SampleFormer()
{
    stopTimer();
}

void SampleFormer::setSamples (const juce::Array<double>& samples)
{
    points = samples;
    reference = samples;
    markDirty();
}

void SampleFormer::markDirty()
{
    dirty = true;
    repaintDue = true;
}

int SampleFormer::segmentAt (float x) const noexcept
{
    // Segment width in whole pixels. On a 515-pixel canvas s = 64, so x = 130 gives floor(130 /
    // 64) = 2, and x = 520 clamps from 8 to 7.
    const int s = getWidth() / kNumSegments;
    // A canvas narrower than 8 pixels has no segment width, so every x counts as segment 0.
    if (s <= 0)
        return 0;
    return juce::jlimit (0, kNumSegments - 1, (int) std::floor (x / (float) s));
}

int SampleFormer::displayY (double v) const noexcept
{
    const int m = juce::jmax (getHeight() - 10, 0);
    // With h = 210, m = 200: v = -1 draws at y = 5, 0 at 105 and 1 at 205, leaving a 5-pixel
    // margin top and bottom.
    return (int) std::floor (v * m / 2.0 + (double) (m / 2) + 5.0);
}

void SampleFormer::setSegment (int s)
{
    // Only a real change asks for a repaint, so moving the mouse within one segment costs nothing.
    if (s != segment)
    {
        segment = s;
        repaintDue = true;
    }
}

//==============================================================================
void SampleFormer::mouseMove (const juce::MouseEvent& e)
{
    mousePos = e.position;
    // Only the segment tools highlight the segment under the mouse; the blur tool instead needs a
    // repaint to move its brush circle.
    if (usesSegments())
        setSegment (segmentAt (e.position.x));
    if (tool == blurSamples)
        repaintDue = true;
}

void SampleFormer::mouseExit (const juce::MouseEvent&)
{
    // Leaving the canvas clears the highlight (segment -1).
    if (usesSegments())
        setSegment (-1);
    if (tool == blurSamples)
        repaintDue = true;
}

void SampleFormer::mouseDown (const juce::MouseEvent& e)
{
    mousePos = e.position;
    // Only a bare right button with no modifier keys asks for the menu, and only with a segment
    // tool; the listener shows it.
    if (e.mods.getRawFlags() == juce::ModifierKeys::rightButtonModifier && usesSegments())
    {
        setSegment (segmentAt (e.position.x));
        sendActionMessage ("SHOW_CLICK_MENU");
    }
    // The freehand tool draws from this point to each drag position.
    if (tool == drawWaveform)
        lastPoint = e.position;
}

void SampleFormer::mouseDrag (const juce::MouseEvent& e)
{
    mousePos = e.position;
    applyTool (e);
    markDirty();
}

void SampleFormer::mouseUp (const juce::MouseEvent&)
{
    // The finished drag becomes the new reference, so the next drag starts from what is shown;
    // ON_CHANGE goes out even when the click changed nothing.
    reference = points;
    sendActionMessage ("ON_CHANGE");
}

void SampleFormer::applyTool (const juce::MouseEvent& e)
{
    const int w = getWidth();
    const int h = getHeight();
    if (w <= 0 || h <= 0)
        return;

    // First point of the highlighted segment. It is negative when no segment is highlighted, which
    // is why the segment tools check first.
    const int first = segment * kSegmentPoints;
    switch (tool)
    {
        case verticalDrag:
        {
            if (segment < 0)
                return;
            // A quarter of the mouse's speed; dragging down raises the values.
            const double shift = e.getDistanceFromDragStartY() * 0.25 / (h * 0.5);
            // With h = 200, a 40-pixel drag adds 40 * 0.25 / 100 = 0.1 to every point of the
            // segment, each clamped to -1..1.
            for (int j = first; j < first + kSegmentPoints; ++j)
                writePoint (points, j, limitUnit (reference[j] + shift));
            return;
        }

        case drawWaveform:
            drawWaveformStep (e.position);
            return;

        case horizontalDrag:
        {
            if (segment < 0)
                return;
            // One pixel moves the content one point; sources left of 0 are mirrored.
            const int dx = e.getDistanceFromDragStartX();
            // Example: dx = -10 at point 3 reads reference point 7, and dx = 10 at point 2045
            // wraps to reference point 7.
            for (int j = first; j < first + kSegmentPoints; ++j)
                writePoint (points, j, limitUnit (reference[std::abs (j + dx) % kNumPoints]));
            return;
        }

        case blurSamples:
        {
            // A 64-point window starting at the mouse's point, pulled back so it never runs past
            // the end. For w = 512 at x = 500, floor(500 / 512 * 2048) = 2000 is clamped to 1984.
            const int k0 = juce::jlimit (0, kNumPoints - kBlurWidth,
                                         (int) std::floor (e.position.x / (float) w * (float) kNumPoints));
            double lo = 0.0, hi = 0.0;
            bool any = false;
            // The window's minimum and maximum come from the current points, so the centre level
            // follows the stroke so far.
            for (int k = k0; k < k0 + kBlurWidth && k < points.size(); ++k)
            {
                const double v = points.getUnchecked (k);
                lo = any ? juce::jmin (lo, v) : v;
                hi = any ? juce::jmax (hi, v) : v;
                any = true;
            }
            // Values far from the window's centre level shrink towards 0.
            const double c = std::abs ((lo + hi) / 2.0);
            for (int k = k0; k < k0 + kBlurWidth; ++k)
            {
                const double r = reference[k];
                // Example: for c = 0.2, a reference value of 0.8 becomes (1 - 0.6) * 0.8 = 0.32,
                // while 0.2 stays 0.2 because it already sits at that level.
                writePoint (points, k, limitUnit ((1.0 - std::abs (std::abs (r) - c)) * r));
            }
            return;
        }

        case drawLine:
            drawLineStep (e);
            return;

        case cutFlatten:
            if (segment < 0)
                return;
            // The whole highlighted segment is set to 0 on every drag step.
            for (int j = first; j < first + kSegmentPoints; ++j)
                writePoint (points, j, 0.0);
            return;

        default:
            return;
    }
}

void SampleFormer::drawWaveformStep (juce::Point<float> now)
{
    const juce::ScopedLock sl (lock);
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    // Clamped to the canvas, so dragging outside it still writes edge values.
    const juce::Point<float> pos (juce::jlimit (0.0f, w, now.x), juce::jlimit (0.0f, h, now.y));

    // Walk from the current position back to the previous one, one point's width per step.
    const juce::Line<float> line (pos, lastPoint);
    const float length = line.getLength();
    // Steps one point's width along the line, so a fast drag fills the points between the two
    // positions instead of leaving gaps.
    const float step = w / (float) kNumPoints;
    for (float d = 0.0f; d < length; d += step)
    {
        const auto p = line.getPointAlongLine (d);
        const int index = juce::jlimit (0, kNumPoints - 1, (int) std::floor (p.x / w * (float) kNumPoints));
        writePoint (points, index, limitUnit (2.0 * p.y / h - 1.0));
    }

    lastPoint = pos;
    // Reported on every drag step, not only at mouse up.
    sendActionMessage ("ON_CHANGE");
}

void SampleFormer::drawLineStep (const juce::MouseEvent& e)
{
    const double w = getWidth();
    const double h = getHeight();
    const auto down = e.mouseDownPosition;
    // Both ends become point indexes; for w = 512, a mouse-down at x = 100 gives 100 * 2048 / 512
    // = 400.
    const int j0 = juce::jlimit (0, kNumPoints - 1, (int) std::floor (down.x * kNumPoints / w));
    const int j1 = juce::jlimit (0, kNumPoints - 1, (int) std::floor (e.position.x * kNumPoints / w));
    if (j0 == j1)
        return;

    // From the mouse-down point's value towards the mouse's, one step per point; drawn over the
    // current points, so earlier lines of the same drag stay.
    double v = 2.0 * down.y / h - 1.0;
    // Per-point increment. From -0.5 to 0.5 over 100 points g = 0.01, and since the first point
    // written already gets v + g, the line reaches the mouse's value at the point just before j1.
    const double g = ((2.0 * e.position.y / h - 1.0) - v) / std::abs (j1 - j0);
    if (j0 < j1)
    {
        for (int j = j0; j < j1; ++j)
            writePoint (points, j, limitUnit (v += g));
    }
    else
    {
        // Dragging left walks down from j0, so in both directions the mouse-down end is written
        // first.
        for (int j = j0; j > j1; --j)
            writePoint (points, j, limitUnit (v += g));
    }
}

//==============================================================================
void SampleFormer::rebuildPath()
{
    path.clear();
    const int w = getWidth();
    const int count = points.size();
    for (int x = 0; x < w; x += 2)
    {
        // Every second pixel reads the point under it; with 2048 points on 512 pixels, x = 10
        // reads point 40.
        const auto index = (int) ((juce::int64) count * x / w);
        const auto y = (float) displayY (index < count ? points.getUnchecked (index) : 0.0);
        if (x == 0)
            path.startNewSubPath (0.0f, y);
        path.lineTo ((float) x, y);
    }
    dirty = false;
}

void SampleFormer::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // The same whole-pixel segment width as segmentAt, so the grid and the highlight line up with
    // hit testing.
    const int s = w / kNumSegments;

    g.setColour (juce::Colour (kGridColour));
    if (s > 0)
        for (int x = s; x < w; x += s)
            g.fillRect (x, 0, 1, h);
    g.fillRect (0, h / 2, w, 1);

    if (dirty)
        rebuildPath();
    g.setColour (juce::Colour (kLineColour));
    g.strokePath (path, juce::PathStrokeType (1.0f));

    if (segment >= 0)
    {
        g.setColour (juce::Colour (kGridColour));
        g.fillRect (s * segment, 0, s, h);
    }

    if (tool == blurSamples && isMouseOverOrDragging())
    {
        g.setColour (juce::Colour (kBrushColour));
        // The blur brush is drawn as a 30-pixel circle centred on the last mouse position.
        g.fillEllipse (juce::Rectangle<float> (30.0f, 30.0f).withCentre (mousePos));
    }
}

void SampleFormer::timerCallback()
{
    // Repaints at most once per tick, and only when something shown changed.
    if (repaintDue)
    {
        repaintDue = false;
        repaint();
    }
}

//==============================================================================
bool SampleFormer::loadWavFile (const juce::File& file)
{
    using namespace quenrith::wavefiles;
    const auto values = readFirstFrames (file, AudioKind::wav);
    // With no value read, the points stay as they were and only the callback hears of it.
    if (! values.has_value())
    {
        if (onUnreadableFile != nullptr)
            onUnreadableFile (file.getFullPathName());
        return false;
    }

    overlay (points, *values);
    // The loaded wave also becomes the drag reference, so the next drag starts from it.
    reference = points;
    markDirty();
    sendActionMessage ("ON_CHANGE");
    return true;
}

bool SampleFormer::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Only one absolute path ending in .wav (in any case) is accepted; any other drop is refused
    // before it lands.
    return files.size() == 1 && juce::File::isAbsolutePath (files[0])
           && juce::File (files[0]).getFileExtension().equalsIgnoreCase (".wav");
}

void SampleFormer::filesDropped (const juce::StringArray& files, int, int)
{
    if (isInterestedInFileDrag (files))
        loadWavFile (juce::File (files[0]));
}

juce::String SampleFormer::pathFromXml (const juce::String& text)
{
    const auto document = juce::parseXML (text);
    if (document == nullptr)
        return {};

    for (auto* region : document->getChildIterator())
    {
        // Tags other than region are skipped until the first region; that region alone decides the
        // result.
        if (! region->getTagName().equalsIgnoreCase ("region"))
            continue;
        for (auto* name : region->getChildIterator())
            if (name->getTagName().equalsIgnoreCase ("filename"))
                return name->getAllSubText();
        return {}; // only the first region counts
    }
    return {};
}

void SampleFormer::textDropped (const juce::String& text, int, int)
{
    const auto named = pathFromXml (text);
    if (named.isEmpty())
        return;

    // A named file is read whatever its extension; a relative path names no file.
    if (! juce::File::isAbsolutePath (named))
    {
        if (onUnreadableFile != nullptr)
            onUnreadableFile (named);
        return;
    }
    // loadWavFile reads it as WAV whatever its extension and reports the path if that fails.
    loadWavFile (juce::File (named));
}
