/*
 * Shows a read-only wave as a path. setSamples copies the samples and, from kEnvelopeThreshold
 * points on, builds one min/max pair per block. redrawWave turns the samples or the pairs into the
 * path that paint strokes, and also fills in envelope mode. A right click goes through the
 * replaceable showMenu hook, and choosing item 1 sends a change message.
 */
#include "gui/waveeditor/WaveViewer.h"

#include <cmath>

namespace
{
double shown (double v) noexcept
{
    // NaN and infinities draw as 0, and other values are clamped, so 3.5 draws as 1.
    return std::isfinite (v) ? juce::jlimit (-1.0, 1.0, v) : 0.0;
}
} // namespace

WaveViewer::WaveViewer()
{
    setOpaque (false);
    showMenu = [safe = juce::Component::SafePointer<WaveViewer> (this)] (const juce::PopupMenu& menu,
                                                                          std::function<void (int)> done)
    {
        if (safe == nullptr)
            return;
        juce::PopupMenu (menu).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (safe.getComponent()),
                            [safe, done] (int result)
                            {
                                // The view may be deleted while the menu is open, and the result
                                // is then dropped.
                                if (safe != nullptr)
                                    done (result);
                            });
    };
}

void WaveViewer::setSamples (const juce::Array<double>& newSamples)
{
    if (newSamples == samples)
        return;

    samples = newSamples;
    if (showsEnvelope())
        rebuildEnvelope();
    else
        envelope.clear();
    redrawWave();
}

void WaveViewer::rebuildEnvelope()
{
    // One pair per started block of 1000 points: the running extremes start at 0 and the point
    // that starts a block closes the previous one, so the first pair is {0, 0}, those points enter
    // no pair and the last, unfinished block is left out.
    envelope.clear();
    double lo = 0.0, hi = 0.0;
    for (int j = 0; j < samples.size(); ++j)
    {
        if (j % kEnvelopeBlock != 0)
        {
            const double v = shown (samples.getUnchecked (j));
            lo = juce::jmin (lo, v);
            hi = juce::jmax (hi, v);
            continue;
        }
        // With 6500 points, j = 0, 1000, ..., 6000 push 7 pairs: {0, 0}, then points 1..999 and so
        // on up to 5001..5999. Every min stays at or below 0 and every max at or above 0.
        envelope.push_back ({ lo, hi > lo ? hi : lo });
        lo = hi = 0.0;
    }
}

void WaveViewer::redrawWave()
{
    ++redrawCount;
    path.clear();

    const int w = getWidth();
    const int h = getHeight();
    path.startNewSubPath (0.0f, (float) (h / 2));

    if (! showsEnvelope())
    {
        const int count = samples.size();
        for (int x = 0; x < w; ++x)
        {
            // Column x reads sample x * count / width, so 2048 samples over 512 pixels take every
            // fourth one, and an empty array reads 0.
            const auto index = (int) ((juce::int64) x * count / juce::jmax (1, w));
            const double v = shown (samples[index]);
            // Maps -1 to 5 and +1 to h - 5; with h = 110, 0 gives 55, which is the start point.
            const int y = (int) std::floor ((v + 1.0) * (h - 10) * 0.5 + 5.0);
            if (x > 0 || y != h / 2)
                path.lineTo ((float) x, (float) y);
        }
    }
    else if (! envelope.empty())
    {
        // The envelope uses the middle half of the height: minima along the top edge of the
        // shape, maxima back along the bottom.
        const auto pairs = (juce::int64) envelope.size();
        const auto pairAt = [&] (int x) -> const MinMax&
        { return envelope[(size_t) juce::jmin (pairs - 1, pairs * x / juce::jmax (1, w))]; };
        // With h = 110, -1 maps to 30, 0 to 55 and +1 to 80.
        const auto yOf = [h] (double v) { return (float) std::floor ((v + 2.0) * (h - 10) * 0.25 + 5.0); };

        for (int x = 0; x < w; ++x)
            path.lineTo ((float) x, yOf (pairAt (x).min));
        for (int x = w; x >= 1; --x)
            path.lineTo ((float) x, yOf (pairAt (x).max));
        path.closeSubPath();
    }
    repaint();
}

void WaveViewer::paint (juce::Graphics& g)
{
    if (showsEnvelope())
    {
        g.setColour (juce::Colour (kFillColour));
        g.fillPath (path);
    }
    g.setColour (juce::Colour (kLineColour));
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::beveled, juce::PathStrokeType::square));
}

juce::PopupMenu WaveViewer::createMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (1, "Send To Wave Editor");
    return menu;
}

void WaveViewer::menuFinished (int result)
{
    if (result == 1)
        sendChangeMessage();
}

void WaveViewer::mouseDown (const juce::MouseEvent& e)
{
    // The raw flags must be exactly the right button, so a held modifier key makes the click
    // ignored; only a 2048-point cycle offers the menu.
    if (e.mods.getRawFlags() != juce::ModifierKeys::rightButtonModifier || samples.size() != kCycleLength)
        return;

    showMenu (createMenu(), [safe = juce::Component::SafePointer<WaveViewer> (this)] (int result)
              {
                  if (safe != nullptr)
                      safe->menuFinished (result);
              });
}
