// The wave editor page: generators, edits, sub-waveforms, ".qew" files, audio import, and the
// messages it sends the main editor.
#include "tests/gui/waveeditor/WaveEditorTestSupport.h"

#include "engine/Generate.h"
#include "gui/look/SkinSet.h"

using namespace quenrith::test;

namespace
{
// Builds a real wave editor wired to fake dialogs, so menus and file choosers answer at once from
// queues. It also attaches a MessageLog for its action messages and creates a fresh temporary
// folder for each test's files.
struct WaveEditorTest : ::testing::Test
{
    WaveEditor editor;
    FakeWaveDialogs dialogs;
    MessageLog log;
    juce::File dir;

    void SetUp() override
    {
        // Set before anything can open a dialog, so no real window appears during a test.
        editor.setDialogs (&dialogs);
        editor.setSize (777, 249);
        editor.addActionListener (&log);
        // The construction's own source selection arrives first.
        EXPECT_TRUE (log.waitFor (1));
        EXPECT_EQ (log.received[0], "WAVE_EDIT_ON_SOURCE_CHANGE");
        // Clearing the log leaves each test with only the messages its own actions caused.
        log.received.clear();
        dir = testFolder();
    }
    // The members are destroyed in reverse order, so dialogs and log go before the editor. Both
    // must be detached here, or the editor would keep pointers to destroyed objects.
    void TearDown() override
    {
        editor.removeActionListener (&log);
        editor.setDialogs (nullptr);
        dir.deleteRecursively();
    }

    // What the editor does on a source change: fill waveSamples and show it.
    void load (const juce::Array<double>& wave)
    {
        // Both the stored wave and the canvas are set, because the tests compare one against the
        // other through expectCanvasShowsWave.
        editor.waveSamples = wave;
        editor.getCanvas().setSamples (wave);
    }
    static juce::Array<double> filled (double v, int n = 2048)
    {
        juce::Array<double> a;
        a.insertMultiple (0, v, n);
        return a;
    }
    // The values start at 1/4096 rather than 0, so a point replaced by 0 shows up. Each value is
    // exact in single precision, so a save and load returns it unchanged.
    static juce::Array<double> ramp (int n = 2048)
    {
        juce::Array<double> a;
        for (int i = 0; i < n; ++i)
            a.add ((i + 1) / 4096.0);
        return a;
    }
    // The wave shown must be the wave stored.
    void expectCanvasShowsWave() { EXPECT_EQ (editor.getCanvas().getPoints(), editor.waveSamples); }

    // Action messages arrive through the message loop, so settle runs it for 20 ms after the
    // action before the collected messages are returned.
    juce::StringArray messagesAfter (std::function<void()> action)
    {
        log.received.clear();
        action();
        log.settle();
        return log.received;
    }
};

const juce::StringArray kChange { "WAVE_EDIT_ON_CHANGE" };
} // namespace

TEST_F (WaveEditorTest, ControlsSitWhereTheLayoutPutsThem)
{
    EXPECT_EQ (editor.getGenerateButton().getBounds(), juce::Rectangle<int> (1, 3, 188, 22));
    EXPECT_EQ (editor.getEditButton().getBounds(), juce::Rectangle<int> (200, 3, 78, 22));
    EXPECT_EQ (editor.getSourceSelector().getBounds(), juce::Rectangle<int> (355, 3, 78, 22));
    EXPECT_EQ (editor.getCanvas().getBounds(), juce::Rectangle<int> (4, 32, 770, 215));
    // The six tool buttons sit 23 pixels apart from x 635, each 23 wide and 26 tall.
    const int xs[] = { 635, 658, 681, 704, 727, 750 };
    for (int t = 0; t < WaveEditor::kNumTools; ++t)
        EXPECT_EQ (editor.getToolButton (t).getBounds(), juce::Rectangle<int> (xs[t], 3, 23, 26));

    juce::StringArray sources;
    for (auto& item : editor.getSourceSelector().getItems())
        sources.add (item.text + "=" + juce::String (item.id));
    EXPECT_EQ (sources, juce::StringArray ({ "OSC1=1", "OSC2=2", "OSC3=3", "OSC4=4", "LFO1=5", "LFO2=6" }));
    // Id 1 (OSC1) is selected after construction, matching the source change seen in SetUp.
    EXPECT_EQ (editor.getSourceSelector().getSelectedId(), 1);
}

