/*
 * Drawing helpers shared by the skin painters. They supply per-theme palettes, the app's fonts,
 * text placed by measured width and cap height, and panel, recessed well and engraved-line
 * primitives. They also draw layout captions and the knob frame. paintImage makes a transparent
 * image at the requested scale and sends each skin id to its painter through a Canvas, which
 * bundles the Graphics, the palette, the unscaled size and the theme. The painters draw in
 * unscaled units because the scale is applied as a transform.
 */
#include "SkinPainter.h"

#include "gui/look/EmbeddedFont.h"

namespace skinpaint
{
using quenrith::layout::Entry;
using quenrith::layout::Page;
using quenrith::layout::Place;

// Only darkTheme gets the dark palette; any other value gets the light one. Both lists are
// aggregate-initialised, so their order must follow the Palette member order. The accent colour is
// the same in both themes.
Palette Palette::forTheme (int theme)
{
    const juce::Colour accent (0xFF46AFFF);
    if (theme == quenrith::skin::darkTheme)
        return { juce::Colour (0xFF1C2025), juce::Colour (0xFF242930), juce::Colour (0xFF323841),
                 juce::Colour (0xFFA9B2BC), juce::Colour (0xFFD5DBE1), juce::Colour (0xFF0F1216),
                 juce::Colour (0xFF07090B), juce::Colour (0xFF8390A0), accent,
                 juce::Colour (0xFF3A414A), juce::Colour (0xFF4D5560), juce::Colour (0xFFF2F2F2),
                 juce::Colour (0xFF3A424C), juce::Colour (0xFF1E2228), juce::Colour (0x0DFFFFFF),
                 juce::Colour (0x66000000), juce::Colour (0xFF2D333B), juce::Colour (0xFF3F4751), true };

    return { juce::Colour (0xFFE6E4DF), juce::Colour (0xFFD8D6D0), juce::Colour (0xFFB9B6AE),
             juce::Colour (0xFF3B4047), juce::Colour (0xFF23272C), juce::Colour (0xFF14181D),
             juce::Colour (0xFF07090B), juce::Colour (0xFF8390A0), accent,
             juce::Colour (0xFF2B3036), juce::Colour (0xFF4A525B), juce::Colour (0xFFF2F2F2),
             juce::Colour (0xFFB3AFA6), juce::Colour (0xFFC8C5BE), juce::Colour (0x8CFFFFFF),
             juce::Colour (0x26000000), juce::Colour (0xFFE9E7E2), juce::Colour (0xFFA8A49B), false };
}

juce::Font font (Weight weight, float pixels, float tracking)
{
    using quenrith::fonts::Face;
    // Any weight other than bold or regular maps to semi-bold.
    const auto face = weight == Weight::bold       ? Face::bold
                      : weight == Weight::regular  ? Face::regular
                                                   : Face::semiBold;
    auto f = quenrith::fonts::font (face, pixels);
    // Tracking is applied as JUCE's extra kerning factor, a fraction of the font height.
    f.setExtraKerningFactor (tracking);
    return f;
}

juce::Font captionFont() { return quenrith::fonts::captionFont(); }
juce::Font titleFont() { return quenrith::fonts::titleFont(); }

// Places text itself rather than using Graphics justification. The x position comes from the
// measured width, the baseline from the font's cap height, and both are rounded to whole pixels so
// glyphs stay crisp.
void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& f, juce::Rectangle<float> area,
               juce::Justification just)
{
    g.setFont (f);
    const float width = f.getStringWidthFloat (text);
    // The cap height is found by scaling the font height by the face's cap-height-per-em over its
    // height-per-em.
    const float capHeight = f.getHeight() / quenrith::fonts::heightPerEm * quenrith::fonts::capHeightPerEm;

    float x = area.getX();
    if (just.testFlags (juce::Justification::horizontallyCentred))
        x = area.getCentreX() - width * 0.5f;
    else if (just.testFlags (juce::Justification::right))
        x = area.getRight() - width;

    // Centring on the cap height centres the capitals. For an area at y 0 with height 20 and a cap
    // height of 7, the baseline is 13.5, which rounds to 14.
    float baseline = area.getCentreY() + capHeight * 0.5f;
    if (just.testFlags (juce::Justification::top))
        baseline = area.getY() + capHeight;
    else if (just.testFlags (juce::Justification::bottom))
        baseline = area.getBottom();

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (f, text, std::round (x), std::round (baseline));
    glyphs.draw (g);
}

