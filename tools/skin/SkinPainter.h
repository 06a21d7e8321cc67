#pragma once

// The skin painter: paints every image of gui/look/SkinImages.def from code, for one theme at a
// given scale. Coordinates in the painting functions are in pixels at scale 1; the canvas scales
// them, so a 2x set comes from the same code.

#include <juce_graphics/juce_graphics.h>

#include "gui/layout/Layout.h"
#include "gui/look/SkinCatalogue.h"

namespace skinpaint
{
struct Palette
{
    juce::Colour chassis, panel, edge, caption, title, well, wellEdge, wellText, accent;
    juce::Colour knobCap, knobRim, indicator, arcTrack, tabClosed, highlight, shadow, key, keyEdge;
    bool dark;

    static Palette forTheme (int theme);
};

enum class Weight
{
    regular,
    medium,
    semiBold,
    bold
};

// The embedded font family at a size in pixels (em size), optionally letter-spaced.
juce::Font font (Weight weight, float pixels, float tracking = 0.0f);

// Text set on a whole-pixel baseline, vertically centred on the capital letters, so small
// captions stay crisp.
void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& f, juce::Rectangle<float> area,
               juce::Justification just);

// Caption and title styles.
juce::Font captionFont();
juce::Font titleFont();

// One image being painted: a Graphics scaled to the output size, the palette and the logical size.
struct Canvas
{
    juce::Graphics& g;
    const Palette& pal;
    int width, height;
    int theme;
};

// Shared drawing helpers.
void fillPanel (Canvas& c, juce::Rectangle<float> r, float corner = 3.0f);
void drawWell (Canvas& c, juce::Rectangle<float> r, float corner = 2.0f);
void engrave (Canvas& c, float x1, float y1, float x2, float y2); // a 1-pixel engraved line
void paintCaptions (Canvas& c, const quenrith::layout::Page& page, int dx = 0, int dy = 0);
void paintCaption (Canvas& c, const quenrith::layout::Entry& e, int dx, int dy);
void paintKnobFrame (juce::Graphics& g, const Palette& pal, float size, float value, bool prominent);

// Panels, pages and overlays (SkinPanels.cpp).
void paintBackground (Canvas&);
void paintOscPanel (Canvas&);
void paintFilterPanel (Canvas&);
void paintEnvPanel (Canvas&);
void paintLfoPanel (Canvas&);
void paintMasterPanel (Canvas&);
void paintEffectsPage (Canvas&);
void paintModPage (Canvas&);
void paintModSlot (Canvas&, quenrith::skin::Id strip);
void paintArpPage (Canvas&);
void paintWaveEditorPage (Canvas&);
void paintEffectPanel (Canvas&, const char* page);
void paintBrowserPanel (Canvas&);
void paintOptionsPanel (Canvas&);
void paintAboutScreen (Canvas&);

// Controls (SkinControls.cpp).
void paintTabs (Canvas&, int cellWidth, std::initializer_list<const char*> labels);
void textKeys (Canvas&, const char* label);
void paintOscOnOff (Canvas&);
void paintPowerSheet (Canvas&);
void paintSegment (Canvas&, const char* label);
void paintToggle (Canvas&);
void paintSubTab (Canvas&);
void paintMonoPoly (Canvas&);
void paintTool (Canvas&, int tool);
void paintKnobStrip (Canvas&, bool prominent);
void paintFaderCap (Canvas&);
void paintMeter (Canvas&);

// Small pictures (SkinPictures.cpp).
void paintPresetFrame (Canvas&);
void paintArrow (Canvas&, bool left);
void paintDropArrow (Canvas&);
void paintActivity (Canvas&);
void paintDragHandle (Canvas&);
void paintWaveArrow (Canvas&, bool left);
void paintSearchIcon (Canvas&);
void paintDragIcon (Canvas&);
void paintLfoShapes (Canvas&);
void paintSpinner (Canvas&);

// Paints one catalogue image for a theme at a scale.
juce::Image paintImage (quenrith::skin::Id id, int theme, float scale);

// The application icon, size x size pixels.
juce::Image paintIcon (int size);

// Debugging aids: every image of both themes on one sheet, and the main window composed from the
// images and the layout table (one lower page shown).
juce::Image contactSheet (float scale);
juce::Image composeWindow (int theme, int lowerPage);
juce::Image composeOverlay (int theme, bool options);
} // namespace skinpaint
