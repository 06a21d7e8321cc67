#pragma once

// The editor's look-and-feel instances and which skin image each draws with, so that the editor's
// construction and its theme changes give them their images in one place.

#include "gui/look/CustomLook.h"
#include "gui/look/SkinSet.h"

namespace quenrith
{
struct EditorLooks
{
    CustomLook general;   // most knobs (strip B), drop-downs, tabs, menus, the effect row
    CustomLook mainKnobs; // the oscillators' four main knobs (strip A)
    CustomLook range;     // modulation range knobs (small strip)
    CustomLook glide;     // the glide knob (glide strip)
    CustomLook2 toggles;  // the master fader (fader cap) and toggle buttons

    EditorLooks() { toggles.setEditorColours(); }

    // Gives every look its images from `skin`; components using them repaint with the new images.
    void applySkin (const SkinSet& skin)
    {
        general.knobStrip = skin[skin::Id::knobB];
        mainKnobs.knobStrip = skin[skin::Id::knobA];
        range.knobStrip = skin[skin::Id::smallKnob];
        glide.knobStrip = skin[skin::Id::glideKnob];
        toggles.thumbImage = skin[skin::Id::faderCap];
    }
};

// The effect row's own two looks: 46-pixel knobs take the general strip, the equaliser's
// 36-pixel knobs their own strip of the theme.
inline void applyEffectLooks (CustomLook& effect, CustomLook& equaliser, const SkinSet& skin)
{
    effect.knobStrip = skin[skin::Id::knobB];
    equaliser.knobStrip = skin[skin::Id::eqKnob];
}
} // namespace quenrith