TEST_F (WaveEditorTest, ToolButtonsAreARadioGroupThatSetsTheCanvasTool)
{
    EXPECT_TRUE (editor.getToolButton (0).getToggleState());
    EXPECT_EQ (editor.getCanvas().getTool(), 0);
    const char* tips[] = { "Vertical Drag", "Draw Waveform", "Horizontal Drag", "Blur Samples", "Draw Line", "Cut (Flatten)" };
    for (int t = 0; t < WaveEditor::kNumTools; ++t)
        EXPECT_EQ (editor.getToolButton (t).getTooltip(), tips[t]);

    // The click is delivered through the message loop, so the loop runs until the canvas reports
    // the new tool.
    editor.getToolButton (3).triggerClick();
    guitest::runUntil ([&] { return editor.getCanvas().getTool() == 3; });
    EXPECT_EQ (editor.getCanvas().getTool(), 3);
    EXPECT_TRUE (editor.getToolButton (3).getToggleState());
    EXPECT_FALSE (editor.getToolButton (0).getToggleState());

    // The pictures: the top half normally, the bottom half when selected.
    const auto skin = quenrith::SkinSet::get (1);
    editor.applySkin (*skin);
    EXPECT_TRUE (editor.getToolButton (0).getNormalImage().isValid());
    // The normal image is 26 pixels high, the button's own height.
    EXPECT_EQ (editor.getToolButton (0).getNormalImage().getHeight(), 26);
}

TEST_F (WaveEditorTest, GeneratorsGiveTheirFormulasEndPoints)
{
    struct Case
    {
        int id;
        int index;
        double value;
    };
    // Square is 1 through point 1024 and -1 from 1025 on. Saw falls by 2/2048 per point from 1, so
    // point 2047 is 1 - 2 x 2047 / 2048 = -1 + 2/2048. Sine at 512 is a quarter cycle, so 1.
    const Case cases[] = {
        { WaveEditor::genSquare, 0, 1.0 },       { WaveEditor::genSquare, 1024, 1.0 },
        { WaveEditor::genSquare, 1025, -1.0 },   { WaveEditor::genSquare, 2047, -1.0 },
        { WaveEditor::genTriangle, 0, -1.0 },    { WaveEditor::genTriangle, 1024, 1.0 },
        { WaveEditor::genSaw, 0, 1.0 },          { WaveEditor::genSaw, 2047, -1.0 + 2.0 / 2048 },
        { WaveEditor::genSine, 0, 0.0 },         { WaveEditor::genSine, 512, 1.0 },
        { WaveEditor::genAnalogSaw, 0, 1.0 },    { WaveEditor::genAnalogSaw, 1024, 0.0 },
        { WaveEditor::genAnalogSaw, 512, std::sqrt (0.5) },
    };
    for (const auto& c : cases)
    {
        // A 100-point wave is loaded first, so every generator must produce 2048 points whatever
        // the prior length.
        load (filled (0.3, 100));
        EXPECT_EQ (messagesAfter ([&] { editor.generateChosen (c.id); }), kChange);
        ASSERT_EQ (editor.waveSamples.size(), 2048) << c.id;
        EXPECT_NEAR (editor.waveSamples[c.index], c.value, 1e-6) << "generator " << c.id << " point " << c.index;
        expectCanvasShowsWave();
    }
    load (filled (0.0));
    editor.generateChosen (WaveEditor::genAnalogSaw);
    EXPECT_LT (editor.waveSamples[2047], -0.99);

    // "Noise" is the same wave every time, within -1..1; "Silence" keeps the length.
    editor.generateChosen (WaveEditor::genNoise);
    const auto noise = editor.waveSamples;
    load (filled (0.5));
    editor.generateChosen (WaveEditor::genNoise);
    // Generating noise over a different wave gives the same points, so the noise does not depend
    // on the prior wave or on time.
    EXPECT_EQ (editor.waveSamples, noise);
    const auto range = juce::FloatVectorOperations::findMinAndMax (noise.begin(), noise.size());
    EXPECT_GE (range.getStart(), -1.0);
    EXPECT_LE (range.getEnd(), 1.0);
    // A span above 1.9 within -1..1 means the noise covers nearly the full range.
    EXPECT_GT (range.getLength(), 1.9);

    // Silence is checked at 3000 points as well, since it keeps the current length instead of
    // resetting to 2048.
    for (int n : { 2048, 3000 })
    {
        load (ramp (n));
        editor.generateChosen (WaveEditor::genSilence);
        EXPECT_EQ (editor.waveSamples, filled (0.0, n));
        expectCanvasShowsWave();
    }
}

