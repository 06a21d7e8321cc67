#pragma once

// The editor's layout: the bounds and captions of every control of every page and panel, in one
// table that both the editor and the skin painter read, so that painted captions and the controls
// they name cannot drift apart. Plain C++ (no JUCE), so the painter can compile it without
// linking the editor.
//
// How to use it
// - A Page is a rectangle inside its parent page (x, y, w, h in the parent's coordinates; the
//   root page "editor" is the 907 x 568 window). Its entries are relative to the page's own
//   top-left corner: place a control with page-relative bounds inside the page's component, or
//   with layout::absolute (LayoutBounds.h) in window coordinates.
//       const auto& semi = layout::entry (layout::osc, "semi");   // {10, 152, 46, 46}
// - caption/place say where the entry's caption goes. painted = true: the painter draws it into
//   the page's skin image (image, with the page's origin at imageX, imageY of that image), so the
//   editor draws nothing. painted = false: the editor draws (or labels) the caption itself, in
//   the skin's caption colour, because the page has no image of its own (oscillator sub-pages,
//   labels of the options panel).
// - Pages named in the same parent may overlap (tab pages); the effect panels move along their
//   row, so their x is the home place of chain slot 0.
// - Names are stable identifiers; look them up by name with entry(), which returns an empty
//   entry (name "", zero size) for an unknown name; the layout tests check every name the
//   painter uses.
// - The modulation slot strips all use the modSlot table (slot k lies at y = 7 + 30 k; the last
//   strip is 26 high); its painted captions go into all three strip images.

#include <cstddef>
#include <iterator>
#include <string_view>

