// The MIDI player's note viewer and its zoom bars: scrolling and zooming, note names, drawing the
// clip, the file drop message and dragging the clip out as a MIDI file.
#include "arp/ArpFiles.h"
#include "arp/editor/ArpEditor.h"
#include "tests/gui/controls/ControlTestSupport.h"

using namespace quenrith::test;

namespace
{
ArpNote on (int note, int position, float velocity = 1.0f) { return { note, true, velocity, position, 96 }; }
ArpNote off (int note, int position) { return { note, false, 0.0f, position, 96 }; }

// A clip of three quarter notes: C 4 (48) on beat 0, E 4 on beat 1, G 4 on beats 2 and 3.
juce::Array<ArpNote> smallClip()
{
    return { on (48, 0), off (48, 96), on (52, 96, 0.5f), off (52, 192), on (55, 192), off (55, 384) };
}

struct ListenForActions : juce::ActionListener
{
    void actionListenerCallback (const juce::String& m) override { messages.add (m); }
    juce::StringArray messages;
};

struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File folder { juce::File::createTempFile ("arp-viewer") };
};
} // namespace

//==============================================================================
TEST (ZoomBar, BodyEdgesAndStartEdgeDrags)
{
    ZoomBar bar;
    bar.setBounds (0, 0, 400, 15);
    // size 0: a 40-pixel thumb at the start.
    ASSERT_FLOAT_EQ (bar.thumbLength(), 40.0f);
    EXPECT_EQ (bar.partAt (5), ZoomBar::Part::startEdge);
    EXPECT_EQ (bar.partAt (20), ZoomBar::Part::body);
    EXPECT_EQ (bar.partAt (35), ZoomBar::Part::endEdge);
    EXPECT_EQ (bar.partAt (45), ZoomBar::Part::none);

    // The body scrolls over the bar's free length (400 - 40).
    guitest::drag (bar, { 20, 7 }, { { 200, 7 } });
    EXPECT_FLOAT_EQ (bar.getStart(), 0.5f);
    EXPECT_FLOAT_EQ (bar.getSize(), 0.0f);
    guitest::drag (bar, { 200, 7 }, { { 900, 7 } });
    EXPECT_FLOAT_EQ (bar.getStart(), 1.0f);

    // The end edge: 60 pixels for the whole size.
    bar.setStart (0.0f);
    guitest::drag (bar, { 35, 7 }, { { 65, 7 } });
    EXPECT_FLOAT_EQ (bar.getSize(), 0.5f);
    EXPECT_FLOAT_EQ (bar.getStart(), 0.0f);

    // The start edge moves the start and keeps the end: thumb 70 long at 165, end at 235; 30 pixels
    // left makes it 100 long at 135.
    bar.setStart (0.5f);
    ASSERT_FLOAT_EQ (bar.thumbStart(), 165.0f);
    guitest::drag (bar, { 167, 7 }, { { 137, 7 } });
    EXPECT_FLOAT_EQ (bar.getSize(), 1.0f);
    EXPECT_FLOAT_EQ (bar.getStart(), 0.45f);
    EXPECT_FLOAT_EQ (bar.thumbStart() + bar.thumbLength(), 235.0f);

    // Pulled further, the thumb stops at its longest with its end still in place.
    guitest::drag (bar, { 137, 7 }, { { 50, 7 } });
    EXPECT_FLOAT_EQ (bar.thumbLength(), 100.0f);
    EXPECT_NEAR (bar.thumbStart() + bar.thumbLength(), 235.0f, 1e-3);

    // A press off the thumb does nothing.
    const float start = bar.getStart();
    guitest::drag (bar, { 390, 7 }, { { 300, 7 } });
    EXPECT_FLOAT_EQ (bar.getStart(), start);
}

TEST (ZoomBar, AVerticalBarWorksAlongYWithNarrowerGrips)
{
    ZoomBar bar (ZoomBar::Orientation::vertical);
    bar.setBounds (0, 0, 15, 200);
    EXPECT_EQ (bar.partAt (4), ZoomBar::Part::startEdge);
    EXPECT_EQ (bar.partAt (6), ZoomBar::Part::body);
    EXPECT_EQ (bar.partAt (36), ZoomBar::Part::endEdge);

    ChangeCounter counter;
    bar.addChangeListener (&counter);
    guitest::drag (bar, { 7, 20 }, { { 300, 100 } }); // sideways movement does not count
    EXPECT_FLOAT_EQ (bar.getStart(), 0.5f);
    runMessageLoop (20);
    EXPECT_GE (counter.count, 1);
    bar.removeChangeListener (&counter);
}

