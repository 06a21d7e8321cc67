// The oscillators' wave views: one cycle, the envelope of long waves, "Send To Wave Editor".
#include "tests/gui/waveeditor/WaveEditorTestSupport.h"

#include "gui/waveeditor/WaveViewer.h"
#include "tests/gui/controls/ControlTestSupport.h"

using namespace quenrith::test;

namespace
{
constexpr int W = 215, H = 60; // the "WAVE" sub-page's view

juce::Array<double> wave (int n, std::function<double (int)> f)
{
    juce::Array<double> a;
    for (int i = 0; i < n; ++i)
        a.add (f (i));
    return a;
}

// The path's vertices, in order.
std::vector<juce::Point<float>> vertices (const juce::Path& path)
{
    std::vector<juce::Point<float>> v;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            v.push_back ({ it.x1, it.y1 });
    return v;
}
} // namespace

TEST (WaveViewer, ACycleIsDrawnOnePointPerPixelWithPositiveValuesLower)
{
    WaveViewer view;
    view.setSize (W, H);
    // Point i is +1 in the first half, -1 in the second: y = (v + 1) * 50 * 0.5 + 5.
    view.setSamples (wave (2048, [] (int i) { return i < 1024 ? 1.0 : -1.0; }));
    EXPECT_FALSE (view.showsEnvelope());

    const auto v = vertices (view.getPath());
    ASSERT_EQ (v.size(), (size_t) W + 1); // start at (0, h / 2), then every x
    EXPECT_EQ (v[0], juce::Point<float> (0.0f, 30.0f));
    EXPECT_EQ (v[1], juce::Point<float> (0.0f, 55.0f));
    EXPECT_EQ (v[107], juce::Point<float> (106.0f, 55.0f)); // 106 * 2048 / 215 = 1009
    EXPECT_EQ (v[109], juce::Point<float> (108.0f, 5.0f));  // 1028
    EXPECT_EQ (v[W], juce::Point<float> ((float) W - 1, 5.0f));

    // Out-of-range and damaged values are drawn at the edges or on the centre line.
    view.setSamples (wave (2048, [] (int i) { return i < 1024 ? 3.0 : std::numeric_limits<double>::quiet_NaN(); }));
    const auto limited = vertices (view.getPath());
    EXPECT_EQ (limited[1].y, 55.0f);
    EXPECT_EQ (limited[W].y, 30.0f);
}

TEST (WaveViewer, TheSameValuesTwiceRedrawOnce)
{
    WaveViewer view;
    view.setSize (W, H);
    const auto sine = wave (2048, [] (int i) { return std::sin (i * 0.003); });
    const int before = view.getRedrawCount();
    view.setSamples (sine);
    view.setSamples (sine);
    EXPECT_EQ (view.getRedrawCount(), before + 1);

    auto changed = sine;
    changed.set (2047, 0.5);
    view.setSamples (changed);
    EXPECT_EQ (view.getRedrawCount(), before + 2);
}

TEST (WaveViewer, LongWavesBecomeAnEnvelopeOfThousandPointBlocks)
{
    WaveViewer view;
    view.setSize (W, H);
    // 10000 points; block k (points 1000(k-1)+1 .. 1000k-1) spans -k/20 .. +k/20.
    view.setSamples (wave (10000, [] (int i)
    {
        const double k = i / 1000 + 1;
        return (i % 2 == 0 ? 1.0 : -1.0) * k / 20.0;
    }));
    ASSERT_TRUE (view.showsEnvelope());
    const auto& env = view.getEnvelope();
    ASSERT_EQ (env.size(), 10u);
    EXPECT_EQ (env[0].min, 0.0);
    EXPECT_EQ (env[0].max, 0.0);
    EXPECT_DOUBLE_EQ (env[1].min, -0.05);
    EXPECT_DOUBLE_EQ (env[1].max, 0.05);
    EXPECT_DOUBLE_EQ (env[9].min, -0.45); // points 8001..8999; 9001.. are left out
    EXPECT_DOUBLE_EQ (env[9].max, 0.45);

    // Extremes start at 0 per block, and a max not above the min takes the min.
    view.setSamples (wave (6000, [] (int) { return -0.5; }));
    ASSERT_EQ (view.getEnvelope().size(), 6u);
    EXPECT_EQ (view.getEnvelope()[2].min, -0.5);
    EXPECT_EQ (view.getEnvelope()[2].max, 0.0);
    view.setSamples (wave (7000, [] (int) { return 0.5; }));
    EXPECT_EQ (view.getEnvelope()[2].min, 0.0);
    EXPECT_EQ (view.getEnvelope()[2].max, 0.5);

    // The shape runs along the minima, back along the maxima, in the middle half of the height
    // ((v + 2) * 50 / 4 + 5: 30 for 0, 36 for 0.5), and is filled.
    const auto v = vertices (view.getPath());
    ASSERT_EQ (v.size(), (size_t) (1 + W + W));
    EXPECT_EQ (v[1], juce::Point<float> (0.0f, 30.0f));
    EXPECT_EQ (v[101], juce::Point<float> (100.0f, 30.0f));
    EXPECT_EQ (v[1 + W + (W - 100)], juce::Point<float> (100.0f, 36.0f));
    const auto image = guitest::paint (view);
    EXPECT_GT (image.getPixelAt (100, 33).getBlue(), 0); // inside the band: filled
    EXPECT_EQ (image.getPixelAt (100, 10).getBlue(), 0); // above it: empty
}

TEST (WaveViewer, SendToWaveEditorOnlyForACycleOf2048Points)
{
    WaveViewer view;
    view.setSize (W, H);
    ChangeCounter changes;
    view.addChangeListener (&changes);
    int menus = 0, answer = 1;
    view.showMenu = [&] (const juce::PopupMenu& menu, std::function<void (int)> done)
    {
        ++menus;
        juce::PopupMenu::MenuItemIterator it (menu);
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().text, "Send To Wave Editor");
        EXPECT_EQ (it.getItem().itemID, 1);
        done (answer);
    };
    const auto rightClick = [&]
    {
        view.mouseDown (guitest::mouseEvent (view, { 10.0f, 10.0f }, { 10.0f, 10.0f }, false,
                                             juce::ModifierKeys::rightButtonModifier));
    };

    view.setSamples (wave (3000, [] (int) { return 0.1; }));
    rightClick();
    EXPECT_EQ (menus, 0);

    view.setSamples (wave (2048, [] (int) { return 0.1; }));
    guitest::click (view, { 10.0f, 10.0f }); // left button: no menu
    EXPECT_EQ (menus, 0);
    rightClick();
    answer = 0; // dismissed
    rightClick();
    EXPECT_EQ (menus, 2);
    guitest::runUntil ([&] { return changes.count > 0; });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (changes.count, 1);
    view.removeChangeListener (&changes);
}