namespace quenrith::layout
{
enum class Place
{
    none,   // no caption
    below,  // centred under the entry
    above,  // centred over the entry
    left,   // right-aligned left of the entry, vertically centred
    right,  // left-aligned right of the entry, vertically centred
    inside, // centred inside the entry (keys whose image leaves room for the text)
    title   // a section title, left-aligned inside the entry
};

struct Entry
{
    const char* name;
    int x, y, w, h;
    const char* caption;
    Place place;
    bool painted;
};

struct Page
{
    const char* name;
    const char* parent; // "" for the root
    int x, y, w, h;     // in the parent page
    const char* image;  // skin image its painted captions go into ("" when none)
    int imageX, imageY; // where the page's origin lies inside that image
    const Entry* entries;
    std::size_t count;
};

// Shorthands for the table below.
constexpr Entry at (const char* n, int x, int y, int w, int h) { return { n, x, y, w, h, "", Place::none, false }; }
constexpr Entry knob (const char* n, int x, int y, int size, const char* caption)
{
    return { n, x, y, size, size, caption, Place::below, true };
}
constexpr Entry cap (const char* n, int x, int y, int w, int h, const char* caption, Place p)
{
    return { n, x, y, w, h, caption, p, true };
}
constexpr Entry live (const char* n, int x, int y, int w, int h, const char* caption, Place p)
{
    return { n, x, y, w, h, caption, p, false };
}

// ---------------------------------------------------------------------------------------------
// The window and its regions.
inline constexpr Entry editor[] = {
    at ("presetFrame", 479, 10, 350, 37),
    at ("presetName", 501, 13, 306, 32),
    at ("presetPrev", 482, 13, 14, 29),
    at ("presetNext", 809, 13, 14, 29),
    at ("presetPrevArrow", 485, 13, 14, 29), // where paint() draws the arrow images
    at ("presetNextArrow", 809, 13, 14, 29),
    at ("load", 432, 10, 38, 16),
    at ("save", 432, 31, 38, 16),
    at ("browse", 836, 10, 61, 16),
    at ("menu", 836, 31, 61, 16),
    at ("logo", 14, 12, 160, 24), // painted into the background
    at ("version", 14, 36, 90, 14),
    at ("activity", 366, 13, 64, 32),
    at ("oscTab0", 1, 58, 59, 20),
    at ("oscTab1", 61, 58, 59, 20),
    at ("oscTab2", 121, 58, 59, 20),
    at ("oscTab3", 181, 58, 59, 20),
    at ("envTab0", 429, 57, 174, 22),
    at ("envTab1", 604, 57, 174, 22),
    at ("lfoTab0", 780, 58, 63, 20),
    at ("lfoTab1", 843, 58, 63, 20),
    at ("lowerTab0", 1, 296, 128, 20),
    at ("lowerTab1", 129, 296, 128, 20),
    at ("lowerTab2", 257, 296, 128, 20),
    at ("lowerTab3", 385, 296, 128, 20),
    at ("lowerTabFill", 513, 296, 265, 20), // cut from the lower tab strip at (512, 0)
    at ("oscPanel", 1, 79, 238, 215),       // where paint() draws the panel images
    at ("filterPanel", 241, 58, 186, 236),
    at ("envPanel", 429, 79, 349, 215),
    at ("masterPanel", 780, 296, 126, 270),
    at ("overlay", 0, 57, 907, 240),
    at ("fullScreen", 0, 0, 907, 568), // about screen, progress area, wait screen
};

// ---------------------------------------------------------------------------------------------
// Oscillator page (one per oscillator) and its three sub-pages.
inline constexpr Entry osc[] = {
    at ("onOff", 9, 4, 27, 26),
    at ("waveMenu", 42, 5, 187, 22),
    cap ("subTabWave", 35, 40, 50, 12, "WAVE", Place::inside),
    cap ("subTabExt", 95, 40, 50, 12, "EXT.", Place::inside),
    cap ("subTabUnison", 155, 40, 50, 12, "UNISON", Place::inside),
    at ("subPage", 12, 47, 215, 100),
    knob ("semi", 10, 152, 46, "SEMI"),
    knob ("fine", 67, 152, 46, "FINE"),
    knob ("detune", 125, 152, 46, "DETUNE"),
    knob ("volume", 182, 152, 46, "VOLUME"),
};

inline constexpr Entry oscWave[] = {
    at ("waveView", 0, 20, 215, 60),
};

inline constexpr Entry oscExt[] = {
    live ("lowEq", 3, 12, 12, 83, "LO", Place::above),
    live ("highEq", 199, 12, 12, 83, "HI", Place::above),
    at ("lowEqValue", 17, 86, 30, 10),   // value label, left-aligned
    at ("highEqValue", 168, 86, 30, 10), // value label, right-aligned
    live ("fmAmount", 30, 25, 50, 20, "FM AMOUNT", Place::above),
    live ("fmType", 85, 25, 50, 20, "FM TYPE", Place::above),
    live ("fmRate", 140, 25, 50, 20, "FM RATE", Place::above),
    live ("fmMode", 30, 65, 50, 20, "FM MODE", Place::above),
    live ("phase", 85, 65, 50, 20, "PHASE", Place::above),
    live ("pan", 140, 65, 50, 20, "PAN", Place::above),
};

inline constexpr Entry oscUnison[] = {
    live ("mode", 45, 30, 50, 12, "MODE", Place::above),
    live ("voices", 120, 30, 50, 12, "VOICES", Place::above),
    live ("width", 45, 75, 50, 12, "WIDTH", Place::above),
    live ("mix", 120, 75, 50, 12, "MIX", Place::above),
};

// ---------------------------------------------------------------------------------------------
// Filter, envelopes, LFOs, master.
inline constexpr Entry filter[] = {
    cap ("title", 9, 4, 120, 14, "FILTER", Place::title),
    cap ("type", 39, 26, 140, 20, "TYPE", Place::left),
    at ("view", 11, 55, 164, 107),
    knob ("cutoff", 9, 172, 40, "CUTOFF"),
    knob ("resonance", 71, 172, 40, "RESONANCE"),
    knob ("drive", 128, 172, 40, "DRIVE"),
};

// Both envelope pages (amplitude, filter); the page starts one pixel left of its panel image.
inline constexpr Entry env[] = {
    at ("view", 15, 10, 320, 130),
    knob ("attack", 15, 150, 46, "ATTACK"),
    knob ("decay", 68, 150, 46, "DECAY"),
    knob ("sustain", 121, 150, 46, "SUSTAIN"),
    knob ("release", 174, 150, 46, "RELEASE"),
    knob ("curve", 236, 150, 46, "CURVE"),
    knob ("amount", 289, 150, 46, "AMOUNT"),
};

// Both LFO pages.
inline constexpr Entry lfo[] = {
    at ("free", 8, 5, 56, 23),
    at ("sync", 63, 5, 56, 23),
    at ("waveform", 16, 39, 94, 20),
    at ("waveformButton", 34, 41, 64, 16),
    at ("view", 13, 65, 98, 52),
    cap ("retrig", 35, 123, 55, 16, "RETRIG", Place::inside),
    knob ("speed", 11, 153, 46, "RATE"),
    knob ("amount", 73, 153, 46, "AMOUNT"),
};

inline constexpr Entry master[] = {
    cap ("title", 9, 4, 100, 14, "MASTER", Place::title),
    cap ("voices", 83, 24, 38, 23, "VOICES", Place::left),
    cap ("pan", 30, 52, 67, 18, "PAN", Place::left),
    at ("volume", 44, 76, 45, 142),
    cap ("meterLeft", 4, 79, 24, 122, "L", Place::below),
    cap ("meterRight", 98, 79, 24, 122, "R", Place::below),
    cap ("glide", 82, 227, 36, 36, "GLIDE", Place::above),
    at ("monoPoly", 5, 229, 17, 38),
    cap ("polyLabel", 25, 229, 40, 12, "POLY", Place::title),
    cap ("monoLabel", 25, 255, 40, 12, "MONO", Place::title),
};

// ---------------------------------------------------------------------------------------------
// Lower pages: 0 effects, 1 modulation, 2 arpeggiator, 3 wave editor.
inline constexpr Entry effects[] = {
    at ("row", 0, 0, 780, 252), // the effect order panel
    at ("slot0", 5, 5, 128, 239),
    at ("slot1", 133, 5, 128, 239),
    at ("slot2", 261, 5, 128, 239),
    at ("slot3", 389, 5, 128, 239),
    at ("slot4", 517, 5, 128, 239),
    at ("slot5", 645, 5, 128, 239),
};

inline constexpr Entry modulation[] = {
    at ("modEnvTab0", 417, 7, 86, 20),
    at ("modEnvTab1", 504, 7, 86, 20),
    at ("modEnvTab2", 591, 7, 86, 20),
    at ("modEnvTab3", 678, 7, 86, 20),
    at ("modEnvPage", 416, 28, 351, 217),
    at ("slot0", 11, 7, 394, 28),
    at ("slot1", 11, 37, 394, 28),
    at ("slot2", 11, 67, 394, 28),
    at ("slot3", 11, 97, 394, 28),
    at ("slot4", 11, 127, 394, 28),
    at ("slot5", 11, 157, 394, 28),
    at ("slot6", 11, 187, 394, 28),
    at ("slot7", 11, 217, 394, 26),
};

// Each of the four modulation envelope pages.
inline constexpr Entry modEnv[] = {
    at ("view", 10, 14, 320, 130),
    knob ("attack", 10, 150, 46, "ATTACK"),
    knob ("decay", 62, 150, 46, "DECAY"),
    knob ("sustain", 115, 150, 46, "SUSTAIN"),
    knob ("release", 167, 150, 46, "RELEASE"),
    knob ("curve", 230, 150, 46, "CURVE"),
    knob ("amount", 297, 150, 46, "AMOUNT"),
};

// Each modulation slot strip (first, middle and last strip images alike).
inline constexpr Entry modSlot[] = {
    at ("number", 3, 3, 17, 22),
    cap ("source", 80, 2, 105, 20, "SOURCE", Place::left),
    cap ("destination", 225, 2, 105, 20, "DEST", Place::left),
    cap ("range", 367, 2, 23, 23, "AMT", Place::left),
};

inline constexpr Entry arp[] = {
    cap ("title", 10, 6, 116, 14, "ARPEGGIATOR", Place::title),
    cap ("active", 10, 28, 55, 16, "ON", Place::inside),
    at ("randomise", 71, 28, 55, 16),
    cap ("preset", 10, 64, 116, 20, "PRESET", Place::above),
    cap ("mode", 10, 108, 116, 20, "MODE", Place::above),
    cap ("rate", 10, 152, 54, 20, "RATE", Place::above),
    cap ("octave", 72, 152, 54, 20, "OCTAVE", Place::above),
    cap ("length", 10, 196, 54, 20, "LENGTH", Place::above),
    at ("pattern", 134, 14, 636, 210),   // PatternArp: its velocity lane is at (0, 135, w, 75)
    at ("noteViewer", 134, 14, 636, 210), // ArpEditor, shown instead of the pattern in mode 6
};

inline constexpr Entry waveEditor[] = {
    at ("generate", 1, 3, 188, 22), // button and label "Generate"
    at ("edit", 200, 3, 78, 22),    // button and label "Edit"
    cap ("source", 355, 3, 78, 22, "SOURCE", Place::left),
    at ("tool0", 635, 3, 23, 26),
    at ("tool1", 658, 3, 23, 26),
    at ("tool2", 681, 3, 23, 26),
    at ("tool3", 704, 3, 23, 26),
    at ("tool4", 727, 3, 23, 26),
    at ("tool5", 750, 3, 23, 26),
    at ("canvas", 4, 32, 770, 215),
};

// ---------------------------------------------------------------------------------------------
// Effect panels (128 x 239), standing in the effects row.
#define QUENRITH_EFFECT_PANEL_COMMON                                                                                   \
    at ("power", 0, 0, 26, 26), at ("handle", 105, 5, 15, 16), at ("variant", 5, 31, 111, 22)

inline constexpr Entry reverb[] = {
    QUENRITH_EFFECT_PANEL_COMMON,
    cap ("title", 30, 6, 72, 14, "REVERB", Place::title),
    knob ("preDelay", 8, 67, 46, "PRE-DELAY"),
    knob ("size", 68, 87, 46, "SIZE"),
    knob ("damp", 8, 147, 46, "DAMP"),
    knob ("mix", 68, 172, 46, "MIX"),
};

inline constexpr Entry delay[] = {
    QUENRITH_EFFECT_PANEL_COMMON,
    cap ("title", 30, 6, 72, 14, "DELAY", Place::title),
    at ("free", 9, 63, 53, 23),
    at ("sync", 62, 63, 53, 23),
    knob ("time", 8, 98, 46, "TIME"),
    knob ("feedback", 68, 98, 46, "FEEDBACK"),
    knob ("filter", 8, 172, 46, "FILTER"),
    knob ("mix", 68, 172, 46, "MIX"),
};

inline constexpr Entry chorus[] = {
    QUENRITH_EFFECT_PANEL_COMMON,
    cap ("title", 30, 6, 72, 14, "CHORUS", Place::title),
    knob ("depth", 8, 67, 46, "DEPTH"),
    knob ("rate", 68, 87, 46, "RATE"),
    knob ("lowCut", 8, 147, 46, "LOW CUT"),
    knob ("mix", 68, 172, 46, "MIX"),
};

inline constexpr Entry phaser[] = {
    QUENRITH_EFFECT_PANEL_COMMON,
    cap ("title", 30, 6, 72, 14, "PHASER", Place::title),
    knob ("depth", 8, 67, 46, "DEPTH"),
    knob ("rate", 68, 87, 46, "RATE"),
    knob ("feedback", 8, 147, 46, "FEEDBACK"),
    knob ("mix", 68, 172, 46, "MIX"),
};

inline constexpr Entry distortion[] = {
    QUENRITH_EFFECT_PANEL_COMMON,
    cap ("title", 30, 6, 72, 14, "DISTORTION", Place::title),
    knob ("drive", 8, 67, 46, "DRIVE"),
    knob ("tone", 68, 87, 46, "TONE"),
    knob ("amount", 8, 147, 46, "AMOUNT"),
    knob ("mix", 68, 172, 46, "MIX"),
};

inline constexpr Entry equaliser[] = {
    at ("power", 0, 0, 26, 26),
    at ("handle", 105, 5, 15, 16),
    cap ("title", 30, 6, 72, 14, "EQUALISER", Place::title),
    knob ("highFreq", 8, 30, 36, "FREQ"),
    knob ("highGain", 78, 30, 36, "GAIN"),
    cap ("highBand", 44, 43, 34, 10, "HIGH", Place::inside),
    knob ("midFreq", 8, 80, 36, "FREQ"),
    knob ("midGain", 78, 80, 36, "GAIN"),
    cap ("midBand", 44, 93, 34, 10, "MID", Place::inside),
    knob ("lowFreq", 8, 130, 36, "FREQ"),
    knob ("lowGain", 78, 130, 36, "GAIN"),
    cap ("lowBand", 44, 143, 34, 10, "LOW", Place::inside),
    knob ("mix", 38, 173, 46, "MIX"),
};
#undef QUENRITH_EFFECT_PANEL_COMMON

// ---------------------------------------------------------------------------------------------
// Overlays (907 x 240 at (0, 57)).
inline constexpr Entry browser[] = {
    at ("close", 882, 10, 16, 16),
    at ("search", 194, 10, 250, 16),
    at ("scrollBar", 193, 214, 703, 11),
    at ("categories", 11, 28, 162, 195),
    at ("items", 194, 28, 700, 180),
    at ("count", 757, 8, 100, 18),
    at ("itemsTitle", 454, 8, 120, 18),
    at ("tags", 580, 8, 175, 18),
    at ("categoriesTitle", 15, 8, 165, 18),
};

inline constexpr Entry options[] = {
    at ("close", 877, 10, 20, 20),
    live ("qualityHeader", 20, 20, 200, 20, "Quality", Place::inside),
    live ("romLabel", 20, 50, 100, 20, "ROM Quality", Place::inside),
    at ("romQuality", 120, 50, 100, 20),
    live ("waveLabel", 20, 80, 100, 20, "OSC Quality", Place::inside),
    at ("waveQuality", 120, 80, 100, 20),
    live ("themeLabel", 20, 150, 200, 20, "Theme", Place::inside),
    at ("theme", 70, 180, 100, 20),
    live ("bendHeader", 260, 70, 200, 20, "Pitch Wheel", Place::inside),
    live ("bendUpLabel", 260, 100, 100, 20, "Bend Up", Place::inside),
    at ("bendUp", 360, 100, 100, 20),
    live ("bendDownLabel", 260, 130, 100, 20, "Bend Down", Place::inside),
    at ("bendDown", 360, 130, 100, 20),
};

// ---------------------------------------------------------------------------------------------
// The pages: where each table lies and which skin image its painted captions go into.
#define QUENRITH_PAGE(table, parent, x, y, w, h, image, ix, iy)                                                        \
    Page { #table, parent, x, y, w, h, image, ix, iy, table, std::size (table) }

inline constexpr Page pages[] = {
    QUENRITH_PAGE (editor, "", 0, 0, 907, 568, "background", 0, 0),
    QUENRITH_PAGE (osc, "editor", 1, 79, 238, 215, "oscPanel", 0, 0),
    QUENRITH_PAGE (oscWave, "osc", 12, 47, 215, 100, "", 0, 0),
    QUENRITH_PAGE (oscExt, "osc", 12, 47, 215, 100, "", 0, 0),
    QUENRITH_PAGE (oscUnison, "osc", 12, 47, 215, 100, "", 0, 0),
    QUENRITH_PAGE (filter, "editor", 241, 58, 186, 236, "filterPanel", 0, 0),
    QUENRITH_PAGE (env, "editor", 428, 79, 348, 246, "envPanel", -1, 0),
    QUENRITH_PAGE (lfo, "editor", 780, 79, 126, 215, "lfoPanel", 0, 0),
    QUENRITH_PAGE (master, "editor", 780, 296, 126, 270, "masterPanel", 0, 0),
    QUENRITH_PAGE (effects, "editor", 1, 317, 777, 249, "effectsPage", 0, 0),
    QUENRITH_PAGE (modulation, "editor", 1, 317, 777, 249, "modPage", 0, 0),
    QUENRITH_PAGE (modEnv, "modulation", 416, 28, 351, 217, "modPage", 416, 28),
    QUENRITH_PAGE (modSlot, "modulation", 11, 7, 394, 28, "modSlotMiddle", 0, 0),
    QUENRITH_PAGE (arp, "editor", 1, 317, 777, 249, "arpPage", 0, 0),
    QUENRITH_PAGE (waveEditor, "editor", 1, 317, 777, 249, "waveEditorPage", 0, 0),
    QUENRITH_PAGE (reverb, "effects", 5, 5, 128, 239, "reverbPanel", 0, 0),
    QUENRITH_PAGE (delay, "effects", 5, 5, 128, 239, "delayPanel", 0, 0),
    QUENRITH_PAGE (chorus, "effects", 5, 5, 128, 239, "chorusPanel", 0, 0),
    QUENRITH_PAGE (phaser, "effects", 5, 5, 128, 239, "phaserPanel", 0, 0),
    QUENRITH_PAGE (distortion, "effects", 5, 5, 128, 239, "distortionPanel", 0, 0),
    QUENRITH_PAGE (equaliser, "effects", 5, 5, 128, 239, "equaliserPanel", 0, 0),
    QUENRITH_PAGE (browser, "editor", 0, 57, 907, 240, "browserPanel", 0, 0),
    QUENRITH_PAGE (options, "editor", 0, 57, 907, 240, "optionsPanel", 0, 0),
};
#undef QUENRITH_PAGE

inline constexpr std::size_t numPages = std::size (pages);

inline constexpr Entry missing { "", 0, 0, 0, 0, "", Place::none, false };

// Entry by name; a zero entry (empty name) when the table has none of that name.
template <std::size_t N>
constexpr const Entry& entry (const Entry (&table)[N], std::string_view name)
{
    for (const auto& e : table)
        if (name == e.name)
            return e;
    return missing;
}

constexpr const Page* findPage (std::string_view name)
{
    for (const auto& p : pages)
        if (name == p.name)
            return &p;
    return nullptr;
}

constexpr const Entry* findEntry (const Page& page, std::string_view name)
{
    for (std::size_t i = 0; i < page.count; ++i)
        if (name == page.entries[i].name)
            return &page.entries[i];
    return nullptr;
}

// A page's top-left corner in window coordinates.
struct Point
{
    int x, y;
};

constexpr Point origin (const Page& page)
{
    Point p { page.x, page.y };
    for (auto* parent = findPage (page.parent); parent != nullptr; parent = findPage (parent->parent))
    {
        p.x += parent->x;
        p.y += parent->y;
    }
    return p;
}
} // namespace quenrith::layout