//==============================================================================
TEST (NoteViewer, NoteNames)
{
    const std::pair<int, const char*> cases[] = { { 60, "C 5" }, { 61, "C# 5" }, { 0, "C 0" }, { 11, "B 0" }, { 70, "A# 5" }, { 127, "G 10" } };
    for (auto [n, name] : cases)
        EXPECT_EQ (ArpEditor::noteName (n), name) << n;
}

TEST (NoteViewer, TheBarsScrollAndZoomTheView)
{
    ArpEditor viewer;
    viewer.setBounds (0, 0, 636, 210);
    EXPECT_EQ (viewer.getHorizontalBar().getBounds(), juce::Rectangle<int> (0, 195, 621, 15));
    EXPECT_EQ (viewer.getVerticalBar().getBounds(), juce::Rectangle<int> (621, 0, 15, 195));

    auto& h = viewer.getHorizontalBar();
    h.setStart (0.5f);
    h.setSize (1.0f);
    h.sendSynchronousChangeMessage();
    EXPECT_DOUBLE_EQ (viewer.getFirstBeat(), 32.0);
    EXPECT_DOUBLE_EQ (viewer.getVisibleBeats(), 32.0);

    auto& v = viewer.getVerticalBar();
    v.setStart (0.0f);
    v.setSize (0.0f);
    v.sendSynchronousChangeMessage();
    EXPECT_DOUBLE_EQ (viewer.getLowestNote(), 115.0);
    EXPECT_DOUBLE_EQ (viewer.getVisibleNotes(), 4.0);

    // The wheel: alone up and down the notes, with control along the beats, each within range.
    auto wheel = [&] (float delta, juce::ModifierKeys mods) {
        juce::MouseWheelDetails d {};
        d.deltaY = delta;
        viewer.mouseWheelMove (guitest::mouseEvent (viewer, { 100, 100 }, { 100, 100 }, false, mods), d);
    };
    wheel (-2.0f, {});
    EXPECT_DOUBLE_EQ (viewer.getLowestNote(), 105.0);
    wheel (-100.0f, {});
    EXPECT_DOUBLE_EQ (viewer.getLowestNote(), 0.0);
    wheel (1.0f, juce::ModifierKeys::ctrlModifier);
    EXPECT_DOUBLE_EQ (viewer.getFirstBeat(), 27.0);
    EXPECT_DOUBLE_EQ (viewer.getLowestNote(), 0.0);
    wheel (-100.0f, juce::ModifierKeys::ctrlModifier);
    EXPECT_DOUBLE_EQ (viewer.getFirstBeat(), 64.0);
    wheel (1.0f, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_DOUBLE_EQ (viewer.getLowestNote(), 5.0); // not control alone: the notes move
    // The bars show where the wheel took the view.
    EXPECT_FLOAT_EQ (h.getStart(), 1.0f);
    EXPECT_NEAR (v.getStart(), 1.0f - 5.0f / 115.0f, 1e-6);
}

TEST (NoteViewer, ANewClipMovesTheViewToItsLowestNoteAndTheBarAgrees)
{
    ArpEditor viewer;
    viewer.setBounds (0, 0, 636, 210);
    viewer.setNotes (smallClip());
    EXPECT_DOUBLE_EQ (viewer.getLowestNote(), 48.0);

    // Touching the vertical bar without moving it keeps the view where it is.
    auto& v = viewer.getVerticalBar();
    const float y = v.thumbStart() + v.thumbLength() / 2.0f;
    guitest::drag (v, { 7, y }, { { 7, y } });
    v.sendSynchronousChangeMessage();
    EXPECT_NEAR (viewer.getLowestNote(), 48.0, 1e-4);

    // The drawn view glides there.
    viewer.setNotes ({ on (100, 0), off (100, 96) });
    EXPECT_TRUE (guitest::runUntil ([&] { return viewer.getDrawnLowestNote() == 100.0; }));

    // An empty clip: the view goes to the top of the range.
    viewer.setNotes ({});
    EXPECT_DOUBLE_EQ (viewer.getLowestNote(), 115.0);
}

TEST (NoteViewer, DrawsEachNoteInItsRowAndBeatsWithTheLowestNoteOnTheBottomRow)
{
    ArpEditor viewer;
    viewer.setBounds (0, 0, 655, 135); // note area 640 x 120: 40 pixels a beat, 10 a row
    viewer.setNotes (smallClip());
    EXPECT_TRUE (guitest::runUntil ([&] { return viewer.getDrawnLowestNote() == 48.0; }));
    viewer.setPlayback (12, 15); // play column and loop end away from the notes

    const auto image = guitest::paint (viewer, juce::Colours::black);
    auto isNote = [&] (int x, int y) {
        const auto c = image.getPixelAt (x, y);
        return c.getBlue() > 60 && c.getBlue() > c.getRed() + 30;
    };
    // C 4 on the bottom row (y 110..120) during beat 0; E 4 (four rows up) during beat 1; G 4 seven
    // rows up over beats 2 and 3. Checked right of the names written into the notes.
    EXPECT_TRUE (isNote (30, 115));
    EXPECT_FALSE (isNote (70, 115));
    EXPECT_TRUE (isNote (70, 75));
    EXPECT_FALSE (isNote (30, 75));
    EXPECT_TRUE (isNote (110, 45));
    EXPECT_TRUE (isNote (150, 45));
    EXPECT_FALSE (isNote (170, 45));
    // The loop end in red at beat 15.
    const auto red = image.getPixelAt (600, 5);
    EXPECT_GT (red.getRed(), 150);
    EXPECT_LT (red.getBlue(), 60);
}

TEST (NoteViewer, AOneFileMidDropSendsTheLoadMessage)
{
    ArpEditor viewer;
    viewer.setComponentID ("arpNoteViewer");
    ListenForActions owner;
    viewer.addActionListener (&owner);

    EXPECT_TRUE (viewer.isInterestedInFileDrag ({ "/x/clip.mid" }));
    EXPECT_TRUE (viewer.isInterestedInFileDrag ({ "/x/clip.mid", "/x/other.wav" })); // by the first file
    for (const juce::StringArray& files : { juce::StringArray { "/x/clip.MID" }, juce::StringArray { "/x/clip.midi" },
                                            juce::StringArray { "/x/clip" }, juce::StringArray() })
        EXPECT_FALSE (viewer.isInterestedInFileDrag (files)) << files.joinIntoString (",");

    viewer.filesDropped ({ "/x/a.mid", "/x/b.mid" }, 10, 10);
    viewer.filesDropped ({ "/x/clip.MID" }, 10, 10);
    viewer.filesDropped ({ "/x/a clip, \"quoted\".mid" }, 10, 10);
    EXPECT_TRUE (guitest::runUntil ([&] { return owner.messages.size() >= 1; }));
    runMessageLoop (20);
    ASSERT_EQ (owner.messages.size(), 1);

    const auto parsed = juce::JSON::parse (owner.messages[0]);
    ASSERT_TRUE (parsed.isArray());
    ASSERT_EQ (parsed.size(), 3);
    EXPECT_EQ (parsed[0].toString(), "idC:arpNoteViewer");
    EXPECT_EQ (parsed[1].toString(), "Type:ArpMidiLoad");
    EXPECT_EQ (parsed[2].toString(), "filename:/x/a clip, \"quoted\".mid");
    viewer.removeActionListener (&owner);
}

TEST (NoteViewer, DraggingTheNoteAreaDragsTheClipOutAsAMidiFile)
{
    ArpEditor viewer;
    viewer.setBounds (0, 0, 636, 210);
    juce::Array<juce::File> dragged;
    viewer.startExternalDrag = [&] (const juce::File& f) { dragged.add (f); };

    // Nothing to drag before a clip.
    guitest::drag (viewer, { 100, 100 }, { { 150, 100 } });
    EXPECT_TRUE (dragged.isEmpty());

    viewer.setNotes (smallClip());
    const auto file = viewer.getMidiFile();
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.getFileName().startsWith ("temp_"));
    EXPECT_TRUE (file.getFileName().endsWith ("_mid_qen_.mid"));
    const auto read = quenrith::readMidiClip (file);
    ASSERT_EQ (read.size(), 6);
    juce::Array<int> onsAt;
    for (const auto& e : read)
        if (e.noteOn)
            onsAt.add (e.note * 1000 + e.position);
    EXPECT_EQ (onsAt, (juce::Array<int> { 48000, 52096, 55192 }));

    // One drag per gesture, of the file as it was at the press; not from the bars.
    guitest::drag (viewer, { 100, 100 }, { { 120, 100 }, { 150, 120 } });
    ASSERT_EQ (dragged.size(), 1);
    EXPECT_EQ (dragged[0], file);
    guitest::drag (viewer, { 100, 200 }, { { 150, 200 } });
    EXPECT_EQ (dragged.size(), 1);

    // The same clip again keeps its file; a different one gets a new file and the old one stays.
    viewer.setNotes (smallClip());
    EXPECT_EQ (viewer.getMidiFile(), file);
    viewer.setNotes ({ on (60, 0), off (60, 48) });
    EXPECT_NE (viewer.getMidiFile(), file);
    EXPECT_TRUE (file.existsAsFile());
    // An empty clip keeps the last file for dragging.
    const auto second = viewer.getMidiFile();
    viewer.setNotes ({});
    EXPECT_EQ (viewer.getMidiFile(), second);

    file.deleteFile();
    second.deleteFile();
}
