// The drawing canvas: its six tools on synthetic mouse gestures, its drops and its painting.
#include "tests/gui/waveeditor/WaveEditorTestSupport.h"

#include "gui/waveeditor/SampleFormer.h"

using namespace quenrith::test;
using guitest::mouseEvent;

namespace
{
constexpr int W = 770, H = 215; // the wave editor's canvas

struct Canvas : ::testing::Test
{
    SampleFormer canvas;
    MessageLog log;

    void SetUp() override
    {
        canvas.setSize (W, H);
        canvas.addActionListener (&log);
    }
    void TearDown() override { canvas.removeActionListener (&log); }

    void use (int tool, juce::Array<double> wave)
    {
        canvas.setTool (tool);
        canvas.setSamples (wave);
    }
    void hover (float x) { canvas.mouseMove (mouseEvent (canvas, { x, 50.0f }, { x, 50.0f }, false, {})); }
    void drag (juce::Point<float> from, std::vector<juce::Point<float>> path) { guitest::drag (canvas, from, path); }

    static juce::Array<double> filled (double v, int n = SampleFormer::kNumPoints)
    {
        juce::Array<double> a;
        a.insertMultiple (0, v, n);
        return a;
    }
    // Point i holds i / 4096: every point is told apart from its neighbours.
    static juce::Array<double> ramp()
    {
        juce::Array<double> a;
        for (int i = 0; i < SampleFormer::kNumPoints; ++i)
            a.add (i / 4096.0);
        return a;
    }
    // The x of a pixel column whose point index (x * 2048 / w) is `index`.
    static float xOf (int index) { return ((float) index + 0.3f) * (float) W / 2048.0f; }
};
} // namespace

TEST_F (Canvas, StartsWith2048ZerosAndSegmentsAreAnEighthOfTheWidth)
{
    SampleFormer fresh;
    EXPECT_EQ (fresh.getPoints(), filled (0.0));
    EXPECT_EQ (fresh.getSegment(), -1);
    EXPECT_EQ (canvas.segmentAt (0.0f), 0);
    EXPECT_EQ (canvas.segmentAt (95.9f), 0);
    EXPECT_EQ (canvas.segmentAt (96.0f), 1); // 770 / 8 = 96 pixels
    EXPECT_EQ (canvas.segmentAt (769.0f), 7); // the last 2 pixels still belong to segment 7
}

TEST_F (Canvas, VerticalDragMovesTheSegmentAQuarterOfTheMouseAndLimits)
{
    auto wave = filled (0.25);
    wave.set (300, 0.8);
    use (SampleFormer::verticalDrag, wave);

    // Without a segment under the mouse nothing moves.
    drag ({ 200.0f, 10.0f }, { { 200.0f, 10.0f + H } });
    EXPECT_EQ (canvas.getPoints(), wave);

    hover (200.0f); // segment 2: points 512..767
    EXPECT_EQ (canvas.getSegment(), 2);
    drag ({ 200.0f, 10.0f }, { { 200.0f, 60.0f }, { 200.0f, 10.0f + H } });
    const auto& p = canvas.getPoints();
    EXPECT_DOUBLE_EQ (p[511], 0.25);
    EXPECT_DOUBLE_EQ (p[512], 0.75); // dy = h gives +0.5
    EXPECT_DOUBLE_EQ (p[767], 0.75);
    EXPECT_DOUBLE_EQ (p[768], 0.25);

    // The next drag starts from the wave as the mouse-up left it; a move up lowers the values.
    hover (32.0f); // segment 0
    drag ({ 32.0f, 100.0f }, { { 32.0f, 100.0f - H } });
    EXPECT_DOUBLE_EQ (canvas.getPoints()[0], -0.25);
    hover (200.0f);
    drag ({ 200.0f, 10.0f }, { { 200.0f, 10.0f + H } });
    EXPECT_DOUBLE_EQ (canvas.getPoints()[600], 1.0); // 1.25 limited
    EXPECT_EQ (canvas.getReference(), canvas.getPoints());
}

