// Controls: tab strips, keys and switches, knob film strips, the fader cap and the meter.

#include "SkinPainter.h"

namespace skinpaint
{
using quenrith::skin::Id;
using R = juce::Rectangle<float>;

// Half-turn constant, used by powerGlyph to place the arc ends as fractions of a turn.
constexpr float pi = juce::MathConstants<float>::pi;

// Tab strips: a row of tab cells repeated in 20-pixel rows; the top row shows every tab open
// (joined to the page below, an accent mark on top), the rows below closed (a shade darker, with
// the page's top edge under them). Past the last tab the strip is an empty stretch of tab row.
static void tabCell (Canvas& c, R r, const char* label, bool open)
{
    auto& g = c.g;
    const float corner = 3.0f;
    juce::Path body;
    // The body runs corner pixels below the cell and only its top corners are rounded; the clip
    // below cuts that extension off, so the bottom stays square and flush with the cell's lower
    // edge.
    body.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight() + corner, corner, corner, true, true,
                              false, false);
    g.saveState();
    // The clip is bounded by saveState/restoreState, so it covers only the tab shapes; the label
    // drawn after restoreState is not clipped.
    g.reduceClipRegion (r.toNearestInt());
    g.setColour (open ? c.pal.panel : c.pal.tabClosed);
    g.fillPath (body);
    if (open)
    {
        g.setColour (c.pal.highlight);
        g.fillRect (R (r.getX() + 2.0f, r.getY() + 1.0f, r.getWidth() - 4.0f, 1.0f));
    }
    g.setColour (c.pal.edge);
    juce::Path outline;
    // The outline is extended by the same amount, so its bottom stroke falls outside the clip and
    // the tab's sides stay open at the bottom, letting an open tab join the page beneath.
    outline.addRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, r.getWidth() - 1.0f, r.getHeight() + corner, corner,
                                 corner, true, true, false, false);
    g.strokePath (outline, juce::PathStrokeType (1.0f));
    // Still in the edge colour, closed tabs get a 1-pixel bottom line standing for the page's top
    // edge. Open tabs instead get a 2-pixel accent bar inset 4 pixels, below the 1-pixel highlight
    // inset 2: a 60-pixel cell gives a 56-pixel highlight and a 52-pixel bar.
    if (! open)
        g.fillRect (R (r.getX(), r.getBottom() - 1.0f, r.getWidth(), 1.0f));
    else
    {
        g.setColour (c.pal.accent);
        g.fillRect (R (r.getX() + 4.0f, r.getY() + 2.0f, r.getWidth() - 8.0f, 2.0f));
    }
    g.restoreState();

    g.setColour (open ? c.pal.title : c.pal.caption.withAlpha (0.75f));
    drawText (g, label, captionFont(), r.translated (0.0f, open ? 1.0f : 0.5f), juce::Justification::centred);
}

void paintTabs (Canvas& c, int cellW, std::initializer_list<const char*> labels)
{
    auto& g = c.g;
    // Integer division drops a partial row: a height of 50 gives rows 0 and 1, and the last 10
    // pixels stay unpainted. Row 0 draws every tab open; all other rows draw every tab closed.
    const int rows = c.height / 20;
    const float tabsRight = (float) (cellW * (int) labels.size());
    for (int row = 0; row < rows; ++row)
    {
        const float y = (float) row * 20.0f;
        int i = 0;
        for (auto* label : labels)
            tabCell (c, R ((float) (i++ * cellW), y, (float) cellW, 20.0f), label, row == 0);
        if (tabsRight < (float) c.width)
        {
            g.setColour (c.pal.chassis);
            g.fillRect (R (tabsRight, y, (float) c.width - tabsRight, 20.0f));
            g.setColour (c.pal.edge);
            g.fillRect (R (tabsRight, y + 19.0f, (float) c.width - tabsRight, 1.0f));
        }
    }
}

