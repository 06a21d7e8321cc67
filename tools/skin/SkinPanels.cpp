// Panel, page and overlay backgrounds: flat panels with engraved edges, recessed screens wherever
// the editor draws blue text or lines, and the captions of the layout table.

#include "SkinPainter.h"

#ifndef QUENRITH_VERSION
#define QUENRITH_VERSION "1.0"
#endif

namespace skinpaint
{
namespace layout = quenrith::layout;
using quenrith::skin::Id;
using R = juce::Rectangle<float>;

static R rect (const layout::Entry& e, float dx = 0.0f, float dy = 0.0f)
{
    return { (float) e.x + dx, (float) e.y + dy, (float) e.w, (float) e.h };
}

static const layout::Entry& find (const layout::Page& page, const char* name)
{
    const auto* e = layout::findEntry (page, name);
    jassert (e != nullptr);
    return e != nullptr ? *e : layout::missing;
}

static const layout::Page& page (const char* name)
{
    const auto* p = layout::findPage (name);
    jassert (p != nullptr);
    return *p;
}

// A screen behind an entry of a page, in the page's image.
static void wellAt (Canvas& c, const layout::Page& p, const char* name, float grow = 0.0f)
{
    drawWell (c, rect (find (p, name), (float) p.imageX, (float) p.imageY).expanded (grow));
}

// A page under a row of tabs: panel colour, engraved sides and bottom, open at the top so that
// the open tab above joins it.
static void fillPageUnderTabs (Canvas& c, R r)
{
    auto& g = c.g;
    g.setColour (c.pal.panel);
    g.fillRect (r);
    g.setColour (c.pal.edge);
    g.fillRect (r.withWidth (1.0f));
    g.fillRect (r.withLeft (r.getRight() - 1.0f));
    g.fillRect (r.withTop (r.getBottom() - 1.0f));
    g.setColour (c.pal.highlight);
    g.fillRect (R (r.getX() + 1.0f, r.getY(), 1.0f, r.getHeight() - 1.0f));
}

void paintBackground (Canvas& c)
{
    auto& g = c.g;
    g.fillAll (c.pal.chassis);

    // Header band and its lower edge.
    g.setColour (c.pal.dark ? c.pal.chassis.darker (0.18f) : c.pal.chassis.brighter (0.25f));
    g.fillRect (R (0, 0, (float) c.width, 55));
    engrave (c, 0, 55, (float) c.width, 55);

    // Word mark: the name in the title colour beside a small accent arc.
    const auto& logo = find (page ("editor"), "logo");
    const float cx = (float) logo.x + 9.0f, cy = (float) logo.y + 11.0f;
    juce::Path arc;
    arc.addCentredArc (cx, cy, 7.5f, 7.5f, 0.0f, -0.75f * juce::MathConstants<float>::pi,
                       0.45f * juce::MathConstants<float>::pi, true);
    g.setColour (c.pal.accent);
    g.strokePath (arc, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (c.pal.title);
    g.fillEllipse (cx - 2.0f, cy - 2.0f, 4.0f, 4.0f);
    drawText (g, "QUENRITH", font (Weight::bold, 15.0f, 0.22f), R ((float) logo.x + 24.0f, cy - 8.0f, 140.0f, 16.0f),
              juce::Justification::centredLeft);

    // Between a tab row and its page the window shows one row of background: make it the page's,
    // so that an open tab runs into its page.
    for (auto [x, y, w] : { std::tuple { 1.0f, 78.0f, 238.0f }, { 780.0f, 78.0f, 126.0f }, { 1.0f, 316.0f, 777.0f } })
    {
        g.setColour (c.pal.panel);
        g.fillRect (R (x, y, w, 1.0f));
        g.setColour (c.pal.edge);
        g.fillRect (R (x, y, 1.0f, 1.0f));
        g.fillRect (R (x + w - 1.0f, y, 1.0f, 1.0f));
    }

    // The strip under the bottom edge of the window (the editor shows height - 23 rows).
    g.setColour (c.pal.chassis.darker (0.1f));
    g.fillRect (R (0, 568, (float) c.width, 23));
}

void paintOscPanel (Canvas& c)
{
    const auto& p = page ("osc");
    fillPageUnderTabs (c, R (0, 0, (float) c.width, (float) c.height));
    wellAt (c, p, "waveMenu");
    // One screen holds the sub-tabs and the sub-page below them.
    const auto& sub = find (p, "subPage");
    drawWell (c, R ((float) sub.x - 3.0f, 35.0f, (float) sub.w + 6.0f, 114.0f), 3.0f);
    c.g.setColour (juce::Colour (0x12FFFFFF));
    c.g.fillRect (R ((float) sub.x + 2.0f, 53.5f, (float) sub.w - 4.0f, 1.0f));
    paintCaptions (c, p);
}

void paintFilterPanel (Canvas& c)
{
    const auto& p = page ("filter");
    fillPanel (c, R (0, 0, (float) c.width, (float) c.height), 3.0f);
    engrave (c, 8, 21, (float) c.width - 8, 21);
    wellAt (c, p, "type");
    wellAt (c, p, "view");
    paintCaptions (c, p);
}

void paintEnvPanel (Canvas& c)
{
    const auto& p = page ("env");
    fillPageUnderTabs (c, R (0, 0, (float) c.width, (float) c.height));
    wellAt (c, p, "view");
    // The curve and amount knobs stand apart from the four stages.
    const float x = (float) (find (p, "release").x + find (p, "release").w + find (p, "curve").x) * 0.5f + p.imageX;
    engrave (c, std::floor (x), 154, std::floor (x), 206);
    paintCaptions (c, p);
}

void paintLfoPanel (Canvas& c)
{
    const auto& p = page ("lfo");
    fillPageUnderTabs (c, R (0, 0, (float) c.width, (float) c.height));
    wellAt (c, p, "waveform");
    wellAt (c, p, "view");
    engrave (c, 8, 32, (float) c.width - 8, 32);
    paintCaptions (c, p);
}

void paintMasterPanel (Canvas& c)
{
    const auto& p = page ("master");
    auto& g = c.g;
    fillPanel (c, R (0, 0, (float) c.width, (float) c.height), 3.0f);
    engrave (c, 8, 21, (float) c.width - 8, 21);
    wellAt (c, p, "voices");
    wellAt (c, p, "pan");

    // Fader slot, centred under the cap (drawn from the slider's left edge) with a scale beside it.
    const auto& vol = find (p, "volume");
    const float slotX = (float) vol.x + 21.5f, top = (float) vol.y + 15.0f, bottom = (float) (vol.y + vol.h) - 15.0f;
    drawWell (c, R (slotX, top - 3.0f, 5.0f, bottom - top + 6.0f), 2.5f);
    for (int i = 0; i <= 8; ++i)
    {
        const float y = std::round (top + (bottom - top) * (float) i / 8.0f);
        const float len = (i % 2 == 0) ? 6.0f : 3.0f;
        g.setColour (c.pal.caption.withAlpha (i % 2 == 0 ? 0.7f : 0.45f));
        g.fillRect (R ((float) vol.x - 3.0f - len, y, len, 1.0f));
    }
    engrave (c, 8, 211, (float) c.width - 8, 211);
    paintCaptions (c, p);
}

void paintEffectsPage (Canvas& c)
{
    auto& g = c.g;
    const auto& p = page ("effects");
    fillPageUnderTabs (c, R (0, 0, (float) c.width, (float) c.height));
    // Empty seats show where a dragged panel can land.
    for (int k = 0; k < 6; ++k)
    {
        const auto r = rect (find (p, ("slot" + juce::String (k)).toRawUTF8()));
        g.setColour (c.pal.tabClosed);
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (c.pal.edge);
        g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, 1.0f);
    }
}

void paintModPage (Canvas& c)
{
    auto& g = c.g;
    const auto& p = page ("modulation");
    fillPageUnderTabs (c, R (0, 0, (float) c.width, (float) c.height));

    // The slots stand in a tray whose floor shows between the strips.
    const auto first = rect (find (p, "slot0")), last = rect (find (p, "slot7"));
    const auto tray = first.getUnion (last).expanded (2.0f, 2.0f);
    g.setColour (c.pal.tabClosed);
    g.fillRoundedRectangle (tray, 4.0f);
    g.setColour (c.pal.edge);
    g.drawRoundedRectangle (tray.reduced (0.5f), 4.0f, 1.0f);

    // The modulation envelope pages sit under their tab row.
    const auto env = rect (find (p, "modEnvPage"));
    g.setColour (c.pal.edge);
    g.drawRoundedRectangle (R (env.getX(), env.getY() - 1.0f, env.getWidth(), env.getHeight() + 1.0f).reduced (0.5f),
                            3.0f, 1.0f);
    engrave (c, env.getX() + 1.0f, env.getY() - 1.0f, env.getRight() - 1.0f, env.getY() - 1.0f);
    const auto& me = page ("modEnv");
    wellAt (c, me, "view");
    paintCaptions (c, me);
}

void paintModSlot (Canvas& c, Id id)
{
    auto& g = c.g;
    const auto& p = page ("modSlot");
    const auto r = R (0, 0, (float) c.width, (float) c.height);
    const float corner = 4.0f;
    juce::Path shape;
    shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, id == Id::modSlotFirst,
                               id == Id::modSlotFirst, id == Id::modSlotLast, id == Id::modSlotLast);
    g.setColour (c.pal.panel);
    g.fillPath (shape);
    g.setColour (c.pal.highlight);
    g.fillRect (R (2, 1, r.getWidth() - 4, 1));
    g.setColour (c.pal.edge);
    juce::Path outline;
    outline.addRoundedRectangle (0.5f, 0.5f, r.getWidth() - 1.0f, r.getHeight() - 1.0f, corner - 0.5f, corner - 0.5f,
                                 id == Id::modSlotFirst, id == Id::modSlotFirst, id == Id::modSlotLast,
                                 id == Id::modSlotLast);
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    wellAt (c, p, "number");
    wellAt (c, p, "source");
    wellAt (c, p, "destination");
    paintCaptions (c, p);
}

