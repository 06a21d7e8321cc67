#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "arp/ArpNote.h"
#include "arp/editor/ZoomBar.h"
#include "gui/controls/ControlSupport.h"

// The MIDI player's note viewer: the clip as a piano roll, quarter notes across and note rows up
// the side, with the loop's end (a red line) and the quarter being played (a light column). The
// two zoom bars scroll and zoom it, and so does the wheel (alone: up and down the notes; with the
// control key: along the beats).
//
// A ".mid" file dropped on it is announced to the owner with the action message
// ["idC:<component id>", "Type:ArpMidiLoad", "filename:<path>"]; the owner loads it. Dragging the
// clip out of the note area drops it into other programs as a MIDI file (the temporary file
// setNotes writes).
class ArpEditor : public juce::Component,
                  public juce::FileDragAndDropTarget,
                  public juce::ActionBroadcaster,
                  public juce::ChangeListener,
                  public juce::DragAndDropContainer,
                  private juce::Timer
{
public:
    static constexpr int kTimerMs = 33;
    static constexpr int kBarThickness = 15;
    static constexpr double kMaxFirstBeat = 64.0, kMaxLowestNote = 115.0;
    static constexpr double kMinVisible = 4.0, kVisibleRange = 28.0; // 4..32 beats or notes
    static constexpr double kWheelStep = 5.0;

    ArpEditor();
    ~ArpEditor() override;

    // "C 5" for note 60: the name of n mod 12, a blank and n / 12.
    static juce::String noteName (int n);

    // Shows `list` (clip events in play order) and writes it to a temporary MIDI file for dragging
    // out; the view moves to the lowest note. An empty list writes no file and keeps the last one.
    void setNotes (const juce::Array<ArpNote>& list);
    const juce::Array<ArpNote>& getNotes() const noexcept { return notes; }

    // The temporary MIDI file of the shown notes (none before the first non-empty list).
    const juce::File& getMidiFile() const noexcept { return midiFile; }

    // The MIDI player's progress, from the owner's timer: the quarter note being played and the
    // loop's length in quarter notes (ARPLEN).
    void setPlayback (int step, int loopLengthInBeats);
    int getPlayStep() const noexcept { return playStep; }
    int getLoopLength() const noexcept { return loopLength; }

    // The view.
    double getFirstBeat() const noexcept { return firstBeat; }
    double getVisibleBeats() const noexcept { return visibleBeats; }
    double getLowestNote() const noexcept { return lowestNote; }
    double getDrawnLowestNote() const noexcept { return drawnLowest; }
    double getVisibleNotes() const noexcept { return visibleNotes; }
    juce::Rectangle<int> getNoteArea() const noexcept;

    ZoomBar& getHorizontalBar() noexcept { return horizontalBar; }
    ZoomBar& getVerticalBar() noexcept { return verticalBar; }

    // Starts the drag of a file out of the program; replaceable for tests. By default the
    // platform's external file drag.
    std::function<void (const juce::File&)> startExternalDrag;

    // The JSON message a drop of `file` sends.
    juce::String dropMessage (const juce::File& file) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    void timerCallback() override;
    void showViewOnBars();

    // A note-on and where its note ends, in quarter notes.
    struct Span
    {
        int note;
        double start, end;
    };
    static std::vector<Span> spansOf (const juce::Array<ArpNote>& list);

    juce::Array<ArpNote> notes;
    std::vector<Span> spans;

    double firstBeat = 0.0;
    double visibleBeats = 16.0;
    double lowestNote = 60.0, drawnLowest = 60.0;
    double visibleNotes = 12.0;
    int playStep = 0, loopLength = 16;

    juce::File midiFile, dragFile;
    juce::Array<ArpNote> notesInFile;
    bool dragStarted = false;

    ZoomBar horizontalBar { ZoomBar::Orientation::horizontal };
    ZoomBar verticalBar { ZoomBar::Orientation::vertical };

    // What was painted last, so that the timer repaints only after a change.
    double paintedFirstBeat = -1.0, paintedVisibleBeats = -1.0, paintedLowest = -1.0, paintedVisibleNotes = -1.0;
    int paintedStep = -1, paintedLoop = -1;
    bool notesChanged = true;

    quenrith::controls::CachedFont font { 10.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpEditor)
};