TEST_F (Canvas, HorizontalDragShiftsOnePointPerPixelAndMirrorsBelowZero)
{
    use (SampleFormer::horizontalDrag, ramp());
    hover (10.0f);
    drag ({ 50.0f, 100.0f }, { { 40.0f, 100.0f } }); // dx = -10 on segment 0
    const auto& p = canvas.getPoints();
    const auto r = ramp();
    EXPECT_EQ (p[0], r[10]);
    EXPECT_EQ (p[5], r[5]);
    EXPECT_EQ (p[10], r[0]);
    EXPECT_EQ (p[20], r[10]);
    EXPECT_EQ (p[255], r[245]);
    EXPECT_EQ (p[256], r[256]); // outside the segment

    // To the right the source index wraps at 2048: segment 7 by +20 reads points 1812.. and 0..
    use (SampleFormer::horizontalDrag, ramp());
    hover (700.0f);
    drag ({ 700.0f, 100.0f }, { { 720.0f, 100.0f } });
    EXPECT_EQ (canvas.getPoints()[1792], r[1812]);
    EXPECT_EQ (canvas.getPoints()[2040], r[12]);
}

TEST_F (Canvas, BlurScalesTheWindowByItsDistanceFromTheWindowCentre)
{
    // All 0.5: c = 0.5, factor 1, nothing changes.
    use (SampleFormer::blurSamples, filled (0.5));
    drag ({ 300.0f, 100.0f }, { { 300.0f, 100.0f } });
    EXPECT_EQ (canvas.getPoints(), filled (0.5));

    // Alternating +-0.5 around 0: c = 0, each point shrinks by 1 - |0.5 - 0| to +-0.25, in the
    // 64-point window from floor(x / w * 2048) only.
    auto alternating = filled (0.0);
    for (int i = 0; i < alternating.size(); ++i)
        alternating.set (i, i % 2 == 0 ? 0.5 : -0.5);
    use (SampleFormer::blurSamples, alternating);
    const float x = xOf (1000);
    drag ({ x, 100.0f }, { { x, 100.0f } });
    const auto& p = canvas.getPoints();
    EXPECT_DOUBLE_EQ (p[999], -0.5);
    EXPECT_DOUBLE_EQ (p[1000], 0.25);
    EXPECT_DOUBLE_EQ (p[1063], -0.25);
    EXPECT_DOUBLE_EQ (p[1064], 0.5);

    // At the right edge the window stops at the last point (starts at 1984).
    use (SampleFormer::blurSamples, alternating);
    drag ({ (float) W, 100.0f }, { { (float) W, 100.0f } });
    EXPECT_DOUBLE_EQ (canvas.getPoints()[1983], -0.5);
    EXPECT_DOUBLE_EQ (canvas.getPoints()[1984], 0.25);
    EXPECT_DOUBLE_EQ (canvas.getPoints()[2047], -0.25);
}

TEST_F (Canvas, DrawLineWritesFromTheStartPointUpToButNotIncludingTheEnd)
{
    // From point 100 at value -0.5 (y = h / 4) to point 110 at +0.5 (y = 3h / 4): ten steps of 0.1.
    const float y0 = H * 0.25f, y1 = H * 0.75f;
    use (SampleFormer::drawLine, filled (0.0));
    drag ({ xOf (100), y0 }, { { xOf (110), y1 } });
    auto p = canvas.getPoints();
    EXPECT_EQ (p[99], 0.0);
    EXPECT_NEAR (p[100], -0.4, 1e-9); // start value plus one step
    EXPECT_NEAR (p[105], 0.1, 1e-9);
    EXPECT_NEAR (p[109], 0.5, 1e-9);
    EXPECT_EQ (p[110], 0.0);

    // Backwards: points 110 down to 101 change, 100 does not.
    use (SampleFormer::drawLine, filled (0.0));
    drag ({ xOf (110), y0 }, { { xOf (100), y1 } });
    p = canvas.getPoints();
    EXPECT_EQ (p[111], 0.0);
    EXPECT_NEAR (p[110], -0.4, 1e-9);
    EXPECT_NEAR (p[101], 0.5, 1e-9);
    EXPECT_EQ (p[100], 0.0);

    // The lines of one drag stay: a drag on to 120 and back to 105 keeps 110..119 of the longer line.
    use (SampleFormer::drawLine, filled (0.0));
    drag ({ xOf (100), y0 }, { { xOf (120), y1 }, { xOf (105), y0 } });
    p = canvas.getPoints();
    EXPECT_NEAR (p[119], 0.5, 1e-9);
    EXPECT_NEAR (p[104], -0.5, 1e-9); // the flat line back to 105
    EXPECT_NEAR (p[105], -0.2, 1e-9); // the first line, in steps of 0.05
}

