#pragma once

// The layout table (Layout.h) in JUCE's terms, for the editor.

#include <juce_graphics/juce_graphics.h>

#include "gui/layout/Layout.h"

namespace quenrith::layout
{
// An entry's bounds inside its page.
inline juce::Rectangle<int> bounds (const Entry& e) { return { e.x, e.y, e.w, e.h }; }

// A page's bounds inside its parent page.
inline juce::Rectangle<int> bounds (const Page& p) { return { p.x, p.y, p.w, p.h }; }

// An entry's bounds in window coordinates (for controls that are children of the editor itself).
inline juce::Rectangle<int> absolute (const Page& page, const Entry& e)
{
    const auto o = origin (page);
    return bounds (e).translated (o.x, o.y);
}
} // namespace quenrith::layout