// Fills the panel, then draws a highlight one pixel below the top edge, inset by the corner so it
// stays off the rounded corners. The border is inset half a pixel so its 1-pixel stroke lands on
// whole pixels.
void fillPanel (Canvas& c, juce::Rectangle<float> r, float corner)
{
    auto& g = c.g;
    g.setColour (c.pal.panel);
    g.fillRoundedRectangle (r, corner);
    g.setColour (c.pal.highlight);
    g.drawHorizontalLine ((int) r.getY() + 1, r.getX() + corner, r.getRight() - corner);
    g.setColour (c.pal.edge);
    g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);
}

void drawWell (Canvas& c, juce::Rectangle<float> r, float corner)
{
    auto& g = c.g;
    // A lighter lip under the lower edge makes the screen read as recessed.
    g.setColour (c.pal.dark ? juce::Colour (0x14FFFFFF) : juce::Colour (0xB3FFFFFF));
    // The lip is drawn first and shifted one pixel down, so the well covers it except along the
    // bottom row.
    g.fillRoundedRectangle (r.translated (0.0f, 1.0f), corner);
    g.setColour (c.pal.well);
    g.fillRoundedRectangle (r, corner);
    g.setColour (c.pal.wellEdge);
    g.drawRoundedRectangle (r.reduced (0.5f), corner, 1.0f);
    // A faint line two pixels above the bottom lightens the inside of the lower edge.
    g.setColour (juce::Colour (0x0AFFFFFF));
    g.drawHorizontalLine ((int) r.getBottom() - 2, r.getX() + 2.0f, r.getRight() - 2.0f);
}

// Draws a 1-pixel edge line with a highlight line one pixel below it, or one pixel to its right.
// Only y1 == y2 counts as horizontal; anything else is drawn as a vertical line of height y2 - y1
// from x1.
void engrave (Canvas& c, float x1, float y1, float x2, float y2)
{
    auto& g = c.g;
    const bool horizontal = y1 == y2;
    g.setColour (c.pal.edge);
    g.fillRect (juce::Rectangle<float> (x1, y1, horizontal ? x2 - x1 : 1.0f, horizontal ? 1.0f : y2 - y1));
    g.setColour (c.pal.highlight);
    g.fillRect (juce::Rectangle<float> (x1 + (horizontal ? 0.0f : 1.0f), y1 + (horizontal ? 1.0f : 0.0f),
                                        horizontal ? x2 - x1 : 1.0f, horizontal ? 1.0f : y2 - y1));
}

void paintCaption (Canvas& c, const Entry& e, int dx, int dy)
{
    // Skips entries that are not painted, have no place, or have an empty caption.
    if (! e.painted || e.place == Place::none || *e.caption == 0)
        return;

    const auto box = juce::Rectangle<float> ((float) (e.x + dx), (float) (e.y + dy), (float) e.w, (float) e.h);
    const juce::String text (e.caption);
    auto& g = c.g;
    // Captions inside a screen (the oscillator's sub-tabs) take the screen's text colour.
    g.setColour (juce::String (e.name).startsWith ("subTab") ? c.pal.wellText : c.pal.caption);
    const auto f = captionFont();
    const float lineH = 10.0f;

    switch (e.place)
    {
        case Place::below:
            // The box is widened by 20 on each side, which keeps its centre. Only the centre
            // matters, since drawText does not clip.
            drawText (g, text, f, { box.getX() - 20.0f, box.getBottom() + 1.0f, box.getWidth() + 40.0f, lineH },
                      juce::Justification::centred);
            break;
        case Place::above:
            drawText (g, text, f, { box.getX() - 20.0f, box.getY() - lineH - 2.0f, box.getWidth() + 40.0f, lineH },
                      juce::Justification::centred);
            break;
        case Place::left:
            // Side captions sit in an 80-pixel column, 4 pixels clear of the control.
            drawText (g, text, f, { box.getX() - 84.0f, box.getY(), 80.0f, box.getHeight() },
                      juce::Justification::centredRight);
            break;
        case Place::right:
            drawText (g, text, f, { box.getRight() + 4.0f, box.getY(), 80.0f, box.getHeight() },
                      juce::Justification::centredLeft);
            break;
        case Place::inside:
            drawText (g, text, f, box, juce::Justification::centred);
            break;
        case Place::title:
        {
            g.setColour (c.pal.title);
            // Titles shrink to fit their place rather than run into the controls beside them.
            auto tf = e.h >= 14 ? titleFont() : f;
            while (tf.getStringWidthFloat (text) > box.getWidth() && tf.getExtraKerningFactor() > 0.0f)
                tf.setExtraKerningFactor (juce::jmax (0.0f, tf.getExtraKerningFactor() - 0.02f));
            while (tf.getStringWidthFloat (text) > box.getWidth() && tf.getHeight() > 8.0f)
                tf.setHeight (tf.getHeight() - 0.5f);
            drawText (g, text, tf, box, juce::Justification::centredLeft);
            break;
        }
        case Place::none: break;
    }
}