void paintArpPage (Canvas& c)
{
    auto& g = c.g;
    const auto& p = page ("arp");
    fillPageUnderTabs (c, R (0, 0, (float) c.width, (float) c.height));
    for (auto* name : { "preset", "mode", "rate", "octave", "length" })
        wellAt (c, p, name);

    // The step editor draws translucent white and black, so it sits on a mid-dark slate rather
    // than a black screen.
    const auto pattern = rect (find (p, "pattern")).expanded (2.0f);
    g.setColour (c.pal.dark ? juce::Colour (0x14FFFFFF) : juce::Colour (0xB3FFFFFF));
    g.fillRoundedRectangle (pattern.translated (0, 1), 3.0f);
    g.setColour (juce::Colour (0xFF39414A));
    g.fillRoundedRectangle (pattern, 3.0f);
    g.setColour (c.pal.wellEdge);
    g.drawRoundedRectangle (pattern.reduced (0.5f), 3.0f, 1.0f);

    const float divider = pattern.getX() - 5.0f;
    engrave (c, divider, 8, divider, (float) c.height - 8);
    paintCaptions (c, p);
}

void paintWaveEditorPage (Canvas& c)
{
    auto& g = c.g;
    const auto& p = page ("waveEditor");
    fillPageUnderTabs (c, R (0, 0, (float) c.width, (float) c.height));
    wellAt (c, p, "generate");
    wellAt (c, p, "edit");
    wellAt (c, p, "source");
    const auto tools = rect (find (p, "tool0")).getUnion (rect (find (p, "tool5"))).expanded (2.0f, 1.0f);
    g.setColour (c.pal.tabClosed);
    g.fillRoundedRectangle (tools, 3.0f);
    g.setColour (c.pal.edge);
    g.drawRoundedRectangle (tools.reduced (0.5f), 3.0f, 1.0f);
    wellAt (c, p, "canvas");
    paintCaptions (c, p);
}