TEST_F (WaveEditorTest, ReverseTwiceLosesTheFirstPointAndInverseNegates)
{
    load (ramp (4));
    // Reversing [1, 2, 3, 4] / 4096 gives [0, 4, 3, 2] / 4096: the first point becomes 0, and the
    // old first value is gone.
    EXPECT_EQ (messagesAfter ([&] { editor.editChosen (WaveEditor::editReverse); }), kChange);
    EXPECT_EQ (editor.waveSamples, juce::Array<double> ({ 0.0, 4 / 4096.0, 3 / 4096.0, 2 / 4096.0 }));
    editor.editChosen (WaveEditor::editReverse);
    EXPECT_EQ (editor.waveSamples, juce::Array<double> ({ 0.0, 2 / 4096.0, 3 / 4096.0, 4 / 4096.0 }));
    expectCanvasShowsWave();

    editor.editChosen (WaveEditor::editInverse);
    // Negation turns the leading 0 into -0.0, which compares equal to 0.0.
    EXPECT_EQ (editor.waveSamples, juce::Array<double> ({ -0.0, -2 / 4096.0, -3 / 4096.0, -4 / 4096.0 }));
    expectCanvasShowsWave();
}

TEST_F (WaveEditorTest, DismissedMenusStillSendAChange)
{
    load (ramp());
    // Clicking the buttons shows the menus; the fake dialogs dismiss them (0).
    EXPECT_EQ (messagesAfter ([&] { editor.getGenerateButton().triggerClick(); guitest::runUntil ([&] { return dialogs.menusShown.size() > 0; }); }), kChange);
    EXPECT_EQ (messagesAfter ([&] { editor.getEditButton().triggerClick(); guitest::runUntil ([&] { return dialogs.menusShown.size() > 1; }); }), kChange);
    // Each entry is the first item of the menu shown, so this identifies the generator menu and
    // the edit menu.
    EXPECT_EQ (dialogs.menusShown, juce::StringArray ({ "Sine", "Inverse" }));
    EXPECT_EQ (editor.waveSamples, ramp());
    EXPECT_EQ (editor.getCanvas().getPoints(), ramp());

    // A cancelled file chooser: nothing changes, the change is still sent.
    for (int id : { (int) WaveEditor::presetLoad, (int) WaveEditor::presetSave, (int) WaveEditor::importAudio })
        EXPECT_EQ (messagesAfter ([&] { editor.generateChosen (id); }), kChange) << id;
    EXPECT_EQ (dialogs.fileTitles, juce::StringArray ({ "Load Preset", "Save Preset", "Import Audio File" }));
    // Each entry joins the pattern with the mode, so this checks that save opens a save dialog and
    // the others open dialogs.
    EXPECT_EQ (dialogs.fileModes, juce::StringArray ({ "*.qew open", "*.qew save", "*.wav;*.flac;*.aiff open" }));
    EXPECT_EQ (editor.waveSamples, ramp());
    EXPECT_TRUE (dialogs.messages.isEmpty());
}

