// Debugging aids for judging the artwork: a contact sheet of every image, and the main window
// composed from the images and the layout table the way the editor will place them.

#include <map>

#include "SkinPainter.h"
#include "gui/layout/LayoutBounds.h"

namespace skinpaint
{
namespace layout = quenrith::layout;
namespace skin = quenrith::skin;
using skin::Id;
using R = juce::Rectangle<float>;

namespace
{
// Paints 8 px squares behind an image so that its transparent pixels are visible. The parity is
// taken from offsets inside r, so every box starts with the same colour. The clip trims the last
// partial squares to r, and saveState/restoreState remove the clip again afterwards.
void checkerboard (juce::Graphics& g, juce::Rectangle<int> r)
{
    g.saveState();
    g.reduceClipRegion (r);
    for (int y = r.getY(); y < r.getBottom(); y += 8)
        for (int x = r.getX(); x < r.getRight(); x += 8)
        {
            g.setColour (((x - r.getX()) / 8 + (y - r.getY()) / 8) % 2 == 0 ? juce::Colour (0xFF8E9399)
                                                                             : juce::Colour (0xFF9CA1A7));
            g.fillRect (x, y, 8, 8);
        }
    g.restoreState();
}
} // namespace

juce::Image contactSheet (float scale)
{
    // perRow 0 means the image is drawn whole. A positive perRow means it is cut into cellH-tall
    // cells, laid out perRow to a row. cellW and cellH are already scaled.
    struct Item
    {
        juce::String label;
        juce::Image image;
        int cellW, cellH, perRow;
    };
    std::vector<std::pair<juce::String, std::vector<Item>>> sections;
    // theme -1 collects the unthemed images into the SHARED section. Each later pass collects one
    // theme's themed images, so every pass yields exactly one section.
    for (int theme = -1; theme < skin::numThemes; ++theme)
    {
        std::vector<Item> items;
        for (const auto& info : skin::catalogue)
        {
            // An entry passes only when its themed flag matches the pass. Shared images therefore
            // appear once, and themed ones appear once per theme.
            if (info.themed != (theme >= 0))
                continue;
            // jmax keeps the theme index at 0 or above; shared images are painted with theme 0.
            auto image = paintImage (info.id, juce::jmax (0, theme), scale);
            // Long strips are laid out as rows of cells so every frame shows at full size.
            const int cells = info.rows();
            // Images with more than 4 cells get as many cells per row as fit in 900 px of unscaled
            // cell width, at least 1 and at most the cell count. For example, a 64 px wide cell
            // with 61 cells gives 900/64 = 14 per row.
            const int perRow = cells > 4 ? juce::jmin (cells, juce::jmax (1, 900 / info.cellWidth)) : 1;
            // The label shows the catalogue's unscaled width and height, not the size painted at
            // this scale.
            items.push_back ({ juce::String (info.name) + "  " + juce::String (info.width) + " x "
                                   + juce::String (info.height),
                               image, juce::roundToInt (info.cellWidth * scale), juce::roundToInt (info.cellHeight * scale),
                               cells > 4 ? perRow : 0 });
        }
        sections.push_back ({ theme < 0 ? "SHARED" : juce::String (skin::themeNames[theme]).toUpperCase(), items });
    }

    // Flow layout, measured first.
    const int sheetWidth = 1960, gap = 14, labelH = 16;
    struct Placed
    {
        const Item* item;
        juce::Rectangle<int> box;
    };
    std::vector<Placed> placed;
    std::vector<std::pair<juce::String, int>> headings;
    // The layout is measured before the sheet exists, because the sheet's height is the final y.
    // Each section's heading y is recorded here and takes 30 px.
    int y = 10;
    for (auto& [title, items] : sections)
    {
        headings.push_back ({ title, y });
        y += 30;
        int x = 10, rowH = 0;
        for (auto& item : items)
        {
            int w = item.image.getWidth(), h = item.image.getHeight();
            if (item.perRow > 0)
            {
                // The cell count comes from the scaled image height divided by the scaled cell
                // height. Each cell takes 2 px of spacing, and the row count rounds up: 61 cells
                // at 14 per row gives (61+13)/14 = 5 rows.
                const int cells = item.image.getHeight() / item.cellH;
                w = item.perRow * (item.cellW + 2);
                h = ((cells + item.perRow - 1) / item.perRow) * (item.cellH + 2);
            }
            // The width is raised to at least 120, so narrow images still leave room for their
            // label.
            w = juce::jmax (w, 120);
            // Wraps when the box would pass the right margin, but never for the first box in a row
            // (x == 10). An item wider than the sheet therefore gets its own row instead of
            // wrapping forever.
            if (x + w > sheetWidth - 10 && x > 10)
            {
                x = 10;
                y += rowH + gap;
                rowH = 0;
            }
            // A pointer into sections is kept. sections is not changed after this point, so the
            // pointers stay valid while the sheet is drawn.
            placed.push_back ({ &item, { x, y, w, h + labelH } });
            x += w + gap;
            rowH = juce::jmax (rowH, h + labelH);
        }
        // After a section's last row, its tallest box and a 30 px gap are added before the next
        // heading.
        y += rowH + 30;
    }

    // The sheet height is the total measured above; the true flag clears it before the background
    // fill.
    juce::Image sheet (juce::Image::ARGB, sheetWidth, y, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xFF5F646B));
    for (auto& [title, hy] : headings)
    {
        g.setColour (juce::Colours::white);
        drawText (g, title, font (Weight::bold, 16.0f, 0.1f), R (10.0f, (float) hy, 400.0f, 22.0f),
                  juce::Justification::centredLeft);
    }
    for (auto& p : placed)
    {
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        drawText (g, p.item->label, font (Weight::regular, 10.0f), R ((float) p.box.getX(), (float) p.box.getY(), 400.0f, 12.0f),
                  juce::Justification::centredLeft);
        const auto& img = p.item->image;
        const int top = p.box.getY() + labelH;
        if (p.item->perRow == 0)
        {
            checkerboard (g, { p.box.getX(), top, img.getWidth(), img.getHeight() });
            g.drawImageAt (img, p.box.getX(), top);
            continue;
        }
        // Cell k goes to column k % perRow and row k / perRow, taken from source y k*cellH. For
        // example, with 14 per row, cell 15 lands in column 1 of row 1.
        const int cells = img.getHeight() / p.item->cellH;
        for (int k = 0; k < cells; ++k)
        {
            const int cx = p.box.getX() + (k % p.item->perRow) * (p.item->cellW + 2);
            const int cy = top + (k / p.item->perRow) * (p.item->cellH + 2);
            checkerboard (g, { cx, cy, p.item->cellW, p.item->cellH });
            g.drawImage (img, cx, cy, p.item->cellW, p.item->cellH, 0, k * p.item->cellH, p.item->cellW, p.item->cellH);
        }
    }
    return sheet;
}