void paintEffectPanel (Canvas& c, const char* name)
{
    auto& g = c.g;
    const auto& p = page (name);
    fillPanel (c, R (0, 0, (float) c.width, (float) c.height), 4.0f);
    engrave (c, 4, 26, (float) c.width - 4, 26);
    if (layout::findEntry (p, "variant") != nullptr)
        wellAt (c, p, "variant");
    // A grip under the drag handle.
    const auto handle = rect (find (p, "handle")).expanded (2.0f);
    g.setColour (c.pal.tabClosed);
    g.fillRoundedRectangle (handle, 3.0f);
    paintCaptions (c, p);
}

void paintBrowserPanel (Canvas& c)
{
    auto& g = c.g;
    const auto& p = page ("browser");
    // The browser is one large screen in both themes: its own titles are drawn in white.
    g.fillAll (c.pal.dark ? juce::Colour (0xFF171B20) : juce::Colour (0xFF22272E));
    g.setColour (juce::Colour (0xFF000000).withAlpha (0.5f));
    g.fillRect (R (0, (float) c.height - 1.0f, (float) c.width, 1.0f));
    g.setColour (juce::Colour (0x14FFFFFF));
    g.fillRect (R (0, 0, (float) c.width, 1.0f));
    // Its screens sit on dark in both themes, so they take the dark theme's edges.
    const auto darkPalette = Palette::forTheme (quenrith::skin::darkTheme);
    Canvas screen { c.g, darkPalette, c.width, c.height, c.theme };
    for (auto* name : { "categories", "items", "search", "scrollBar" })
        wellAt (screen, p, name, juce::String (name) == "scrollBar" ? 1.0f : 0.0f);
    const auto cats = rect (find (p, "categories"));
    g.setColour (juce::Colour (0x1AFFFFFF));
    g.fillRect (R (cats.getRight() + 10.0f, 12.0f, 1.0f, (float) c.height - 24.0f));
}