TEST_F (WaveEditorTest, QewFilesOverlayTheWaveFromTheStart)
{
    const auto shortFile = dir.getChildFile ("short.qew");
    writeQewFile (shortFile, filled (0.5, 100));
    load (ramp());
    dialogs.fileAnswers.push_back (shortFile);
    // The 100 doubles overwrite points 0..99; points 100..2047 keep the ramp.
    EXPECT_EQ (messagesAfter ([&] { editor.generateChosen (WaveEditor::presetLoad); }), kChange);
    ASSERT_EQ (editor.waveSamples.size(), 2048);
    EXPECT_EQ (editor.waveSamples[99], 0.5);
    EXPECT_EQ (editor.waveSamples[100], ramp()[100]); // the rest as it was
    expectCanvasShowsWave();

    // 3000 doubles lengthen the wave; values are rounded to single precision; a stray final
    // group of fewer than 8 bytes is one more point of 0.
    const auto longFile = dir.getChildFile ("long.qew");
    auto values = filled (0.1, 3000);
    // Three stray bytes follow the 3000 doubles, so 3001 points are expected.
    writeQewFile (longFile, values, 3);
    load (ramp());
    // Calling loadPresetFile directly skips the chooser and the dialog queue.
    editor.loadPresetFile (longFile);
    ASSERT_EQ (editor.waveSamples.size(), 3001);
    EXPECT_EQ (editor.waveSamples[2999], (double) 0.1f);
    EXPECT_EQ (editor.waveSamples[3000], 0.0);

    // Non-finite values are read as 0.
    writeQewFile (shortFile, { 0.25, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() });
    editor.loadPresetFile (shortFile);
    EXPECT_EQ (editor.waveSamples[0], 0.25);
    EXPECT_EQ (editor.waveSamples[1], 0.0);
    EXPECT_EQ (editor.waveSamples[2], 0.0);
}

TEST_F (WaveEditorTest, SaveWritesTheCanvasPointsAndLoadReadsThemBack)
{
    load (ramp());
    const auto file = dir.getChildFile ("saved.qew");
    file.replaceWithText ("old contents");
    dialogs.fileAnswers.push_back (file);
    EXPECT_EQ (messagesAfter ([&] { editor.generateChosen (WaveEditor::presetSave); }), kChange);
    // 2048 doubles of 8 bytes give exactly 16384 bytes, so the old text was replaced and not
    // appended to.
    EXPECT_EQ (file.getSize(), 16384);

    juce::FileInputStream in (file);
    EXPECT_EQ (in.readDouble(), ramp()[0]); // little-endian doubles, no header

    load (filled (0.0));
    editor.loadPresetFile (file);
    EXPECT_EQ (editor.waveSamples, ramp()); // (i + 1) / 4096 is exact in single precision
}

TEST_F (WaveEditorTest, UnopenableQewFilesChangeNothingAndSaySo)
{
    load (ramp());
    // Loading a missing file or a folder.
    for (const auto& f : { dir.getChildFile ("missing.qew"), dir })
    {
        dialogs.fileAnswers.push_back (f);
        EXPECT_EQ (messagesAfter ([&] { editor.generateChosen (WaveEditor::presetLoad); }), kChange);
    }
    EXPECT_EQ (editor.waveSamples, ramp());
    expectCanvasShowsWave();
    EXPECT_EQ (dialogs.messageTitles, juce::StringArray ({ "Load Preset", "Load Preset" }));
    EXPECT_TRUE (dialogs.messages[0].contains ("missing.qew"));

    // Saving into a folder that does not exist leaves nothing behind.
    const auto nowhere = dir.getChildFile ("no/such/folder/x.qew");
    // The parent folders do not exist; the save must not create them or the file, and it reports a
    // third message.
    editor.savePresetFile (nowhere);
    EXPECT_FALSE (nowhere.exists());
    EXPECT_EQ (dialogs.messageTitles[2], "Save Preset");
}