juce::Image composeWindow (int theme, int lowerPage)
{
    // Each Id is painted at most once per call, at scale 1 for this theme. std::map references
    // stay valid after later inserts, so the references img returns can be kept.
    std::map<Id, juce::Image> cache;
    auto img = [&] (Id id) -> const juce::Image& {
        auto it = cache.find (id);
        if (it == cache.end())
            it = cache.emplace (id, paintImage (id, theme, 1.0f)).first;
        return it->second;
    };

    juce::Image window (juce::Image::ARGB, 907, 568, true);
    juce::Graphics g (window);

    // cell draws column col and row row of a grid sheet at its natural cell size. cellInto always
    // uses column 0 and stretches row row into r.
    auto cell = [&] (Id id, int col, int row, int x, int y) {
        const auto& i = skin::info (id);
        g.drawImage (img (id), x, y, i.cellWidth, i.cellHeight, col * i.cellWidth, row * i.cellHeight, i.cellWidth,
                     i.cellHeight);
    };
    auto cellInto = [&] (Id id, int row, juce::Rectangle<int> r) {
        const auto& i = skin::info (id);
        g.drawImage (img (id), r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, row * i.cellHeight, i.cellWidth,
                     i.cellHeight);
    };
    // Adds the page origin to an entry's page-relative rectangle to get window coordinates. The
    // findPage and findEntry results are dereferenced without checks, so every page and entry name
    // passed in has to exist in the layout table.
    auto abs = [] (const char* page, const char* name) {
        const auto& p = *layout::findPage (page);
        const auto* e = layout::findEntry (p, name);
        const auto o = layout::origin (p);
        return juce::Rectangle<int> (e->x + o.x, e->y + o.y, e->w, e->h);
    };
    auto knobAt = [&] (Id strip, juce::Rectangle<int> r, float value) {
        // The value is clamped to 0..1 and mapped to a strip row by flooring value × 60. For
        // example 0.5 picks row 30 and 1.0 picks row 60, the 61st.
        const int frame = (int) std::floor (juce::jlimit (0.0f, 1.0f, value) * 60.0f);
        cellInto (strip, frame, r);
    };
    auto blue = [&] (const juce::String& text, juce::Rectangle<int> r, float size = 10.0f) {
        g.setColour (juce::Colour (0xFF46AFFF));
        drawText (g, text, font (Weight::regular, size), r.toFloat(), juce::Justification::centred);
    };

    // paint(): background, panels, tab filler, preset frame and arrows.
    g.drawImageAt (img (Id::background), 0, 0);
    // Each panel is drawn at natural size with its top-left at the matching editor layout entry.
    for (auto [id, name] : { std::pair { Id::oscPanel, "oscPanel" }, { Id::filterPanel, "filterPanel" },
                             { Id::envPanel, "envPanel" }, { Id::masterPanel, "masterPanel" } })
        g.drawImageAt (img (id), abs ("editor", name).getX(), abs ("editor", name).getY());
    g.drawImageAt (img (Id::lfoPanel), 780, 79); // the LFO page's own background
    g.drawImage (img (Id::lowerTabs), 513, 296, 265, 20, 512, 0, 265, 20);
    g.drawImageAt (img (Id::presetFrame), 479, 10);
    g.drawImageAt (img (Id::arrowLeft), 485, 13);
    g.drawImageAt (img (Id::arrowRight), 809, 13);
    blue ("GLASS PAD", abs ("editor", "presetName"), 16.0f);

    cellInto (Id::loadButton, 0, abs ("editor", "load"));
    cellInto (Id::saveButton, 0, abs ("editor", "save"));
    cellInto (Id::browseButton, 1, abs ("editor", "browse"));
    cellInto (Id::menuButton, 0, abs ("editor", "menu"));
    g.drawImageAt (img (Id::activity), abs ("editor", "activity").getX(), abs ("editor", "activity").getY());
    g.setColour (skinpaint::Palette::forTheme (theme).caption);
    // The version caption takes the theme palette's caption colour, so it follows the theme like
    // the real editor.
    drawText (g, "VERSION 1.0.1", captionFont(), abs ("editor", "version").toFloat(), juce::Justification::centredLeft);

    // Tabs: the first of each group open.
    for (int n = 0; n < 4; ++n)
    {
        const auto r = abs ("editor", ("oscTab" + juce::String (n)).toRawUTF8());
        // Row 0 is the open look and row 1 the closed one. The first oscillator tab is always
        // open, while the lower tab matching lowerPage is the open one.
        cell (Id::oscTabs, n, n == 0 ? 0 : 1, r.getX(), r.getY());
        const auto l = abs ("editor", ("lowerTab" + juce::String (n)).toRawUTF8());
        cell (Id::lowerTabs, n, n == lowerPage ? 0 : 1, l.getX(), l.getY());
    }
    for (int n = 0; n < 2; ++n)
    {
        const auto e = abs ("editor", ("envTab" + juce::String (n)).toRawUTF8());
        const auto& ei = skin::info (Id::envTabs);
        // The env tabs take column n with rows hard-coded 20 px tall, stretched into the entry's
        // rectangle.
        g.drawImage (img (Id::envTabs), e.getX(), e.getY(), e.getWidth(), e.getHeight(), n * ei.cellWidth,
                     n == 0 ? 0 : 20, ei.cellWidth, 20);
        const auto l = abs ("editor", ("lfoTab" + juce::String (n)).toRawUTF8());
        cell (Id::lfoTabs, n, n == 0 ? 0 : 1, l.getX(), l.getY());
    }

    // Oscillator page 1 on its WAVE sub-page.
    cellInto (Id::oscOnOff, 1, abs ("osc", "onOff"));
    // The menu text is trimmed by 20 px on the right so that it leaves room for the two arrows
    // drawn 29 and 14 px in from the right edge.
    blue ("SAW", abs ("osc", "waveMenu").withTrimmedRight (20));
    g.drawImageAt (img (Id::waveArrowLeft), abs ("osc", "waveMenu").getRight() - 29, abs ("osc", "waveMenu").getY() + 5);
    g.drawImageAt (img (Id::waveArrowRight), abs ("osc", "waveMenu").getRight() - 14, abs ("osc", "waveMenu").getY() + 5);
    cellInto (Id::subTab, 1, abs ("osc", "subTabWave"));
    {
        const auto v = abs ("oscWave", "waveView");
        juce::Path saw;
        for (int x = 0; x < v.getWidth(); ++x)
        {
            // Two saw periods fill the view: t ramps from 0 to 1 twice, running from 5 px below
            // the top to 5 px above the bottom. For example, in a 200 px view x = 150 gives t =
            // 0.5, halfway down.
            const float t = std::fmod ((float) x / (float) v.getWidth() * 2.0f, 1.0f);
            const float y = (float) v.getY() + 5.0f + ((float) v.getHeight() - 10.0f) * t;
            if (x == 0)
                saw.startNewSubPath ((float) v.getX(), y);
            else
                saw.lineTo ((float) (v.getX() + x), y);
        }
        g.setColour (juce::Colour (0xFF46AFFF));
        g.strokePath (saw, juce::PathStrokeType (1.0f));
    }
    knobAt (Id::knobA, abs ("osc", "semi"), 0.5f);
    knobAt (Id::knobA, abs ("osc", "fine"), 0.5f);
    knobAt (Id::knobA, abs ("osc", "detune"), 0.15f);
    knobAt (Id::knobA, abs ("osc", "volume"), 0.8f);

    // Filter.
    blue ("LOWPASS 4-POLE", abs ("filter", "type"));
    knobAt (Id::knobB, abs ("filter", "cutoff"), 0.62f);
    knobAt (Id::knobB, abs ("filter", "resonance"), 0.3f);
    knobAt (Id::knobB, abs ("filter", "drive"), 0.0f);

    // Envelope.
    {
        // Attack runs from the bottom left to the top, decay falls to 50 px below the top, sustain
        // holds until x + 240, and release ends at the bottom by x + 300. These offsets are fixed,
        // not scaled to the view.
        const auto v = abs ("env", "view").toFloat();
        juce::Path p;
        p.startNewSubPath (v.getX() + 5, v.getBottom() - 5);
        p.lineTo (v.getX() + 40, v.getY() + 5);
        p.lineTo (v.getX() + 110, v.getY() + 50);
        p.lineTo (v.getX() + 240, v.getY() + 50);
        p.lineTo (v.getX() + 300, v.getBottom() - 5);
        g.setColour (juce::Colour (0xFFA6BAD6));
        g.strokePath (p, juce::PathStrokeType (1.0f));
    }
    // The same six values, in the same order, are reused for the modulation envelope knobs on
    // lower page 1.
    const float envValues[] = { 0.1f, 0.4f, 0.7f, 0.35f, 0.5f, 1.0f };
    int k = 0;
    for (auto* name : { "attack", "decay", "sustain", "release", "curve", "amount" })
        knobAt (Id::knobB, abs ("env", name), envValues[k++]);

    // LFO 1.
    cellInto (Id::freeSheet, 1, abs ("lfo", "free").withWidth (53));
    cellInto (Id::syncSheet, 0, abs ("lfo", "sync").withWidth (53));
    blue ("SINE", abs ("lfo", "waveform"));
    cellInto (Id::toggle, 1, abs ("lfo", "retrig"));
    knobAt (Id::knobB, abs ("lfo", "speed"), 0.3f);
    knobAt (Id::knobB, abs ("lfo", "amount"), 0.75f);

    // Master.
    blue ("8", abs ("master", "voices"));
    {
        const auto pan = abs ("master", "pan");
        g.setColour (juce::Colour (0xFF46AFFF));
        // The pan control is drawn as a 1 px centre line, inset 3 px at top and bottom.
        g.fillRect (pan.getCentreX(), pan.getY() + 3, 1, pan.getHeight() - 6);
    }
    const auto vol = abs ("master", "volume");
    g.drawImageAt (img (Id::faderCap), vol.getX(), vol.getY() + 50 - 17);
    for (auto* name : { "meterLeft", "meterRight" })
    {
        const auto m = abs ("master", name);
        cellInto (Id::meter, 0, m);
        const int lit = 40;
        // The whole unlit meter is drawn first. Then the part from 40 px down is copied from
        // source y 162 (122 + 40), the lit row of a 122 px tall strip, so the meter shows lit
        // below that mark with 82 px of the 122 px height.
        g.drawImage (img (Id::meter), m.getX(), m.getY() + lit, 24, 122 - lit, 0, 122 + lit, 24, 122 - lit);
    }
    knobAt (Id::glideKnob, abs ("master", "glide"), 0.2f);
    cellInto (Id::monoPoly, 1, abs ("master", "monoPoly"));

    // The lower page.
    const auto lower = abs ("editor", "lowerTab0").withPosition (1, 317).withSize (777, 249);
    const Id pages[] = { Id::effectsPage, Id::modPage, Id::arpPage, Id::waveEditorPage };
    // pages is indexed with no bounds check, so lowerPage must be 0..3; any value other than 0, 1
    // or 2 falls into the wave editor branch below.
    g.drawImageAt (img (pages[lowerPage]), lower.getX(), lower.getY());
    if (lowerPage == 0)
    {
        const Id panels[] = { Id::reverbPanel, Id::delayPanel, Id::chorusPanel, Id::phaserPanel, Id::distortionPanel,
                              Id::equaliserPanel };
        const char* names[] = { "reverb", "delay", "chorus", "phaser", "distortion", "equaliser" };
        const char* variants[] = { "ROOM", "PING-PONG", "CHORUS", "6-STAGE PHASER", "OVERDRIVE", "" };
        for (int e = 0; e < 6; ++e)
        {
            // The six effect panels sit 128 px apart from 5 px in; e = 5 starts at lower.getX() +
            // 645.
            const int px = lower.getX() + 5 + 128 * e, py = lower.getY() + 5;
            g.drawImageAt (img (panels[e]), px, py);
            const auto& p = *layout::findPage (names[e]);
            cellInto (Id::powerSheet, e == 5 ? 0 : 1, { px, py, 26, 26 });
            g.drawImageAt (img (Id::dragHandle), px + 105, py + 5);
            // The equaliser's empty variant skips the type box and its drop arrow. For the other
            // panels, the arrow sits 16 px in from the right of the 111 px box.
            if (*variants[e] != 0)
            {
                blue (variants[e], { px + 5, py + 31, 111, 22 });
                g.drawImageAt (img (Id::dropArrow), px + 5 + 111 - 16, py + 31 + 7);
            }
            // Every square entry placed below its caption gets a knob, with eqKnob chosen for 36
            // px entries. The value 0.1 + 0.13 × ((i+e) % 7) varies from 0.1 to 0.88; for example
            // i = 2, e = 1 gives 0.49.
            for (std::size_t i = 0; i < p.count; ++i)
            {
                const auto& en = p.entries[i];
                if (en.place == layout::Place::below && en.w == en.h)
                    knobAt (en.w == 36 ? Id::eqKnob : Id::knobB, { px + en.x, py + en.y, en.w, en.h },
                            0.1f + 0.13f * (float) ((i + (std::size_t) e) % 7));
            }
            // The delay panel also gets free and sync buttons at fixed offsets, with the rows the
            // other way round from the LFO page.
            if (e == 1)
            {
                cellInto (skin::Id::freeSheet, 0, { px + 9, py + 63, 53, 23 });
                cellInto (skin::Id::syncSheet, 1, { px + 62, py + 63, 53, 23 });
            }
        }
    }
    else if (lowerPage == 1)
    {
        for (int s = 0; s < 8; ++s)
        {
            const auto r = abs ("modulation", ("slot" + juce::String (s)).toRawUTF8());
            // Slot 0 and slot 7 use their own end strips and the six between share the middle
            // strip. The slots are numbered 1 to 8, and only the first three show a routing and a
            // knob at 0.6.
            const Id strip = s == 0 ? Id::modSlotFirst : (s == 7 ? Id::modSlotLast : Id::modSlotMiddle);
            g.drawImageAt (img (strip), r.getX(), r.getY());
            g.setColour (juce::Colour (0xFF46AFFF));
            drawText (g, juce::String (s + 1), font (Weight::semiBold, 10.0f), R ((float) r.getX() + 3, (float) r.getY() + 3, 17, 22),
                      juce::Justification::centred);
            blue (s < 3 ? "LFO1" : "---", { r.getX() + 80, r.getY() + 2, 105, 20 });
            blue (s < 3 ? "FILTER CUTOFF" : "---", { r.getX() + 225, r.getY() + 2, 105, 20 });
            knobAt (Id::smallKnob, { r.getX() + 367, r.getY() + 2, 23, 23 }, s < 3 ? 0.6f : 0.0f);
        }
        for (int n = 0; n < 4; ++n)
        {
            const auto r = abs ("modulation", ("modEnvTab" + juce::String (n)).toRawUTF8());
            cell (Id::modEnvTabs, n, n == 0 ? 0 : 1, r.getX(), r.getY());
        }
        int m = 0;
        for (auto* name : { "attack", "decay", "sustain", "release", "curve", "amount" })
            knobAt (Id::knobB, abs ("modEnv", name), envValues[m++]);
    }
    else if (lowerPage == 2)
    {
        cellInto (Id::toggle, 1, abs ("arp", "active"));
        const auto rnd = abs ("arp", "randomise");
        g.setColour (juce::Colour (0xFF2B4560));
        g.fillRect (rnd);
        g.setColour (juce::Colour (0xFF55B1FF));
        drawText (g, "RANDOM", font (Weight::regular, 12.0f), rnd.toFloat(), juce::Justification::centred);
        blue ("---", abs ("arp", "preset"));
        blue ("PTN - UP", abs ("arp", "mode"));
        blue ("16", abs ("arp", "rate"));
        blue ("1", abs ("arp", "octave"));
        blue ("16", abs ("arp", "length"));
        const auto pat = abs ("arp", "pattern");
        for (int s = 0; s < 16; ++s)
        {
            const int w = pat.getWidth() / 16, x = pat.getX() + s * w;
            g.setColour (juce::Colours::white.withAlpha (0.5f));
            // Bar widths are w/(1 + s%3), so every third step is full width. The darker block's
            // top moves down by (s*17) % 60 while its height shrinks by the same amount, so every
            // block ends at pat.getY() + 210.
            g.fillRoundedRectangle (R ((float) x + 1, (float) pat.getY(), (float) w / (1.0f + (float) (s % 3)), (float) pat.getHeight() / 2), 3.0f);
            g.setColour (juce::Colours::black.withAlpha (0.1f));
            g.fillRect (x + 1, pat.getY() + 135 + (s * 17) % 60, w - 2, 75 - (s * 17) % 60);
        }
    }
    else
    {
        g.setColour (juce::Colour (0xFF46AFFF));
        drawText (g, "Generate", font (Weight::regular, 15.0f), abs ("waveEditor", "generate").toFloat(),
                  juce::Justification::centred);
        drawText (g, "Edit", font (Weight::regular, 15.0f), abs ("waveEditor", "edit").toFloat(), juce::Justification::centred);
        blue ("OSC1", abs ("waveEditor", "source"));
        const Id tools[] = { Id::toolVerticalDrag, Id::toolDraw, Id::toolHorizontalDrag, Id::toolBlur, Id::toolLine,
                             Id::toolCut };
        for (int t = 0; t < 6; ++t)
            cellInto (tools[t], t == 0 ? 1 : 0, abs ("waveEditor", ("tool" + juce::String (t)).toRawUTF8()));
        const auto cv = abs ("waveEditor", "canvas").toFloat();
        juce::Path sine;
        for (int x = 0; x < (int) cv.getWidth(); x += 2)
        {
            // One sine period spans the canvas width with an amplitude of half of (height - 10),
            // sampled every 2 px.
            const float y = cv.getCentreY() + (cv.getHeight() - 10.0f) * 0.5f * std::sin (2.0f * 3.14159f * (float) x / cv.getWidth());
            if (x == 0)
                sine.startNewSubPath (cv.getX(), y);
            else
                sine.lineTo (cv.getX() + (float) x, y);
        }
        g.setColour (juce::Colour (0xFF46AFFF));
        g.strokePath (sine, juce::PathStrokeType (1.0f));
    }
    return window;
}

