#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gui/layout/LayoutBounds.h"
#include "gui/look/EmbeddedFont.h"
#include "gui/look/SkinCatalogue.h"

namespace layout = quenrith::layout;

TEST (Layout, PagesHangTogether)
{
    std::set<std::string> pageNames;
    for (const auto& page : layout::pages)
    {
        SCOPED_TRACE (page.name);
        EXPECT_TRUE (pageNames.insert (page.name).second) << "duplicate page";
        if (*page.parent != 0)
        {
            EXPECT_NE (layout::findPage (page.parent), nullptr) << "unknown parent " << page.parent;
        }

        // Painted captions need an image to be painted into.
        bool painted = false;
        for (std::size_t i = 0; i < page.count; ++i)
            painted = painted || (page.entries[i].painted && page.entries[i].place != layout::Place::none);
        if (painted)
        {
            bool known = false;
            for (const auto& info : quenrith::skin::catalogue)
                known = known || std::string (info.name) == page.image;
            EXPECT_TRUE (known) << "no skin image " << page.image;
        }

        std::set<std::string> names;
        for (std::size_t i = 0; i < page.count; ++i)
        {
            const auto& e = page.entries[i];
            EXPECT_TRUE (names.insert (e.name).second) << "duplicate entry " << e.name;
            EXPECT_GT (e.w, 0) << e.name;
            EXPECT_GT (e.h, 0) << e.name;
            // Everything lies on its page; the effect row is the one place the window's layout
            // lets a component reach past its page (780 x 252 on a 777 x 249 page).
            if (std::string (page.name) != "effects" || std::string (e.name) != "row")
            {
                EXPECT_GE (e.x, 0) << e.name;
                EXPECT_GE (e.y, 0) << e.name;
                EXPECT_LE (e.x + e.w, page.w) << e.name;
                EXPECT_LE (e.y + e.h, page.h) << e.name;
            }
        }
    }
}

namespace
{
bool isKnob (const layout::Entry& e) { return e.place == layout::Place::below && e.w == e.h; }

// What a control covers: a knob its round face, anything else its box.
bool overlaps (juce::Rectangle<int> r, const layout::Entry& other)
{
    const auto box = layout::bounds (other);
    if (! isKnob (other))
        return r.intersects (box);
    const auto c = box.toFloat().getCentre();
    const auto nearest = r.toFloat().getConstrainedPoint (c);
    return nearest.getDistanceFrom (c) < (float) other.w * 0.5f;
}
} // namespace

// Knobs and the captions painted under them never run into another control of their page.
TEST (Layout, KnobsAndTheirCaptionsDoNotCollide)
{
    const auto font = quenrith::fonts::captionFont();
    for (const auto& page : layout::pages)
        for (std::size_t i = 0; i < page.count; ++i)
        {
            const auto& knob = page.entries[i];
            if (knob.place != layout::Place::below)
                continue;
            const auto box = layout::bounds (knob);
            const int textWidth = (int) std::ceil (font.getStringWidthFloat (knob.caption));
            const auto caption = juce::Rectangle<int> (box.getCentreX() - textWidth / 2, box.getBottom() + 1, textWidth, 10);
            for (std::size_t j = 0; j < page.count; ++j)
            {
                const auto& other = page.entries[j];
                if (i == j || other.place == layout::Place::none)
                    continue;
                SCOPED_TRACE (std::string (page.name) + ": " + knob.name + " / " + other.name);
                EXPECT_FALSE (box.intersects (layout::bounds (other)));
                EXPECT_FALSE (overlaps (caption, other));
            }
        }
}

TEST (Layout, LooksUpByNameAndPlacesInTheWindow)
{
    EXPECT_EQ (layout::bounds (layout::entry (layout::osc, "semi")), juce::Rectangle<int> (10, 152, 46, 46));
    EXPECT_STREQ (layout::entry (layout::osc, "nonsense").name, "");

    // Window coordinates add every parent's place: the filter's knobs and the master section's
    // controls sit where the window's layout puts them.
    const auto* filter = layout::findPage ("filter");
    EXPECT_EQ (layout::absolute (*filter, layout::entry (layout::filter, "cutoff")), juce::Rectangle<int> (250, 230, 40, 40));
    const auto* master = layout::findPage ("master");
    EXPECT_EQ (layout::absolute (*master, layout::entry (layout::master, "volume")), juce::Rectangle<int> (824, 372, 45, 142));
    EXPECT_EQ (layout::absolute (*master, layout::entry (layout::master, "glide")), juce::Rectangle<int> (862, 523, 36, 36));
    const auto* ext = layout::findPage ("oscExt");
    EXPECT_EQ (layout::origin (*ext).x, 1 + 12);
    EXPECT_EQ (layout::origin (*ext).y, 79 + 47);
    const auto* modEnv = layout::findPage ("modEnv");
    EXPECT_EQ (layout::absolute (*modEnv, layout::entry (layout::modEnv, "amount")).getX(), 1 + 416 + 297);
}