void paintCaptions (Canvas& c, const Page& page, int dx, int dy)
{
    // The page's image offset is added so entry coordinates, which are relative to the page, land
    // on the image.
    for (std::size_t i = 0; i < page.count; ++i)
        paintCaption (c, page.entries[i], dx + page.imageX, dy + page.imageY);
}

// The arc runs 270 degrees, from -0.75 pi to +0.75 pi, with 0 at the top because the indicator
// uses sin and -cos. The value is clamped to 0..1, so 0.5 points straight up. For a size of 40
// (not prominent), the stroke is 2.32, the arc radius 18.34 and the cap radius 12.6.
void paintKnobFrame (juce::Graphics& g, const Palette& pal, float size, float value, bool prominent)
{
    const float pi = juce::MathConstants<float>::pi;
    const float start = -0.75f * pi, end = 0.75f * pi;
    const float centre = size * 0.5f;
    const float stroke = juce::jmax (2.0f, size * (prominent ? 0.068f : 0.058f));
    const float arcR = centre - stroke * 0.5f - 0.5f;
    const float capR = size * (prominent ? 0.335f : 0.315f);

    juce::Path track;
    track.addCentredArc (centre, centre, arcR, arcR, 0.0f, start, end, true);
    g.setColour (pal.arcTrack);
    g.strokePath (track, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const float angle = start + (end - start) * juce::jlimit (0.0f, 1.0f, value);
    // At 0 the lit arc is skipped, so no zero-length path is stroked.
    if (value > 0.0f)
    {
        juce::Path lit;
        lit.addCentredArc (centre, centre, arcR, arcR, 0.0f, start, angle, true);
        g.setColour (pal.accent);
        g.strokePath (lit, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // The cap: a flat disc with a small soft shadow and a thin rim lit from above.
    g.setColour (juce::Colours::black.withAlpha (pal.dark ? 0.45f : 0.22f));
    // The shadow disc is half a pixel wider on each side and sits 0.8 lower, so it shows mostly
    // below the cap.
    g.fillEllipse (centre - capR - 0.5f, centre - capR + 0.8f, capR * 2.0f + 1.0f, capR * 2.0f + 1.0f);
    g.setColour (pal.knobCap);
    g.fillEllipse (centre - capR, centre - capR, capR * 2.0f, capR * 2.0f);
    // The rim fades from the rim colour at the top to the cap colour at the bottom, which reads as
    // light from above.
    juce::ColourGradient rim (pal.knobRim, centre, centre - capR, pal.knobCap, centre, centre + capR, false);
    g.setGradientFill (rim);
    g.drawEllipse (centre - capR + 0.5f, centre - capR + 0.5f, capR * 2.0f - 1.0f, capR * 2.0f - 1.0f, 1.0f);
    if (prominent)
    {
        g.setColour (pal.knobCap.brighter (0.12f));
        const float inner = capR * 0.72f;
        g.drawEllipse (centre - inner, centre - inner, inner * 2.0f, inner * 2.0f, 0.8f);
    }

    // The indicator runs from near the cap's centre to just inside its rim, and scales with size.
    const float r1 = capR * (prominent ? 0.30f : 0.28f), r2 = capR - juce::jmax (1.5f, size * 0.05f);
    const float sx = std::sin (angle), cy = -std::cos (angle);
    g.setColour (pal.indicator);
    g.drawLine ({ centre + sx * r1, centre + cy * r1, centre + sx * r2, centre + cy * r2 },
                juce::jmax (1.5f, size * 0.045f));
}

juce::Image paintImage (quenrith::skin::Id id, int theme, float scale)
{
    using quenrith::skin::Id;
    const auto& info = quenrith::skin::info (id);
    // Pixel size is the catalogue size times the scale, rounded: 100 x 40 at 1.5 gives 150 x 60.
    // The final true clears the image to transparent.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (info.width * scale), juce::roundToInt (info.height * scale),
                       true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    const auto pal = Palette::forTheme (theme);
    Canvas c { g, pal, info.width, info.height, theme };

    // Several ids share one painter. The three mod-slot ids share paintModSlot, which also
    // receives the id, and knobB, smallKnob, glideKnob and eqKnob all use the plain knob strip.
    // Only knobA uses the prominent one.
    switch (id)
    {
        case Id::background: paintBackground (c); break;
        case Id::oscPanel: paintOscPanel (c); break;
        case Id::filterPanel: paintFilterPanel (c); break;
        case Id::envPanel: paintEnvPanel (c); break;
        case Id::lfoPanel: paintLfoPanel (c); break;
        case Id::masterPanel: paintMasterPanel (c); break;
        case Id::lowerTabs: paintTabs (c, 128, { "EFFECTS", "MODULATION", "ARPEGGIATOR", "WAVE EDITOR" }); break;
        case Id::oscTabs: paintTabs (c, 59, { "OSC 1", "OSC 2", "OSC 3", "OSC 4" }); break;
        case Id::envTabs: paintTabs (c, 174, { "AMP ENV", "FILTER ENV" }); break;
        case Id::lfoTabs: paintTabs (c, 63, { "LFO 1", "LFO 2" }); break;
        case Id::modEnvTabs: paintTabs (c, 86, { "MOD ENV 1", "MOD ENV 2", "MOD ENV 3", "MOD ENV 4" }); break;
        case Id::effectsPage: paintEffectsPage (c); break;
        case Id::modPage: paintModPage (c); break;
        case Id::arpPage: paintArpPage (c); break;
        case Id::waveEditorPage: paintWaveEditorPage (c); break;
        case Id::modSlotFirst:
        case Id::modSlotMiddle:
        case Id::modSlotLast: paintModSlot (c, id); break;
        case Id::reverbPanel: paintEffectPanel (c, "reverb"); break;
        case Id::delayPanel: paintEffectPanel (c, "delay"); break;
        case Id::chorusPanel: paintEffectPanel (c, "chorus"); break;
        case Id::phaserPanel: paintEffectPanel (c, "phaser"); break;
        case Id::distortionPanel: paintEffectPanel (c, "distortion"); break;
        case Id::equaliserPanel: paintEffectPanel (c, "equaliser"); break;
        case Id::browserPanel: paintBrowserPanel (c); break;
        case Id::optionsPanel: paintOptionsPanel (c); break;
        case Id::aboutScreen: paintAboutScreen (c); break;
        case Id::oscOnOff: paintOscOnOff (c); break;
        case Id::browseButton: textKeys (c, "BROWSE"); break;
        case Id::menuButton: textKeys (c, "MENU"); break;
        case Id::loadButton: textKeys (c, "LOAD"); break;
        case Id::saveButton: textKeys (c, "SAVE"); break;
        case Id::freeSheet: paintSegment (c, "FREE"); break;
        case Id::syncSheet: paintSegment (c, "SYNC"); break;
        case Id::toggle: paintToggle (c); break;
        case Id::subTab: paintSubTab (c); break;
        case Id::monoPoly: paintMonoPoly (c); break;
        case Id::powerSheet: paintPowerSheet (c); break;
        case Id::toolVerticalDrag: paintTool (c, 0); break;
        case Id::toolDraw: paintTool (c, 1); break;
        case Id::toolHorizontalDrag: paintTool (c, 2); break;
        case Id::toolBlur: paintTool (c, 3); break;
        case Id::toolLine: paintTool (c, 4); break;
        case Id::toolCut: paintTool (c, 5); break;
        case Id::knobA: paintKnobStrip (c, true); break;
        case Id::knobB:
        case Id::smallKnob:
        case Id::glideKnob:
        case Id::eqKnob: paintKnobStrip (c, false); break;
        case Id::faderCap: paintFaderCap (c); break;
        case Id::meter: paintMeter (c); break;
        case Id::presetFrame: paintPresetFrame (c); break;
        case Id::arrowLeft: paintArrow (c, true); break;
        case Id::arrowRight: paintArrow (c, false); break;
        case Id::dropArrow: paintDropArrow (c); break;
        case Id::activity: paintActivity (c); break;
        case Id::dragHandle: paintDragHandle (c); break;
        case Id::waveArrowLeft: paintWaveArrow (c, true); break;
        case Id::waveArrowRight: paintWaveArrow (c, false); break;
        case Id::searchIcon: paintSearchIcon (c); break;
        case Id::dragIcon: paintDragIcon (c); break;
        case Id::lfoShapes: paintLfoShapes (c); break;
        case Id::spinner: paintSpinner (c); break;
    }
    return image;
}
} // namespace skinpaint