juce::Image composeOverlay (int theme, bool options)
{
    // The overlay is laid over the editor with lower page 0 open.
    auto window = composeWindow (theme, 0);
    juce::Graphics g (window);
    const auto overlay = paintImage (options ? Id::optionsPanel : Id::browserPanel, theme, 1.0f);
    g.drawImageAt (overlay, 0, 57);
    // The translation is added after the overlay image is drawn, so the image is not shifted
    // twice. From here on, layout bounds given relative to the overlay land on it.
    g.addTransform (juce::AffineTransform::translation (0.0f, 57.0f));
    const auto& page = *layout::findPage (options ? "options" : "browser");
    auto at = [&] (const char* name) { return layout::bounds (*layout::findEntry (page, name)).toFloat(); };

    if (options)
    {
        // The options panel's own drawing: labels in black at 30 %, combo boxes in blue.
        for (auto* name : { "qualityHeader", "romLabel", "waveLabel", "themeLabel", "bendHeader", "bendUpLabel", "bendDownLabel" })
        {
            const auto& e = *layout::findEntry (page, name);
            g.setColour (juce::Colour (0x4C000000));
            drawText (g, e.caption, font (Weight::regular, 12.0f / 1.21f), at (name),
                      juce::String (name) == "themeLabel" ? juce::Justification::centred : juce::Justification::centredLeft);
        }
        g.setColour (juce::Colour (0xFF46AFFF));
        for (auto [name, text] : { std::pair { "romQuality", "Medium" }, { "waveQuality", "Medium" }, { "theme", "Dark" },
                                   { "bendUp", "2 st" }, { "bendDown", "2 st" } })
            drawText (g, text, font (Weight::regular, 10.0f / 1.21f), at (name).withTrimmedLeft (5.0f), juce::Justification::centredLeft);
        drawText (g, "X", font (Weight::regular, 16.0f / 1.21f), at ("close"), juce::Justification::centred);
        // Returns early, so the browser drawing below runs only when options is false.
        return window;
    }

    // The browser's own drawing: titles and counts in white, lists in pale text.
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    drawText (g, "Categories", font (Weight::regular, 16.0f / 1.21f), at ("categoriesTitle"), juce::Justification::centred);
    drawText (g, "24/131", font (Weight::regular, 12.0f / 1.21f), at ("count"), juce::Justification::centred);
    g.setColour (juce::Colour (0x7F000000));
    g.fillRect (at ("close"));
    g.setColour (juce::Colours::white);
    drawText (g, "X", font (Weight::regular, 12.0f / 1.21f), at ("close"), juce::Justification::centred);
    g.setColour (juce::Colour (0x33000000));
    g.fillRect (at ("search"));
    const auto cats = at ("categories"), items = at ("items");
    const char* names[] = { "All", "Bass", "Keys", "Lead", "Pad", "Pluck", "Sequence" };
    const auto listFont = font (Weight::regular, 10.0f / 1.21f);
    for (int i = 0; i < 7; ++i)
    {
        // Categories are drawn as 20 px rows; row 4 (Pad) gets the highlight.
        const auto row = R (cats.getX(), cats.getY() + 20.0f * (float) i, cats.getWidth(), 20.0f);
        if (i == 4)
        {
            g.setColour (juce::Colour (0x19FFFFFF));
            g.fillRect (row);
        }
        g.setColour (juce::Colour (0xFFC8C8DC));
        drawText (g, names[i], listFont, row.withTrimmedLeft (5.0f), juce::Justification::centredLeft);
    }
    for (int i = 0; i < 24; ++i)
    {
        // The 24 items fill columns of 9 rows, each a quarter of the list width: column i / 9, row
        // i % 9. Item 23 lands in column 2, row 5, so only three columns are used. Item 3 is
        // highlighted.
        const auto cell = R (items.getX() + items.getWidth() * 0.25f * (float) (i / 9), items.getY() + 20.0f * (float) (i % 9),
                             items.getWidth() * 0.25f, 20.0f);
        if (i == 3)
        {
            g.setColour (juce::Colour (0x19FFFFFF));
            g.fillRect (cell);
        }
        g.setColour (juce::Colour (0xFFC8C8DC));
        drawText (g, "Pad " + juce::String (i + 1), listFont, cell.withTrimmedLeft (5.0f), juce::Justification::centredLeft);
    }
    const auto bar = at ("scrollBar");
    g.setColour (juce::Colour (0x33FFFFFF));
    // The scroll thumb is drawn at the bar's left end, 40 % of its width.
    g.fillRoundedRectangle (bar.withWidth (bar.getWidth() * 0.4f), 2.5f);
    return window;
}
} // namespace skinpaint