void paintOptionsPanel (Canvas& c)
{
    auto& g = c.g;
    const auto& p = page ("options");
    g.fillAll (c.pal.chassis);
    engrave (c, 0, (float) c.height - 2, (float) c.width, (float) c.height - 2);

    // Plates for quality and theme, and the pitch wheel's beside them under the title, a step
    // off the chassis in each theme (the panel takes its labels' colour from what it stands on).
    for (const auto plate : { R (10, 10, 222, 220), R (250, 60, 222, 100) })
    {
        g.setColour (c.pal.dark ? c.pal.panel : juce::Colour (0xFFF3F1EC));
        g.fillRoundedRectangle (plate, 4.0f);
        g.setColour (c.pal.edge);
        g.drawRoundedRectangle (plate.reduced (0.5f), 4.0f, 1.0f);
    }
    g.setColour (c.pal.dark ? juce::Colour (0x24FFFFFF) : juce::Colour (0x1F000000));
    g.fillRect (R (20, 42, 200, 1));
    g.fillRect (R (20, 142, 200, 1));
    g.fillRect (R (260, 92, 200, 1));

    for (auto* name : { "romQuality", "waveQuality", "theme", "close", "bendUp", "bendDown" })
        wellAt (c, p, name);

    g.setColour (c.pal.title);
    drawText (g, "SETTINGS", titleFont(), R (250, 16, 200, 14), juce::Justification::centredLeft);
    g.setColour (c.pal.caption);
    drawText (g, "OSCILLATOR QUALITY, PITCH-WHEEL RANGE AND THEME. CHANGES APPLY AT ONCE; THE THEME IS REMEMBERED.", captionFont(),
              R (250, 34, 600, 12), juce::Justification::centredLeft);
}

void paintAboutScreen (Canvas& c)
{
    auto& g = c.g;
    const auto pal = Palette::forTheme (quenrith::skin::darkTheme);
    const auto card = R (0, 0, 560, 320).withCentre ({ c.width * 0.5f, c.height * 0.5f });
    g.setColour (juce::Colour (0x59000000));
    g.fillRoundedRectangle (card.translated (0, 3), 8.0f);
    g.setColour (juce::Colour (0xFF14181D));
    g.fillRoundedRectangle (card, 8.0f);
    g.setColour (juce::Colour (0xFF2A3038));
    g.drawRoundedRectangle (card.reduced (0.5f), 8.0f, 1.0f);

    // A composition of the knob's value arc: concentric arcs in the accent colour.
    const float pi = juce::MathConstants<float>::pi;
    const juce::Point<float> centre (card.getX() + 150.0f, card.getCentreY());
    for (int i = 0; i < 6; ++i)
    {
        const float r = 34.0f + 16.0f * (float) i;
        juce::Path a;
        a.addCentredArc (centre.x, centre.y, r, r, 0.0f, -0.75f * pi, -0.75f * pi + 1.5f * pi * (1.0f - 0.14f * (float) i),
                         true);
        g.setColour (pal.accent.withAlpha (1.0f - 0.14f * (float) i));
        g.strokePath (a, juce::PathStrokeType (i == 0 ? 5.0f : 3.0f, juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));
    }
    g.setColour (pal.indicator);
    g.fillEllipse (centre.x - 6.0f, centre.y - 6.0f, 12.0f, 12.0f);

    const float tx = card.getX() + 290.0f;
    g.setColour (juce::Colour (0xFFF2F4F6));
    drawText (g, "Quenrith", font (Weight::bold, 44.0f, 0.01f), R (tx, card.getY() + 92.0f, 260, 44),
              juce::Justification::centredLeft);
    g.setColour (pal.accent);
    drawText (g, juce::String ("VERSION ") + QUENRITH_VERSION, font (Weight::semiBold, 11.0f, 0.12f),
              R (tx + 2.0f, card.getY() + 146.0f, 240, 12), juce::Justification::centredLeft);
    g.setColour (pal.caption);
    const auto body = font (Weight::regular, 12.0f);
    drawText (g, "Polyphonic synthesizer", body, R (tx + 2.0f, card.getY() + 178.0f, 250, 14),
              juce::Justification::centredLeft);
    drawText (g, "Wavetables, samples, FM and six effects", body, R (tx + 2.0f, card.getY() + 196.0f, 250, 14),
              juce::Justification::centredLeft);
    g.setColour (pal.caption.withAlpha (0.6f));
    drawText (g, "CLICK TO CLOSE", captionFont(), R (tx + 2.0f, card.getBottom() - 36.0f, 250, 12),
              juce::Justification::centredLeft);
}

} // namespace skinpaint
