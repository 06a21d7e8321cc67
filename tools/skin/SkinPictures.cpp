// Small pictures: the preset frame and arrows, icons, the LFO shape sheet, the wait spinner and
// the application icon.

#include "SkinPainter.h"

namespace skinpaint
{
using quenrith::skin::Id;
using R = juce::Rectangle<float>;

constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour accent (0xFF46AFFF);

// Builds the stroke style used by most pictures here: curved joints and rounded end caps, so
// chevrons, traces and line ends have soft ends; w is the stroke width in canvas pixels.
static juce::PathStrokeType roundStroke (float w)
{
    return juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

void paintPresetFrame (Canvas& c)
{
    // Shared by both themes: a dark display in a thin bezel, with the arrows' places at its ends.
    auto& g = c.g;
    // The layers step inward from the canvas edge: the bezel fills it all, the display sits 2 px
    // in, a 1 px inner line is centred 2.5 px in, and a 1 px highlight is centred 0.5 px in.
    // Centring a 1 px stroke on a half pixel makes it cover exactly one pixel row.
    const auto outer = R (0, 0, (float) c.width, (float) c.height);
    g.setColour (juce::Colour (0xFF3A414A));
    g.fillRoundedRectangle (outer, 5.0f);
    g.setColour (juce::Colour (0xFF14181D));
    g.fillRoundedRectangle (outer.reduced (2.0f), 3.5f);
    g.setColour (juce::Colour (0xFF07090B));
    g.drawRoundedRectangle (outer.reduced (2.5f), 3.5f, 1.0f);
    g.setColour (juce::Colour (0x26FFFFFF));
    g.drawRoundedRectangle (outer.reduced (0.5f), 5.0f, 1.0f);
    // Dividers between the arrows and the name.
    g.setColour (juce::Colour (0xFF262C34));
    // The left divider covers x 22..23 and the right one covers width-23..width-22, so each sits
    // 22 px from its own edge; both leave 7 px free at top and bottom.
    g.fillRect (R (22.0f, 7.0f, 1.0f, (float) c.height - 14.0f));
    g.fillRect (R ((float) c.width - 23.0f, 7.0f, 1.0f, (float) c.height - 14.0f));
}

void paintArrow (Canvas& c, bool left)
{
    auto& g = c.g;
    // The chevron is centred on the canvas, so it stays centred whatever size the arrow image has.
    const float cx = (float) c.width * 0.5f, cy = (float) c.height * 0.5f;
    juce::Path chevron;
    // dx flips the chevron. For left, dx is -2.5, so the path runs from cx+2.5 above, to cx-2.5 at
    // the centre, and back to cx+2.5 below, pointing left. For right it is mirrored. Each arm
    // reaches 5 px above or below the centre.
    const float dx = left ? -2.5f : 2.5f;
    chevron.startNewSubPath (cx - dx, cy - 5.0f);
    chevron.lineTo (cx + dx, cy);
    chevron.lineTo (cx - dx, cy + 5.0f);
    g.setColour (juce::Colour (0xFF8A96A3));
    g.strokePath (chevron, roundStroke (1.8f));
}

void paintDropArrow (Canvas& c)
{
    juce::Path p;
    // Points down: two corners along y 2 and the tip at (5.5, 6.5). The coordinates are fixed and
    // do not follow c.width.
    p.addTriangle (1.5f, 2.0f, 9.5f, 2.0f, 5.5f, 6.5f);
    c.g.setColour (accent.withAlpha (0.85f));
    c.g.fillPath (p);
}

void paintActivity (Canvas& c)
{
    // A small display with a pulse trace: "sound is running".
    auto& g = c.g;
    // The display is inset 1 px at the sides and 4 px at top and bottom.
    const auto r = R (0, 0, (float) c.width, (float) c.height).reduced (1.0f, 4.0f);
    g.setColour (juce::Colour (0xFF14181D));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (juce::Colour (0xFF07090B));
    g.drawRoundedRectangle (r.reduced (0.5f), 3.0f, 1.0f);
    juce::Path trace;
    // The x offsets are measured from the left edge, so the pulse keeps its place and only the
    // flat run after it grows on a wider canvas. Relative to the centre line, the pulse goes 7 px
    // up, 8 px down, 3 px up, then back to the line.
    const float y = r.getCentreY();
    trace.startNewSubPath (r.getX() + 5.0f, y);
    trace.lineTo (r.getX() + 20.0f, y);
    trace.lineTo (r.getX() + 24.0f, y - 7.0f);
    trace.lineTo (r.getX() + 29.0f, y + 8.0f);
    trace.lineTo (r.getX() + 33.0f, y - 3.0f);
    trace.lineTo (r.getX() + 36.0f, y);
    trace.lineTo (r.getRight() - 5.0f, y);
    // The trace is stroked twice. The wide, faint stroke goes first as a glow, then the thin
    // full-colour line goes on top. Reversing the order would wash out the line.
    g.setColour (accent.withAlpha (0.25f));
    g.strokePath (trace, roundStroke (3.0f));
    g.setColour (accent);
    g.strokePath (trace, roundStroke (1.3f));
}

void paintDragHandle (Canvas& c)
{
    // Four arrows, in a grey that reads on light and dark panels.
    juce::Path p;
    // The centre is fixed, not taken from c.width or c.height, so the picture expects a canvas of
    // roughly 15 x 16.
    const float cx = 7.5f, cy = 8.0f;
    p.startNewSubPath (cx, cy - 6.0f);
    p.lineTo (cx, cy + 6.0f);
    p.startNewSubPath (cx - 6.0f, cy);
    p.lineTo (cx + 6.0f, cy);
    // One arrow head is built pointing up, with its tip at cy-7. It is then rotated by i quarter
    // turns about the centre, clockwise on screen: i=0 up, 1 right, 2 down, 3 left.
    for (int i = 0; i < 4; ++i)
    {
        const auto t = juce::AffineTransform::rotation ((float) i * 0.5f * pi, cx, cy);
        juce::Path head;
        head.addTriangle (cx - 2.5f, cy - 4.0f, cx + 2.5f, cy - 4.0f, cx, cy - 7.0f);
        p.addPath (head, t);
    }
    c.g.setColour (juce::Colour (0xFF7D8794));
    // The heads are stroked, not filled, so they show as outlined triangles joined to the cross.
    c.g.strokePath (p, roundStroke (1.2f));
}

void paintWaveArrow (Canvas& c, bool left)
{
    // White, because the wave menu tints it.
    juce::Path p;
    // The left triangle has its flat side at x 7.5 and its tip at x 2. The right one mirrors it,
    // with the flat side at 2.5 and the tip at 8.
    if (left)
        p.addTriangle (7.5f, 1.5f, 7.5f, 8.5f, 2.0f, 5.0f);
    else
        p.addTriangle (2.5f, 1.5f, 2.5f, 8.5f, 8.0f, 5.0f);
    c.g.setColour (juce::Colours::white);
    c.g.fillPath (p);
}

void paintSearchIcon (Canvas& c)
{
    juce::Path p;
    // The lens is centred at (5, 5) with radius 3.5. The handle starts at (7.6, 7.6), about 3.7
    // from the centre, so it begins just outside the ring and runs diagonally to (10.8, 10.8).
    p.addEllipse (1.5f, 1.5f, 7.0f, 7.0f);
    p.startNewSubPath (7.6f, 7.6f);
    p.lineTo (10.8f, 10.8f);
    c.g.setColour (juce::Colours::white);
    c.g.strokePath (p, roundStroke (1.4f));
}

void paintDragIcon (Canvas& c)
{
    // A file with an arrow leaving it: "drag this out".
    auto& g = c.g;
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    juce::Path page;
    // The page outline is left open at the top right: it runs from (6, 1.5) round three sides to
    // (9.5, 7), leaving a gap where the arrow leaves. The default stroke type gives it square
    // corners.
    page.startNewSubPath (6.0f, 1.5f);
    page.lineTo (1.5f, 1.5f);
    page.lineTo (1.5f, 10.5f);
    page.lineTo (9.5f, 10.5f);
    page.lineTo (9.5f, 7.0f);
    g.strokePath (page, juce::PathStrokeType (1.0f));
    juce::Path arrow;
    // The shaft runs from (5, 7) to the corner (10.5, 1.5). The second sub-path draws the head as
    // an L along the top and right edges, meeting at that corner.
    arrow.startNewSubPath (5.0f, 7.0f);
    arrow.lineTo (10.5f, 1.5f);
    arrow.startNewSubPath (7.0f, 1.5f);
    arrow.lineTo (10.5f, 1.5f);
    arrow.lineTo (10.5f, 5.0f);
    g.strokePath (arrow, roundStroke (1.2f));
}

// The LFO waveform drop-down's pictures, one 102 x 25 row per item (ids 1..5), drawn on the
// pop-up menu's black.
void paintLfoShapes (Canvas& c)
{
    auto& g = c.g;
    const char* names[] = { "SINE", "TRI", "SAW", "SQUARE", "CUSTOM" };
    for (int i = 0; i < 5; ++i)
    {
        // Row i starts at 25*i. For example SAW (i=2) uses y 50..75, its glyph box spans y 56..69
        // and x 10..38, and its label starts at x 48.
        const float y0 = 25.0f * (float) i;
        const auto glyph = R (10.0f, y0 + 6.0f, 28.0f, 13.0f);
        juce::Path p;
        // 56 steps give 57 samples, from t = 0 at the glyph's left edge to t = 1 at its right
        // edge.
        const int steps = 56;
        for (int k = 0; k <= steps; ++k)
        {
            const float t = (float) k / (float) steps;
            float v = 0.0f;
            switch (i)
            {
                case 0: v = std::sin (2.0f * pi * t); break;
                // Triangle: rises from 0 to 1 over the first quarter, falls to -1 at t = 0.75, and
                // climbs back to 0 at t = 1. For example t = 0.5 gives 0.
                case 1: v = t < 0.25f ? 4.0f * t : (t < 0.75f ? 2.0f - 4.0f * t : 4.0f * t - 4.0f); break;
                case 2: v = 1.0f - 2.0f * t; break;
                case 3: v = t < 0.5f ? 1.0f : -1.0f; break;
                // A blend of one and three cycles, with a phase shift on the second. Its magnitude
                // stays under 0.9, so it never touches the glyph box.
                default: v = 0.55f * std::sin (2.0f * pi * t) + 0.35f * std::sin (6.0f * pi * t + 0.6f); break;
            }
            const float x = glyph.getX() + glyph.getWidth() * t;
            // v = +1 maps to the top of the glyph box and -1 to the bottom, because screen y grows
            // downward.
            const float y = glyph.getCentreY() - v * glyph.getHeight() * 0.5f;
            if (k == 0)
                p.startNewSubPath (x, y);
            else if (i == 3 && k == steps / 2)
            {
                p.lineTo (x, glyph.getCentreY() - glyph.getHeight() * 0.5f);
                p.lineTo (x, glyph.getCentreY() + glyph.getHeight() * 0.5f);
            }
            else
                p.lineTo (x, y);
        }
        // The saw ends at the bottom right. A separate sub-path draws a vertical reset line at the
        // right edge, kept apart so that it is not joined to the ramp.
        if (i == 2)
        {
            p.startNewSubPath (glyph.getRight(), glyph.getBottom());
            p.lineTo (glyph.getRight(), glyph.getY());
        }
        g.setColour (accent);
        // Mitered joins keep the corners of the triangle and square shapes sharp, while the line
        // ends stay rounded.
        g.strokePath (p, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
        g.setColour (juce::Colours::white);
        // The label box spans x 48..102 and covers the full 25 px row, so the text is vertically
        // centred in the row.
        drawText (g, names[i], font (Weight::semiBold, 9.5f, 0.08f), R (48.0f, y0, 54.0f, 25.0f),
                  juce::Justification::centredLeft);
    }
}

void paintSpinner (Canvas& c)
{
    // 30 frames of 128 x 128: a quarter arc with a fading tail, one turn per loop.
    auto& g = c.g;
    // Frames are stacked vertically, one every 128 px, so the sheet is 128 wide and 3840 tall;
    // frame 29 is centred at y 3776.
    for (int frame = 0; frame < 30; ++frame)
    {
        const float cx = 64.0f, cy = 64.0f + 128.0f * (float) frame, r = 30.0f;
        juce::Path ring;
        // A faint full circle forms the track that the bright tail runs along.
        ring.addCentredArc (cx, cy, r, r, 0.0f, 0.0f, 2.0f * pi, true);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.strokePath (ring, juce::PathStrokeType (5.0f));
        // The head advances 2π/30 per frame, so 30 frames make exactly one turn; frame 15 puts the
        // head at π.
        const float head = 2.0f * pi * (float) frame / 30.0f;
        const int pieces = 12;
        for (int k = 0; k < pieces; ++k)
        {
            // The tail covers 1.6π behind the head in 12 pieces. Piece k spans from head -
            // 1.6π(k+1)/12 to head - 1.6πk/12, so piece 0 touches the head.
            const float a0 = head - 1.6f * pi * (float) (k + 1) / (float) pieces;
            const float a1 = head - 1.6f * pi * (float) k / (float) pieces;
            juce::Path seg;
            seg.addCentredArc (cx, cy, r, r, 0.0f, a0, a1, true);
            // Alpha falls off as (1 - k/12)^1.6: 1 at k = 0, about 0.33 at k = 6 and about 0.02 at
            // k = 11.
            g.setColour (accent.withAlpha (std::pow (1.0f - (float) k / (float) pieces, 1.6f)));
            // Only the leading piece gets a rounded cap. Butt caps on the others let neighbouring
            // pieces meet without overlapping caps stacking their alpha.
            g.strokePath (seg, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved,
                                                     k == 0 ? juce::PathStrokeType::rounded : juce::PathStrokeType::butt));
        }
    }
}


juce::Image paintIcon (int size)
{
    // The image is created cleared to transparent, so everything outside the rounded tile stays
    // see-through.
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    // Everything is drawn in a 256-unit design space scaled to the requested size. For example
    // size 32 gives s = 0.125, so the 240-unit tile becomes 30 px.
    const float s = (float) size / 256.0f;
    g.addTransform (juce::AffineTransform::scale (s));
    // A dark rounded square with the knob's value arc and a small wave inside it.
    const auto tile = R (8, 8, 240, 240);
    g.setColour (juce::Colour (0xFF1C2025));
    g.fillRoundedRectangle (tile, 48.0f);
    g.setColour (juce::Colour (0xFF323841));
    g.drawRoundedRectangle (tile.reduced (2.0f), 46.0f, 4.0f);
    juce::Path track, lit;
    // Angles run clockwise from twelve o'clock. The track sweeps from -0.75π to 0.75π, leaving a
    // gap at the bottom. The lit arc stops at 0.35π, which is 1.1π of the 1.5π sweep, about 73 %.
    track.addCentredArc (128, 128, 80, 80, 0.0f, -0.75f * pi, 0.75f * pi, true);
    lit.addCentredArc (128, 128, 80, 80, 0.0f, -0.75f * pi, 0.35f * pi, true);
    g.setColour (juce::Colour (0xFF3A424C));
    g.strokePath (track, roundStroke (18.0f));
    g.setColour (accent);
    g.strokePath (lit, roundStroke (18.0f));
    juce::Path wave;
    for (int k = 0; k <= 64; ++k)
    {
        const float t = (float) k / 64.0f;
        // One sine period spans x 88..168 around y 132. The minus sign makes the wave rise first
        // on screen.
        const float x = 88.0f + 80.0f * t, y = 132.0f - 22.0f * std::sin (2.0f * pi * t);
        if (k == 0)
            wave.startNewSubPath (x, y);
        else
            wave.lineTo (x, y);
    }
    g.setColour (juce::Colour (0xFFF2F2F2));
    // Small icons get a thicker wave: at size 32, 14 units are 1.75 px, where 10 units would be
    // only 1.25 px.
    g.strokePath (wave, roundStroke (size < 64 ? 14.0f : 10.0f));
    return image;
}
} // namespace skinpaint