// A key: flat face with an engraved edge (off), or a dark lit screen (on).
static void key (Canvas& c, R r, bool on, float corner = 2.5f)
{
    auto& g = c.g;
    if (on)
    {
        g.setColour (c.pal.well);
        g.fillRoundedRectangle (r, corner);
        g.setColour (c.pal.wellEdge);
        g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);
        g.setColour (c.pal.accent.withAlpha (0.35f));
        g.drawRoundedRectangle (r.reduced (1.5f), corner - 1.0f, 1.0f);
    }
    else
    {
        // The drop shadow sits 1 pixel below the face and is stronger on a dark palette, 0.35
        // against 0.10 alpha.
        g.setColour (juce::Colours::black.withAlpha (c.pal.dark ? 0.35f : 0.10f));
        g.fillRoundedRectangle (r.translated (0.0f, 1.0f), corner);
        g.setColour (c.pal.key);
        g.fillRoundedRectangle (r, corner);
        g.setColour (c.pal.keyEdge);
        g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);
        g.setColour (c.pal.highlight);
        // The highlight spans only the straight part of the top edge, between the corners: corner
        // 2.5 on a 20-wide key gives a 15-pixel line starting at x + 2.5.
        g.fillRect (R (r.getX() + corner, r.getY() + 1.0f, r.getWidth() - 2.0f * corner, 1.0f));
    }
}

void textKeys (Canvas& c, const char* label)
{
    // The canvas is split into two equal cells, off on top and on below; a height of 40 puts off
    // at y 0 to 19 and on at y 20 to 39.
    const float cellH = (float) c.height * 0.5f;
    for (int state = 0; state < 2; ++state)
    {
        const auto r = R (0.0f, cellH * (float) state, (float) c.width, cellH).reduced (0.0f, 0.0f);
        // Trimming 1 pixel off each cell's bottom leaves a 1-pixel gap between the two states.
        key (c, r.withTrimmedBottom (1.0f), state == 1);
        c.g.setColour (state == 1 ? c.pal.accent : c.pal.caption);
        drawText (c.g, label, font (Weight::semiBold, 8.5f, 0.1f), r.withTrimmedBottom (1.0f),
                  juce::Justification::centred);
    }
}

static juce::Path powerGlyph (juce::Point<float> centre, float r)
{
    juce::Path p;
    // JUCE arc angles run clockwise from twelve o'clock, so the arc from 0.22π to 1.78π leaves a
    // 0.44π gap centred at the top. The stem rises through that gap, from 1 pixel above the arc to
    // just above the centre.
    p.addCentredArc (centre.x, centre.y, r, r, 0.0f, 0.22f * pi, 1.78f * pi, true);
    p.startNewSubPath (centre.x, centre.y - r - 1.0f);
    p.lineTo (centre.x, centre.y - 0.5f);
    return p;
}

