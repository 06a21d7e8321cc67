/*
 * Shows a clip as a piano roll and lets the user zoom, scroll, drop and drag MIDI files. setNotes
 * stores the events, turns each note-on into a span measured in quarter notes, moves the view's
 * lowest note and writes a temporary MIDI file for dragging out. The view is held in four fields
 * (firstBeat, visibleBeats, lowestNote, visibleNotes): showViewOnBars copies them onto the zoom
 * bars, and changeListenerCallback reads the bars back into them. A timer glides drawnLowest
 * toward lowestNote and repaints only when something differs from what paint last recorded.
 */
#include "arp/editor/ArpEditor.h"

#include "arp/ArpFiles.h"

#include <array>
#include <cmath>

namespace
{
const juce::Colour kGrid = juce::Colours::white.withAlpha ((juce::uint8) 0x7F);
const juce::Colour kLoopEnd = juce::Colours::red.withAlpha ((juce::uint8) 0xCC);
const juce::Colour kPlayColumn = juce::Colours::white.withAlpha ((juce::uint8) 0x19);
const juce::Colour kSharpRow = juce::Colours::black.withAlpha ((juce::uint8) 0x19);
const juce::Colour kNoteFill { 0x4C46AFFFu };
const juce::Colour kNoteOutline = juce::Colours::black.withAlpha ((juce::uint8) 0x7F);
const juce::Colour kNoteText = juce::Colours::white.withAlpha ((juce::uint8) 0x7F);
const juce::Colour kFrame = juce::Colours::white.withAlpha ((juce::uint8) 0x4C);
constexpr float kGridThickness = 0.1f;
constexpr double kSettled = 0.01; // the drawn lowest note snaps to its target this close
} // namespace

ArpEditor::ArpEditor()
{
    // canMoveFiles is false, so the receiving program copies the temporary file and does not take
    // it away.
    startExternalDrag = [this] (const juce::File& file) {
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this);
    };

    // Listening to both bars lets changeListenerCallback turn the user's bar drags into view
    // fields.
    for (auto* bar : { &horizontalBar, &verticalBar })
    {
        bar->addChangeListener (this);
        addAndMakeVisible (*bar);
    }
    showViewOnBars();
    startTimer (kTimerMs);
}

ArpEditor::~ArpEditor()
{
    // The timer and the bar listeners are detached first, so no callback reaches a half-destroyed
    // editor.
    stopTimer();
    horizontalBar.removeChangeListener (this);
    verticalBar.removeChangeListener (this);
}

juce::String ArpEditor::noteName (int n)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // A negative n gives an empty name, which paint's sharp-row test then treats as a natural row.
    if (n < 0)
        return {};
    return juce::String (names[n % 12]) + " " + juce::String (n / 12);
}

//==============================================================================
std::vector<ArpEditor::Span> ArpEditor::spansOf (const juce::Array<ArpNote>& list)
{
    // A note ends at the first event of its note, in list order, that is no note-on and lies
    // after its start.
    std::array<std::vector<int>, 128> endsByNote;
    // endsByNote keeps, for each note number, the indices of its ending events in list order. Each
    // note-on then scans only its own note's endings.
    for (int i = 0; i < list.size(); ++i)
    {
        const auto& e = list.getReference (i);
        if (! e.noteOn && juce::isPositiveAndBelow (e.note, 128))
            endsByNote[(size_t) e.note].push_back (i);
    }

    std::vector<Span> result;
    for (const auto& e : list)
    {
        // Non-positive resolutions are skipped because the tick-to-beat division below needs a
        // positive divisor.
        if (! e.noteOn || e.ticksPerQuarter <= 0 || ! juce::isPositiveAndBelow (e.note, 128))
            continue;

        // A note-on with no later ending keeps end 0, so its width is zero or negative and paint
        // skips it. An ending at the same tick as the start is passed over.
        int end = 0;
        for (int i : endsByNote[(size_t) e.note])
        {
            if (list.getReference (i).position > e.position)
            {
                end = list.getReference (i).position;
                break;
            }
        }

        // The end is divided by the note-on's own resolution. With tpq 480, a note-on at 480 and a
        // note-off at 960 give the span 1.0 to 2.0.
        const double tpq = (double) e.ticksPerQuarter;
        result.push_back ({ e.note, e.position / tpq, end / tpq });
    }
    return result;
}