TEST_F (Canvas, DrawWaveformFollowsTheMouseAndReportsEveryStep)
{
    use (SampleFormer::drawWaveform, filled (0.0));
    // A stroke at three quarters of the height (value 0.5) from x 100 to x 200 in two moves.
    drag ({ 100.0f, H * 0.75f }, { { 150.0f, H * 0.75f }, { 200.0f, H * 0.75f } });
    const auto& p = canvas.getPoints();
    const int first = (int) (101.0f / W * 2048), last = (int) (200.0f / W * 2048);
    for (int i = first; i <= last; ++i)
        ASSERT_DOUBLE_EQ (p[i], 0.5) << i;
    EXPECT_EQ (p[first - 8], 0.0);
    EXPECT_EQ (p[last + 1], 0.0);

    // One "ON_CHANGE" per drag step and one for the mouse-up.
    ASSERT_TRUE (log.waitFor (3));
    log.settle();
    EXPECT_EQ (log.received, juce::StringArray ({ "ON_CHANGE", "ON_CHANGE", "ON_CHANGE" }));

    // Positions outside the canvas are limited to it: a drag past the bottom writes +1.
    drag ({ 10.0f, H * 0.5f }, { { 10.0f, H + 80.0f }, { 30.0f, H + 80.0f } });
    EXPECT_DOUBLE_EQ (canvas.getPoints()[(int) (20.0f / W * 2048)], 1.0);
}

TEST_F (Canvas, CutFlattensTheSegmentUnderTheMouse)
{
    use (SampleFormer::cutFlatten, filled (0.7));
    drag ({ 150.0f, 50.0f }, { { 160.0f, 60.0f } }); // no segment yet: nothing
    EXPECT_EQ (canvas.getPoints(), filled (0.7));

    hover (150.0f); // segment 1
    drag ({ 150.0f, 50.0f }, { { 160.0f, 60.0f } });
    const auto& p = canvas.getPoints();
    EXPECT_EQ (p[255], 0.7);
    EXPECT_EQ (p[256], 0.0);
    EXPECT_EQ (p[511], 0.0);
    EXPECT_EQ (p[512], 0.7);
}

TEST_F (Canvas, RightClickAsksForTheSubWaveMenuOnlyWithSegmentTools)
{
    const auto rightClick = [this] (float x)
    {
        const auto e = mouseEvent (canvas, { x, 40.0f }, { x, 40.0f }, false, juce::ModifierKeys::rightButtonModifier);
        canvas.mouseDown (e);
        canvas.mouseUp (mouseEvent (canvas, { x, 40.0f }, { x, 40.0f }, false, {}));
    };

    struct Case { int tool; bool asks; };
    for (auto c : { Case { 0, true }, Case { 1, false }, Case { 2, true }, Case { 3, false }, Case { 4, false }, Case { 5, true } })
    {
        log.received.clear();
        canvas.setTool (c.tool);
        rightClick (500.0f); // segment 5
        ASSERT_TRUE (log.waitFor (c.asks ? 2 : 1));
        log.settle();
        EXPECT_EQ (log.received.contains ("SHOW_CLICK_MENU"), c.asks) << "tool " << c.tool;
        EXPECT_EQ (log.received[log.received.size() - 1], "ON_CHANGE") << "tool " << c.tool;
        if (c.asks)
        {
            EXPECT_EQ (canvas.getSegment(), 5);
        }
        canvas.mouseExit (mouseEvent (canvas, { -1.0f, 0.0f }, { -1.0f, 0.0f }, false, {}));
    }
    // Leaving clears the segment only with the segment tools.
    canvas.setTool (0);
    hover (10.0f);
    canvas.setTool (1);
    canvas.mouseExit (mouseEvent (canvas, { -1.0f, 0.0f }, { -1.0f, 0.0f }, false, {}));
    EXPECT_EQ (canvas.getSegment(), 0);
}