void paintOscOnOff (Canvas& c)
{
    for (int state = 0; state < 2; ++state)
    {
        // Fixed 27 by 26 cells stacked vertically, off at y 0 and on at y 26. The inset leaves a
        // 25 by 23 key.
        const auto r = R (0.0f, 26.0f * (float) state, 27.0f, 26.0f).reduced (1.0f, 1.5f);
        key (c, r, state == 1, 3.0f);
        const auto glyph = powerGlyph (r.getCentre().translated (0.0f, 0.5f), 5.5f);
        if (state == 1)
        {
            c.g.setColour (c.pal.accent.withAlpha (0.25f));
            c.g.strokePath (glyph, juce::PathStrokeType (4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        c.g.setColour (state == 1 ? c.pal.accent : c.pal.caption.withAlpha (0.8f));
        c.g.strokePath (glyph, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void paintPowerSheet (Canvas& c)
{
    // Shared by both themes: a dark round key that reads on light and dark panels alike.
    for (int state = 0; state < 2; ++state)
    {
        // Each 26-pixel cell is inset 4 pixels, giving an 18-pixel round key. A glyph of radius
        // 4.5 sits at its centre, and the shadow is the same circle dropped 1 pixel.
        const auto r = R (0.0f, 26.0f * (float) state, 26.0f, 26.0f).reduced (4.0f);
        c.g.setColour (juce::Colours::black.withAlpha (0.3f));
        c.g.fillEllipse (r.translated (0.0f, 1.0f));
        c.g.setColour (juce::Colour (state == 1 ? 0xFF14181D : 0xFF3A414A));
        c.g.fillEllipse (r);
        c.g.setColour (state == 1 ? juce::Colour (0xFF46AFFF).withAlpha (0.6f) : juce::Colour (0xFF59626D));
        c.g.drawEllipse (r.reduced (0.5f), 1.0f);
        const auto glyph = powerGlyph (r.getCentre(), 4.5f);
        c.g.setColour (state == 1 ? juce::Colour (0xFF46AFFF) : juce::Colour (0xFFAEB6BF));
        c.g.strokePath (glyph, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

// The LFO's Free/Sync pair and the effect row's delay switch.
void paintSegment (Canvas& c, const char* label)
{
    for (int state = 0; state < 2; ++state)
    {
        // Cells are 53 by 23, stacked off then on; after the inset the key is 51 by 19.
        const auto r = R (0.0f, 23.0f * (float) state, 53.0f, 23.0f).reduced (1.0f, 2.0f);
        key (c, r, state == 1, 3.0f);
        c.g.setColour (state == 1 ? c.pal.accent : c.pal.caption);
        drawText (c.g, label, font (Weight::semiBold, 9.0f, 0.12f), r, juce::Justification::centred);
    }
}

// Toggle keys leave their face clear: the caption painted into the panel under them shows
// through; the lit state washes the face in the accent colour.
void paintToggle (Canvas& c)
{
    auto& g = c.g;
    for (int state = 0; state < 2; ++state)
    {
        // Cells of 55 by 16 inset half a pixel so the 1-pixel outline lands on whole pixels. The
        // off state paints only the outline.
        const auto r = R (0.0f, 16.0f * (float) state, 55.0f, 16.0f).reduced (0.5f);
        if (state == 1)
        {
            g.setColour (c.pal.accent.withAlpha (0.22f));
            g.fillRoundedRectangle (r, 3.0f);
        }
        g.setColour (state == 1 ? c.pal.accent : c.pal.keyEdge);
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
    }
}

void paintSubTab (Canvas& c)
{
    auto& g = c.g;
    // Off: nothing (the caption in the screen shows); on: an accent wash and underline.
    const auto r = R (0.0f, 12.0f, 50.0f, 12.0f);
    g.setColour (c.pal.accent.withAlpha (0.16f));
    // The wash stops 1 pixel short of the bottom so the underline sits below it. The underline is
    // inset 3 pixels per side, 44 pixels wide.
    g.fillRoundedRectangle (r.withTrimmedBottom (1.0f), 2.0f);
    g.setColour (c.pal.accent);
    g.fillRect (R (r.getX() + 3.0f, r.getBottom() - 1.0f, r.getWidth() - 6.0f, 1.0f));
}

void paintMonoPoly (Canvas& c)
{
    auto& g = c.g;
    for (int state = 0; state < 2; ++state)
    {
        // Two 38-row cells, off at y 0 and on at y 38, each with a 9 by 35 slot well at x 4.
        const float y0 = 38.0f * (float) state;
        drawWell (c, R (4.0f, y0 + 1.0f, 9.0f, 35.0f), 3.0f);
        // Off (mono) holds the thumb down, on (poly) up.
        const auto thumb = R (1.5f, y0 + (state == 1 ? 2.0f : 22.0f), 14.0f, 13.0f);
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillRoundedRectangle (thumb.translated (0.0f, 1.0f), 2.5f);
        g.setColour (c.pal.knobCap);
        g.fillRoundedRectangle (thumb, 2.5f);
        g.setColour (c.pal.knobRim);
        g.drawRoundedRectangle (thumb.reduced (0.5f), 2.5f, 1.0f);
        g.setColour (state == 1 ? c.pal.accent : c.pal.indicator.withAlpha (0.7f));
        // The 2-pixel mark is centred on the thumb's rounded centre. The on thumb spans y 2 to 15
        // with centre 8.5, which rounds to 9, so the mark fills rows 8 and 9. The off thumb,
        // centre 28.5, gets rows 28 and 29.
        g.fillRect (R (thumb.getX() + 3.0f, std::round (thumb.getCentreY()) - 1.0f, thumb.getWidth() - 6.0f, 2.0f));
    }
}

static juce::Path toolIcon (int tool, juce::Point<float> c)
{
    juce::Path p;
    const float x = c.x, y = c.y;
    // Tools 0 to 4 each have a shape; any other index, negative ones included, draws the cut icon.
    // Shapes reach about 7.5 pixels from the centre and are stroked, never filled.
    switch (tool)
    {
        case 0: // vertical drag
            p.startNewSubPath (x, y - 7.0f);
            p.lineTo (x, y + 7.0f);
            p.startNewSubPath (x - 3.5f, y - 3.5f);
            p.lineTo (x, y - 7.0f);
            p.lineTo (x + 3.5f, y - 3.5f);
            p.startNewSubPath (x - 3.5f, y + 3.5f);
            p.lineTo (x, y + 7.0f);
            p.lineTo (x + 3.5f, y + 3.5f);
            break;
        case 1: // draw: a pencil
            p.startNewSubPath (x - 6.0f, y + 6.0f);
            p.lineTo (x - 5.0f, y + 2.5f);
            p.lineTo (x + 3.5f, y - 6.0f);
            p.lineTo (x + 6.0f, y - 3.5f);
            p.lineTo (x - 2.5f, y + 5.0f);
            p.closeSubPath();
            p.startNewSubPath (x + 1.5f, y - 4.0f);
            p.lineTo (x + 4.0f, y - 1.5f);
            break;
        case 2: // horizontal drag
            p.startNewSubPath (x - 7.0f, y);
            p.lineTo (x + 7.0f, y);
            p.startNewSubPath (x - 3.5f, y - 3.5f);
            p.lineTo (x - 7.0f, y);
            p.lineTo (x - 3.5f, y + 3.5f);
            p.startNewSubPath (x + 3.5f, y - 3.5f);
            p.lineTo (x + 7.0f, y);
            p.lineTo (x + 3.5f, y + 3.5f);
            break;
        case 3: // blur: a soft brush
            p.addEllipse (x - 5.5f, y - 5.5f, 11.0f, 11.0f);
            p.addEllipse (x - 2.0f, y - 2.0f, 4.0f, 4.0f);
            break;
        case 4: // line between two points
            p.startNewSubPath (x - 5.5f, y + 5.0f);
            p.lineTo (x + 5.5f, y - 5.0f);
            p.addEllipse (x - 7.5f, y + 3.0f, 4.0f, 4.0f);
            p.addEllipse (x + 3.5f, y - 7.0f, 4.0f, 4.0f);
            break;
        default: // cut (flatten): a wave cut to a flat line
            p.startNewSubPath (x - 7.0f, y);
            p.cubicTo (x - 5.5f, y - 7.0f, x - 3.0f, y - 7.0f, x - 1.5f, y);
            p.lineTo (x + 7.0f, y);
            p.startNewSubPath (x + 1.0f, y - 5.0f);
            p.lineTo (x + 1.0f, y + 5.0f);
            break;
    }
    return p;
}

void paintTool (Canvas& c, int tool)
{
    for (int state = 0; state < 2; ++state)
    {
        // Cells of 23 by 26, off above on, inset to 21 by 23, with the icon centred in each.
        const auto r = R (0.0f, 26.0f * (float) state, 23.0f, 26.0f).reduced (1.0f, 1.5f);
        key (c, r, state == 1, 3.0f);
        c.g.setColour (state == 1 ? c.pal.accent : c.pal.caption);
        c.g.strokePath (toolIcon (tool, r.getCentre()),
                        juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void paintKnobStrip (Canvas& c, bool prominent)
{
    const float size = (float) c.width;
    // 61 frames, 0 through 60 inclusive, each a square of the canvas width stacked downward; frame
    // f gets value f / 60, so the ends are exactly 0 and 1. The canvas needs at least 61 times its
    // width in height: a 40-wide strip puts frame 30, value 0.5, at y 1200.
    for (int frame = 0; frame <= 60; ++frame)
    {
        // Restoring state every frame keeps the translations and clips from piling up across
        // frames.
        juce::Graphics::ScopedSaveState s (c.g);
        c.g.addTransform (juce::AffineTransform::translation (0.0f, size * (float) frame));
        // The clip is set after the translation, so it is in frame-local coordinates and keeps
        // each frame inside its own square.
        c.g.reduceClipRegion (0, 0, (int) size, (int) size);
        paintKnobFrame (c.g, c.pal, size, (float) frame / 60.0f, prominent);
    }
}

void paintFaderCap (Canvas& c)
{
    auto& g = c.g;
    const auto body = R (1.5f, 2.0f, 44.0f, 30.0f);
    g.setColour (juce::Colours::black.withAlpha (c.pal.dark ? 0.5f : 0.28f));
    // The shadow is the body dropped 1.5 pixels and grown half a pixel, darker on a dark palette.
    g.fillRoundedRectangle (body.translated (0.0f, 1.5f).expanded (0.5f), 3.5f);
    juce::ColourGradient face (c.pal.knobCap.brighter (0.18f), 0.0f, body.getY(), c.pal.knobCap.darker (0.1f), 0.0f,
                               body.getBottom(), false);
    g.setGradientFill (face);
    g.fillRoundedRectangle (body, 3.0f);
    g.setColour (c.pal.knobRim);
    g.drawRoundedRectangle (body.reduced (0.5f), 3.0f, 1.0f);
    // Grip ridges above and below the value line.
    for (float dy : { -9.0f, -6.0f, 6.0f, 9.0f })
    {
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        // With dy of minus 9, minus 6, 6 and 9, dark ridges fall on rows 8, 11, 23 and 26, each
        // with a faint light line one row below. All are inset 6 pixels, 32 wide.
        g.fillRect (R (body.getX() + 6.0f, 17.0f + dy, body.getWidth() - 12.0f, 1.0f));
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRect (R (body.getX() + 6.0f, 18.0f + dy, body.getWidth() - 12.0f, 1.0f));
    }
    g.setColour (c.pal.indicator);
    // The value line is inset 3 pixels (38 wide) and covers y 16.5 to 18.5, between the inner
    // ridge pairs.
    g.fillRect (R (body.getX() + 3.0f, 16.5f, body.getWidth() - 6.0f, 2.0f));
}

void paintMeter (Canvas& c)
{
    auto& g = c.g;
    for (int state = 0; state < 2; ++state)
    {
        const float y0 = 122.0f * (float) state;
        drawWell (c, R (1.0f, y0 + 1.0f, 22.0f, 119.0f), 2.5f);
        // Segments of 2 rows with a 1-row gap; those above 0 dB (-100 dB at the bottom, +6 dB at
        // the top) light in red.
        const float zeroDbY = y0 + 122.0f * 6.0f / 106.0f;
        // Segments start 4 rows down, every 3 rows, while a 2-row segment still ends by row 118: y
        // 4, 7, and so on up to 115, which makes 38 per cell. Only the segment at y 4 lies above
        // zeroDbY, so one segment lights red.
        for (float y = y0 + 4.0f; y + 2.0f <= y0 + 118.0f; y += 3.0f)
        {
            const bool over = y < zeroDbY;
            // The unlit cell paints every segment in a fixed dark colour whatever the level; only
            // the lit cell separates red from accent.
            juce::Colour col = state == 0 ? (c.pal.dark ? juce::Colour (0xFF1B2027) : juce::Colour (0xFF232930))
                                          : (over ? juce::Colour (0xFFFF5A47) : c.pal.accent);
            g.setColour (col);
            g.fillRect (R (5.0f, y, 14.0f, 2.0f));
        }
    }
}

} // namespace skinpaint
