#pragma once

// The skin images of one theme, decoded from the PNGs the build embeds (tools/skin paints them).
//
// A theme's set is decoded once per process, the first time something asks for it (an editor
// opening, not a processor being built), and shared by every holder: each processor keeps the
// set its editor last chose in its `skinImages` slot, so closing and reopening an editor costs
// nothing and sixteen instances share one decoded set. When the last holder lets go the pixels
// are freed. Message thread only is not required: the registry is locked.
//
// A theme change, in the editor:
//     const auto& skin = quenrith::useTheme (processor, theme);   // 0, 1, or anything: keep
//     looks.applySkin (skin);                                     // EditorLooks.h
//     tabButton.setImages (..., skin.tab (Id::oscTabs, i, false) /* normal, hover */, ...,
//                          skin.tab (Id::oscTabs, i, true) /* down, on */);
//     onOff.setImages (..., skin.cell (Id::oscOnOff, 0), ..., skin.cell (Id::oscOnOff, 1));
//     panel images: skin[Id::oscPanel] and the others the layout table's pages name.

#include <array>
#include <memory>

#include <juce_graphics/juce_graphics.h>

#include "gui/look/SkinCatalogue.h"

class ZorvaneV2AudioProcessor;

namespace quenrith
{
class SkinSet
{
public:
    // The set of theme 0 (light) or 1 (dark); any other value gives the light set.
    static std::shared_ptr<const SkinSet> get (int theme);

    int getTheme() const noexcept { return theme; }

    // An image of the set; a null image when its resource is missing or unreadable.
    const juce::Image& operator[] (skin::Id id) const noexcept { return images[(std::size_t) id]; }

    // Cell `index` of an image counted down its column: a film-strip frame, a button state, a row
    // of a picture sheet (0 = top). A null image for an index outside the image.
    juce::Image cell (skin::Id id, int index) const;

    // A tab's cell of a tab strip: the top row when the tab is open, the second row otherwise.
    juce::Image tab (skin::Id strip, int tabIndex, bool open) const;
    static juce::Rectangle<int> tabArea (skin::Id strip, int tabIndex, bool open);

    // How many sets this process has decoded so far (for tests and benchmarks).
    static int decodeCount() noexcept;

    explicit SkinSet (int theme); // decodes; use get()

private:
    int theme;
    std::array<juce::Image, skin::count> images;
    std::shared_ptr<const void> sharedHolder; // keeps the pictures both themes share decoded
};

// Theme switching on a processor's image slot: theme 0 or 1 puts that theme's set in the slot;
// any other value keeps the set the slot holds, or the light set when it holds none yet (a
// processor starts in the light theme). Returns the set now in the slot.
const SkinSet& useTheme (std::shared_ptr<const SkinSet>& slot, int theme);
const SkinSet& useTheme (ZorvaneV2AudioProcessor& processor, int theme);
} // namespace quenrith