TEST_F (WaveEditorTest, ImportTakesTheFirstChannelOfTheFirst2048Frames)
{
    // Channel 0 holds a 400-point ramp from -0.4, and the other channels hold 0.9, so reading any
    // channel but the first shows up.
    const auto value = [] (int c, int i) { return c == 0 ? (float) (i % 400) / 500.0f - 0.4f : 0.9f; };
    const auto expectImported = [&] (int frames, const char* what)
    {
        ASSERT_EQ (editor.waveSamples.size(), 2048) << what;
        for (int i = 0; i < 2048; ++i)
            ASSERT_NEAR (editor.waveSamples[i], i < frames ? value (0, i) : 0.0, 1e-4) << what << " point " << i;
        expectCanvasShowsWave();
    };

    // 1000 frames: their values, then 1048 zeros.
    juce::WavAudioFormat wav;
    const auto shortWav = dir.getChildFile ("short.wav");
    writeAudio (wav, shortWav, 2, 1000, value);
    load (filled (0.7));
    dialogs.fileAnswers.push_back (shortWav);
    EXPECT_EQ (messagesAfter ([&] { editor.generateChosen (WaveEditor::importAudio); }), kChange);
    expectImported (1000, "wav");

    // Longer files give their first 2048 frames, whatever the format; FLAC through its reader.
    juce::FlacAudioFormat flac;
    juce::AiffAudioFormat aiff;
    struct Case { juce::AudioFormat* format; const char* name; int channels; };
    // FLAC with two channels, AIFF with three and a mono WAV, each 5000 frames, so only the first
    // 2048 frames may be taken.
    for (auto c : { Case { &flac, "long.FLAC", 2 }, Case { &aiff, "long.aiff", 3 }, Case { &wav, "mono.wav", 1 } })
    {
        const auto f = dir.getChildFile (c.name);
        // At 16 bits one step is 1/32768, so the 1/16384 tolerance below allows two steps.
        writeAudio (*c.format, f, c.channels, 5000, value, 16);
        load (filled (0.7));
        editor.importAudioFile (f);
        for (int i = 0; i < 2048; ++i)
            ASSERT_NEAR (editor.waveSamples[i], value (0, i), 1.0 / 16384) << c.name << " point " << i;
        EXPECT_TRUE (dialogs.messages.isEmpty()) << c.name;
    }
}

TEST_F (WaveEditorTest, UnsupportedOrUnreadableAudioFilesChangeNothingAndSaySo)
{
    juce::WavAudioFormat wav;
    // The ".aif" extension is outside the accepted patterns, so this file is refused by extension
    // even though its contents are valid.
    const auto aif = dir.getChildFile ("sound.aif"); // a real AIFF file, but not ".aiff"
    juce::AiffAudioFormat aiff;
    writeAudio (aiff, aif, 1, 100, [] (int, int) { return 0.5f; });
    const auto broken = dir.getChildFile ("broken.wav");
    broken.replaceWithText ("RIFF but not really");
    const auto brokenFlac = dir.getChildFile ("broken.flac");
    brokenFlac.replaceWithText ("fLaC?");

    load (ramp());
    for (const auto& f : { aif, broken, brokenFlac, dir.getChildFile ("gone.wav") })
    {
        dialogs.fileAnswers.push_back (f);
        EXPECT_EQ (messagesAfter ([&] { editor.generateChosen (WaveEditor::importAudio); }), kChange);
        EXPECT_EQ (editor.waveSamples, ramp()) << f.getFileName();
        expectCanvasShowsWave();
    }
    // Four files give four messages; the fourth, for the missing file, is not checked for its
    // text.
    ASSERT_EQ (dialogs.messages.size(), 4);
    EXPECT_TRUE (dialogs.messages[0].contains ("is not a WAV, FLAC or AIFF file"));
    EXPECT_TRUE (dialogs.messages[1].contains ("could not be read"));
    EXPECT_TRUE (dialogs.messages[2].contains ("could not be read"));
}