void ArpEditor::setNotes (const juce::Array<ArpNote>& list)
{
    notes = list;
    spans = spansOf (notes);
    notesChanged = true;

    // The scan starts at 127, so an empty list ends up at the 115 limit. Non-note events count
    // here through their data byte.
    int lowest = 127;
    for (const auto& e : notes)
        lowest = juce::jmin (lowest, e.note);
    lowestNote = juce::jlimit (0.0, kMaxLowestNote, (double) lowest);
    // The view glides to a new clip only where someone watches it.
    if (! isShowing())
        drawnLowest = lowestNote;
    showViewOnBars();

    if (notes.isEmpty())
        return;

    // The same clip again (a refresh) keeps its file; a new one gets a file of its own, and earlier
    // files stay, since a program they were dropped into may still read them.
    if (midiFile.existsAsFile() && notes == notesInFile)
        return;

    // A default File from the writer leaves the previous file and its notes in place.
    if (const auto written = quenrith::writeClipToTempFile (notes); written != juce::File())
    {
        midiFile = written;
        notesInFile = notes;
    }
}

void ArpEditor::setPlayback (int step, int loopLengthInBeats)
{
    playStep = step;
    loopLength = loopLengthInBeats;
}

void ArpEditor::showViewOnBars()
{
    // Whole-range mappings: firstBeat 16 gives start 0.25, and visibleBeats 16 gives size (16 - 4)
    // / 28, about 0.43.
    horizontalBar.setStart ((float) (firstBeat / kMaxFirstBeat));
    horizontalBar.setSize ((float) ((visibleBeats - kMinVisible) / kVisibleRange));
    // The thumb at the top shows the highest notes.
    verticalBar.setStart ((float) (1.0 - lowestNote / kMaxLowestNote));
    verticalBar.setSize ((float) ((visibleNotes - kMinVisible) / kVisibleRange));
}

void ArpEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &horizontalBar)
    {
        // This is the inverse of showViewOnBars, with the first beat floored to a whole beat.
        // drawnLowest is left alone, so the timer glides to the new lowestNote.
        firstBeat = std::floor (horizontalBar.getStart() * kMaxFirstBeat);
        visibleBeats = horizontalBar.getSize() * kVisibleRange + kMinVisible;
    }
    else if (source == &verticalBar)
    {
        visibleNotes = verticalBar.getSize() * kVisibleRange + kMinVisible;
        lowestNote = (1.0 - verticalBar.getStart()) * kMaxLowestNote;
    }
}

//==============================================================================
juce::Rectangle<int> ArpEditor::getNoteArea() const noexcept
{
    // The area left of the vertical bar and above the horizontal one. It is clamped at zero for
    // components smaller than a bar.
    return { 0, 0, juce::jmax (0, getWidth() - kBarThickness), juce::jmax (0, getHeight() - kBarThickness) };
}

void ArpEditor::resized()
{
    const int w = getWidth(), h = getHeight();
    horizontalBar.setBounds (0, h - kBarThickness, w - kBarThickness, kBarThickness);
    verticalBar.setBounds (w - kBarThickness, 0, kBarThickness, h - kBarThickness);
}

void ArpEditor::mouseDown (const juce::MouseEvent&)
{
    // The file is captured at the press, so a setNotes during the drag does not change which file
    // leaves.
    dragFile = midiFile;
    dragStarted = false;
}

void ArpEditor::mouseDrag (const juce::MouseEvent& e)
{
    // There is one external drag per press, and only when the press began in the note area and the
    // file still exists.
    if (dragStarted || ! getNoteArea().contains (e.getMouseDownPosition()) || ! dragFile.existsAsFile())
        return;

    dragStarted = true;
    if (startExternalDrag)
        startExternalDrag (dragFile);
}

void ArpEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Only the control key on its own scrolls the beats. With shift or any other extra key held,
    // the wheel moves the notes. Unlike the bar, the wheel leaves firstBeat fractional, for
    // example 16 - 5 × 0.5 = 13.5.
    const auto keys = e.mods.getRawFlags() & juce::ModifierKeys::allKeyboardModifiers;
    if (keys == juce::ModifierKeys::ctrlModifier)
        firstBeat = juce::jlimit (0.0, kMaxFirstBeat, firstBeat - kWheelStep * wheel.deltaY);
    else
        lowestNote = juce::jlimit (0.0, kMaxLowestNote, lowestNote + kWheelStep * wheel.deltaY);

    showViewOnBars();
}

//==============================================================================
juce::String ArpEditor::dropMessage (const juce::File& file) const
{
    // A JSON array of three strings, written on one line.
    juce::Array<juce::var> elements { "idC:" + getComponentID(), "Type:ArpMidiLoad", "filename:" + file.getFullPathName() };
    return juce::JSON::toString (juce::var (elements), true);
}

bool ArpEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Exactly ".mid": other spellings are not taken.
    return ! files.isEmpty() && juce::File (files[0]).getFileExtension() == ".mid";
}

void ArpEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // A drop of several files sends nothing, even when the first one is a ".mid".
    if (files.size() == 1 && isInterestedInFileDrag (files))
        sendActionMessage (dropMessage (juce::File (files[0])));
}

//==============================================================================
void ArpEditor::timerCallback()
{
    // The view glides to a new lowest note: half the way every tick.
    if (drawnLowest != lowestNote)
    {
        // Gliding from 60 to 40 passes 50, 45, 42.5 and so on. After about 11 ticks the gap is
        // under kSettled and the value snaps.
        drawnLowest += (lowestNote - drawnLowest) * 0.5;
        if (std::abs (lowestNote - drawnLowest) < kSettled)
            drawnLowest = lowestNote;
    }

    // The painted fields start at -1, so the first tick always repaints.
    if (notesChanged || firstBeat != paintedFirstBeat || visibleBeats != paintedVisibleBeats
        || drawnLowest != paintedLowest || visibleNotes != paintedVisibleNotes || playStep != paintedStep
        || loopLength != paintedLoop)
        repaint();
}

void ArpEditor::paint (juce::Graphics& g)
{
    // The values are recorded before drawing, so the timer compares against exactly what this
    // paint shows.
    notesChanged = false;
    paintedFirstBeat = firstBeat;
    paintedVisibleBeats = visibleBeats;
    paintedLowest = drawnLowest;
    paintedVisibleNotes = visibleNotes;
    paintedStep = playStep;
    paintedLoop = loopLength;

    const auto area = getNoteArea().toFloat();
    if (! area.isEmpty())
    {
        const double pixelsPerBeat = area.getWidth() / visibleBeats;
        const double rowHeight = area.getHeight() / visibleNotes;
        // Row of note n from the top: the lowest note's row ends at the bottom of the area.
        auto rowY = [&] (int n) { return (float) ((drawnLowest + visibleNotes - 1.0 - n) * rowHeight); };
        auto beatX = [&] (double beat) { return (float) ((beat - firstBeat) * pixelsPerBeat); };

        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (getNoteArea());

        // The ceiling and floor take in rows that are only partly visible while drawnLowest is
        // fractional during a glide.
        const int top = (int) std::ceil (drawnLowest + visibleNotes - 1.0);
        const int bottom = (int) std::floor (drawnLowest);
        for (int n = top; n >= bottom; --n)
            if (noteName (n).containsChar ('#'))
            {
                g.setColour (kSharpRow);
                g.fillRect (juce::Rectangle<float> (0.0f, rowY (n), area.getWidth(), (float) rowHeight));
            }

        g.setColour (kGrid);
        // Going to bottom - 1 draws the line at the lower edge of the lowest row.
        for (int n = top; n >= bottom - 1; --n)
            g.fillRect (juce::Rectangle<float> (0.0f, rowY (n), area.getWidth(), kGridThickness));
        for (int beat = (int) std::ceil (firstBeat); beatX (beat) <= area.getWidth(); ++beat)
            g.fillRect (juce::Rectangle<float> (beatX (beat), 0.0f, kGridThickness, area.getHeight()));

        g.setColour (kPlayColumn);
        // The play column is one beat wide, starting at the floored pixel of the current step.
        g.fillRect (juce::Rectangle<float> ((float) std::floor (beatX (playStep)), 0.0f, (float) pixelsPerBeat, area.getHeight()));
        g.setColour (kLoopEnd);
        g.fillRect (juce::Rectangle<float> ((float) std::floor (beatX (loopLength)), 0.0f, 1.0f, area.getHeight()));

        g.setFont (font.get (*this));
        for (const auto& s : spans)
        {
            const float x = beatX (s.start);
            const float y = rowY (s.note);
            const float w = (float) ((s.end - s.start) * pixelsPerBeat);
            // Spans wholly outside the area are skipped, as are zero-length spans with no ending.
            if (x > area.getWidth() || w <= 0.0f || y >= area.getHeight() || y + (float) rowHeight <= 0.0f
                || x + w < 0.0f)
                continue;

            const juce::Rectangle<float> r (x, y, w, (float) rowHeight);
            g.setColour (kNoteFill);
            g.fillRect (r);
            g.setColour (kNoteOutline);
            g.drawRect (r, 1.0f);
            g.setColour (kNoteText);
            g.drawText (noteName (s.note), r.reduced (2.0f, 0.0f), juce::Justification::centredLeft, false);
        }
    }

    // The scoped state has restored the full clip by now, so the frame is drawn around the whole
    // component, bars included.
    g.setColour (kFrame);
    g.drawRect (getLocalBounds(), 1);
}