TEST_F (Canvas, DroppedWavFileReplacesThePointsItHoldsAndZeroesTheRest)
{
    const auto dir = testFolder();
    const auto wav = dir.getChildFile ("short.WAV");
    juce::WavAudioFormat format;
    writeAudio (format, wav, 2, 100, [] (int c, int i) { return c == 0 ? (float) i / 200.0f : -0.9f; });

    EXPECT_TRUE (canvas.isInterestedInFileDrag ({ wav.getFullPathName() }));
    EXPECT_FALSE (canvas.isInterestedInFileDrag ({ wav.getFullPathName(), wav.getFullPathName() }));
    EXPECT_FALSE (canvas.isInterestedInFileDrag ({ dir.getChildFile ("a.aif").getFullPathName() }));

    canvas.setSamples (filled (0.3));
    canvas.filesDropped ({ wav.getFullPathName() }, 10, 10);
    const auto& p = canvas.getPoints();
    ASSERT_EQ (p.size(), 2048);
    EXPECT_NEAR (p[1], 1.0 / 200.0, 1e-6); // first channel
    EXPECT_NEAR (p[99], 99.0 / 200.0, 1e-6);
    for (int i = 100; i < 2048; ++i)
        ASSERT_EQ (p[i], 0.0) << i;
    EXPECT_EQ (canvas.getReference(), p);
    ASSERT_TRUE (log.waitFor (1));
    EXPECT_EQ (log.received[0], "ON_CHANGE");

    // A file that is not a WAV file changes nothing and is reported.
    const auto bad = dir.getChildFile ("bad.wav");
    bad.replaceWithText ("not audio at all");
    juce::String reported;
    canvas.onUnreadableFile = [&] (const juce::String& path) { reported = path; };
    const auto before = canvas.getPoints();
    canvas.filesDropped ({ bad.getFullPathName() }, 10, 10);
    EXPECT_EQ (canvas.getPoints(), before);
    EXPECT_EQ (reported, bad.getFullPathName());
    dir.deleteRecursively();
}

TEST_F (Canvas, DroppedXmlTextNamesTheFileOfItsFirstRegion)
{
    const auto dir = testFolder();
    const auto wav = dir.getChildFile ("named.aud"); // read as WAV whatever the extension
    juce::WavAudioFormat format;
    writeAudio (format, wav, 1, 10, [] (int, int) { return 0.5f; });

    EXPECT_EQ (SampleFormer::pathFromXml ("<a><Region><FILENAME>/x/y.wav</FILENAME></Region></a>"), "/x/y.wav");
    EXPECT_EQ (SampleFormer::pathFromXml ("<a><other/><region><name>z</name><fileName>/f</fileName></region></a>"), "/f");
    EXPECT_EQ (SampleFormer::pathFromXml ("<a><region><name>z</name></region><region><filename>/f</filename></region></a>"), "");
    EXPECT_EQ (SampleFormer::pathFromXml ("<filename>/f</filename>"), "");
    EXPECT_EQ (SampleFormer::pathFromXml ("no xml"), "");

    EXPECT_TRUE (canvas.isInterestedInTextDrag ("anything"));
    canvas.textDropped ("<list><region>no file</region></list>", 0, 0);
    EXPECT_EQ (canvas.getPoints(), filled (0.0));

    canvas.textDropped ("<list><region><filename>" + wav.getFullPathName() + "</filename></region></list>", 0, 0);
    EXPECT_NEAR (canvas.getPoints()[9], 0.5, 1e-6);
    EXPECT_EQ (canvas.getPoints()[10], 0.0);
    dir.deleteRecursively();
}

TEST_F (Canvas, PaintsTheWaveBelowTheCentreForPositiveValuesAndTheSegmentColumn)
{
    // First half +1 (drawn low), second half -1 (drawn high): m = 205, y = v * 102.5 + 102 + 5.
    auto wave = filled (1.0);
    for (int i = 1024; i < 2048; ++i)
        wave.set (i, -1.0);
    canvas.setSamples (wave);
    EXPECT_EQ (canvas.displayY (1.0), 209);
    EXPECT_EQ (canvas.displayY (-1.0), 4);
    EXPECT_EQ (canvas.displayY (0.0), 107);

    canvas.setTool (0);
    hover (700.0f); // segment 7
    const auto image = guitest::paint (canvas);
    // The 1-pixel line at a whole y lights the rows around it.
    const auto blue = [&] (int x, int y)
    {
        for (int row = y - 1; row <= y; ++row)
            if (image.getPixelAt (x, row).getBlue() > 0x60)
                return true;
        return false;
    };
    EXPECT_TRUE (blue (100, 209));
    EXPECT_TRUE (blue (500, 4));
    EXPECT_FALSE (blue (100, 107));
    EXPECT_FALSE (blue (500, 209));

    // The highlighted column is lighter than the same row elsewhere.
    EXPECT_GT (image.getPixelAt (700, 60).getBrightness(), image.getPixelAt (500, 60).getBrightness());
}