TEST_F (WaveEditorTest, SubWaveformWritesOneSegmentAndReportsAChange)
{
    load (ramp());
    editor.getCanvas().setTool (0);

    // A right click on segment 3 with "Sqr x2" (id 10): two square cycles of 128 points.
    dialogs.menuAnswers.push_back (10);
    // x = 298 lies in segment 3 (96 pixels each), which covers points 768..1023.
    const auto x = 3 * 96 + 10.0f;
    const auto messages = messagesAfter ([&]
    {
        editor.getCanvas().mouseDown (guitest::mouseEvent (editor.getCanvas(), { x, 40.0f }, { x, 40.0f }, false,
                                                           juce::ModifierKeys::rightButtonModifier));
        log.waitFor (1);
    });
    EXPECT_EQ (dialogs.menusShown[dialogs.menusShown.size() - 1], "Sub Waveforms");
    // The sub-waveform menu is shown with no target component, that is at the mouse.
    EXPECT_TRUE (dialogs.menuAtMouse.getLast());
    EXPECT_EQ (messages, kChange);

    const auto& w = editor.waveSamples;
    const auto square = Generate::Square (128.0f);
    for (int i = 0; i < 2048; ++i)
    {
        // Inside segment 3 a 128-point square repeats twice; every other point must keep the ramp.
        const double expected = i >= 768 && i < 1024 ? square[(i - 768) % 128] : ramp()[i];
        ASSERT_EQ (w[i], expected) << i;
    }
    EXPECT_EQ (w[768], 1.0);
    // Index 65 of a 128-point square lies in its negative half.
    EXPECT_EQ (w[768 + 65], -1.0);
    EXPECT_EQ (w[896], 1.0);
    expectCanvasShowsWave();
    EXPECT_EQ (editor.getCanvas().getReference(), w);

    // Three cycles of 85 points: the last point starts the cycle again. The sine group's ids 1..4.
    editor.applySubWaveform (3, 0);
    const auto sine85 = Generate::Sine (85.0f);
    EXPECT_EQ (editor.waveSamples[84], sine85[84]);
    EXPECT_EQ (editor.waveSamples[255], sine85[0]);
    EXPECT_EQ (editor.waveSamples[256], ramp()[256]);
    // Segment 7 covers points 1792..2047; four cycles of 64 points put the second cycle's first
    // value at 1792 + 64.
    editor.applySubWaveform (16, 7); // "Saw x4"
    EXPECT_EQ (editor.waveSamples[1792 + 64], 1.0);

    // Nothing chosen, or no segment: unchanged, and forwarded as the menu message.
    const auto before = editor.waveSamples;
    // Id 0 means nothing was chosen and segment -1 means no segment; both return false and leave
    // the wave alone.
    EXPECT_FALSE (editor.applySubWaveform (0, 3));
    EXPECT_FALSE (editor.applySubWaveform (5, -1));
    EXPECT_EQ (editor.waveSamples, before);
    // The dismissed sub-waveform menu sends WAVE_EDIT_SHOW_CLICK_MENU and no change message.
    dialogs.menuAnswers.push_back (0);
    EXPECT_EQ (messagesAfter ([&]
    {
        editor.getCanvas().mouseDown (guitest::mouseEvent (editor.getCanvas(), { x, 40.0f }, { x, 40.0f }, false,
                                                           juce::ModifierKeys::rightButtonModifier));
        log.waitFor (1);
    }),
               juce::StringArray ({ "WAVE_EDIT_SHOW_CLICK_MENU" }));
}

TEST_F (WaveEditorTest, CanvasChangesAndSourceChangesReachTheMainEditor)
{
    load (filled (0.0));
    editor.getCanvas().setTool (SampleFormer::cutFlatten);
    const auto messages = messagesAfter ([&]
    {
        // No segment was hovered, so the cut changes nothing, but the canvas's change message
        // still reaches the main editor as WAVE_EDIT_ON_CHANGE.
        guitest::drag (editor.getCanvas(), { 10.0f, 10.0f }, { { 20.0f, 10.0f } });
        log.waitFor (1);
    });
    EXPECT_EQ (messages, kChange);

    // The drawn points become waveSamples.
    load (filled (0.0));
    editor.getCanvas().setTool (SampleFormer::drawWaveform);
    // A stroke at y 200, near the bottom, writes values near +1, so waveSamples must differ from
    // the zeros loaded.
    guitest::drag (editor.getCanvas(), { 100.0f, 200.0f }, { { 120.0f, 200.0f } });
    // The stroke gives one drag step and one mouse-up, so two messages are awaited before the
    // stored wave is compared.
    log.waitFor (2);
    EXPECT_EQ (editor.waveSamples, editor.getCanvas().getPoints());
    EXPECT_NE (editor.waveSamples, filled (0.0));

    EXPECT_EQ (messagesAfter ([&]
    {
        // Index 4 is LFO1; the selection change must reach the main editor as a source change
        // message.
        editor.getSourceSelector().setSelectedItemIndex (4, true);
        log.waitFor (1);
    }),
               juce::StringArray ({ "WAVE_EDIT_ON_SOURCE_CHANGE" }));
}
