/*
 * Maps SoundFont-style source rectangles onto an ordered list of zones in which the first zone
 * holding a note plays it. First, each key at velocities 1 to 127 is given a source: the lowest
 * rank that covers it, or the nearest source where none does. Those sources are then turned into
 * groups, and each group gets a bounding box. The groups are ordered so that a group comes before
 * any group whose box would catch its notes. A group caught in a cycle is cut into exact
 * rectangles instead. A last pass counts the notes the finished list would give to the wrong
 * group.
 */
#include "tools/sf2/ZoneLayout.h"

#include <algorithm>
#include <array>
#include <climits>
#include <tuple>

namespace quenrith::sf2
{
namespace
{
// Every loop starts velocities at 1, so row 0 of each grid is never read or written.
constexpr int kKeys = 128, kVelocities = 128; // velocity 0 is never a note-on: its row stays empty

// Flat 128 x 128 table of source or group indices, where -1 means unassigned. Callers must pass
// key and velocity in 0..127, because the index is not checked.
struct Grid
{
    std::array<int, kKeys * kVelocities> cell;
    Grid() { cell.fill (-1); }
    // Row-major by key: key 60 at velocity 100 is cell 60 * 128 + 100 = 7780.
    int& at (int key, int velocity) noexcept { return cell[(size_t) (key * kVelocities + velocity)]; }
    int at (int key, int velocity) const noexcept { return cell[(size_t) (key * kVelocities + velocity)]; }
};

// Returns 0 inside the range, otherwise the gap to the nearer end: x = 10 against 20..30 gives 10,
// and x = 35 gives 5.
int distance (int x, int low, int high) noexcept
{
    return x < low ? low - x : (x > high ? x - high : 0);
}

// Exact cover of a group's notes by rectangles: from the lowest free note, as many velocities
// up as belong to the group, then as many keys up as have that whole velocity run.
std::vector<Rect> exactRectangles (const Grid& groups, int group)
{
    std::vector<Rect> rects;
    std::array<bool, kKeys * kVelocities> taken {};
    // A note is free while it belongs to the group and no earlier rectangle has taken it. Because
    // of this, rectangles never overlap and never hold another group's notes.
    auto free = [&] (int k, int v) { return groups.at (k, v) == group && ! taken[(size_t) (k * kVelocities + v)]; };
    // Scanning key-major means the first free note found is the lowest key at its lowest free
    // velocity. Example: a group holding key 60 at velocities 1..64 and key 61 at 1..127 gives
    // rect keys 60..61 by velocities 1..64, then keys 61..61 by velocities 65..127.
    for (int k = 0; k < kKeys; ++k)
        for (int v = 1; v < kVelocities; ++v)
        {
            if (! free (k, v))
                continue;
            Rect r { k, k, v, v };
            while (r.highVelocity + 1 < kVelocities && free (k, r.highVelocity + 1))
                ++r.highVelocity;
            auto wholeRun = [&] (int key)
            {
                for (int u = r.lowVelocity; u <= r.highVelocity; ++u)
                    if (! free (key, u))
                        return false;
                return true;
            };
            // A key joins only if every velocity in the current run is free there, which keeps the
            // rectangle solid.
            while (r.highKey + 1 < kKeys && wholeRun (r.highKey + 1))
                ++r.highKey;
            for (int key = r.lowKey; key <= r.highKey; ++key)
                for (int u = r.lowVelocity; u <= r.highVelocity; ++u)
                    taken[(size_t) (key * kVelocities + u)] = true;
            rects.push_back (r);
        }
    return rects;
}
} // namespace

Layout layOutZones (const std::vector<LayoutSource>& sources)
{
    Layout layout;
    // Sized before the empty-input return so callers can always index it per source.
    layout.sourceUsed.assign (sources.size(), false);
    if (sources.empty())
        return layout;

    // Lower rank wins and ties go to the lower source index, so the choice does not depend on
    // visiting order.
    auto better = [&sources] (int a, int b)
    {
        return std::make_tuple (sources[(size_t) a].rank, a) < std::make_tuple (sources[(size_t) b].rank, b);
    };

    // The source that plays each note.
    Grid chosen;
    for (int s = 0; s < (int) sources.size(); ++s)
    {
        const auto& r = sources[(size_t) s].rect;
        // Ranges are clipped to keys 0..127 and velocities 1..127. A rectangle with low above high
        // covers nothing.
        for (int k = std::max (0, r.lowKey); k <= std::min (kKeys - 1, r.highKey); ++k)
            for (int v = std::max (1, r.lowVelocity); v <= std::min (kVelocities - 1, r.highVelocity); ++v)
                if (chosen.at (k, v) < 0 || better (s, chosen.at (k, v)))
                    chosen.at (k, v) = s;
    }
    // Each uncovered note goes to the smallest tuple of key distance, velocity distance, rank and
    // index. Example: for key 50, a source on keys 40..45 (distance 5) loses to one on 52..60
    // (distance 2). The input is not empty, so best is always set.
    for (int k = 0; k < kKeys; ++k)
        for (int v = 1; v < kVelocities; ++v)
        {
            if (chosen.at (k, v) >= 0)
                continue;
            int best = -1;
            std::tuple<int, int, int, int> bestKey { INT_MAX, INT_MAX, INT_MAX, INT_MAX };
            for (int s = 0; s < (int) sources.size(); ++s)
            {
                const auto& src = sources[(size_t) s];
                const auto key = std::make_tuple (distance (k, src.rect.lowKey, src.rect.highKey),
                                                  distance (v, src.rect.lowVelocity, src.rect.highVelocity), src.rank, s);
                if (key < bestKey)
                {
                    bestKey = key;
                    best = s;
                }
            }
            chosen.at (k, v) = best;
            ++layout.filledCells;
        }

    // Groups, their notes and the rectangle around them.
    int numGroups = 0;
    // The group count comes from the largest group index, so group values must be 0 or more.
    for (const auto& s : sources)
        numGroups = std::max (numGroups, s.group + 1);
    Grid groups;
    // Boxes start inverted so the first note's min and max set them outright.
    std::vector<Rect> box ((size_t) numGroups, Rect { kKeys, -1, kVelocities, -1 });
    std::vector<int> groupRank ((size_t) numGroups, INT_MAX);
    std::vector<bool> present ((size_t) numGroups, false);
    // After filling, every note has a source, so every group that wins a note is marked present
    // and gets a box.
    for (int k = 0; k < kKeys; ++k)
        for (int v = 1; v < kVelocities; ++v)
        {
            const int s = chosen.at (k, v);
            const int g = sources[(size_t) s].group;
            layout.sourceUsed[(size_t) s] = true;
            groups.at (k, v) = g;
            auto& b = box[(size_t) g];
            b = { std::min (b.lowKey, k), std::max (b.highKey, k), std::min (b.lowVelocity, v), std::max (b.highVelocity, v) };
            // A group's rank is the lowest rank among the sources that actually won notes. It
            // breaks ties in the ordering below.
            groupRank[(size_t) g] = std::min (groupRank[(size_t) g], sources[(size_t) s].rank);
            present[(size_t) g] = true;
        }

    // g must come before h when h's rectangle holds notes of g: h waits for `waiting[h]` groups.
    std::vector<std::vector<int>> after ((size_t) numGroups);
    std::vector<int> waiting ((size_t) numGroups, 0), seen ((size_t) numGroups, -1);
    // If g owns a note inside h's box, g must be listed first, or h's zone would play that note.
    // The seen check counts each g, h pair only once.
    for (int h = 0; h < numGroups; ++h)
    {
        if (! present[(size_t) h])
            continue;
        const auto& b = box[(size_t) h];
        for (int k = b.lowKey; k <= b.highKey; ++k)
            for (int v = b.lowVelocity; v <= b.highVelocity; ++v)
                if (const int g = groups.at (k, v); g != h && seen[(size_t) g] != h)
                {
                    seen[(size_t) g] = h;
                    after[(size_t) g].push_back (h);
                    ++waiting[(size_t) h];
                }
    }

    // Kahn's order, lowest rank first among the ready groups.
    std::vector<bool> done ((size_t) numGroups, false);
    // Groups that won no note start as done and produce no zone.
    for (int g = 0; g < numGroups; ++g)
        done[(size_t) g] = ! present[(size_t) g];
    // With ready set, only groups with no unfinished predecessor qualify. Without it, any
    // unfinished group does. Either way the lowest group rank wins, then the lowest index.
    auto pick = [&] (bool ready)
    {
        int best = -1;
        for (int g = 0; g < numGroups; ++g)
            if (! done[(size_t) g] && (! ready || waiting[(size_t) g] == 0)
                && (best < 0 || std::make_pair (groupRank[(size_t) g], g) < std::make_pair (groupRank[(size_t) best], best)))
                best = g;
        return best;
    };
    for (;;)
    {
        int g = pick (true);
        bool exact = false;
        if (g < 0)
        {
            // No group is ready but some remain, which means the rest wait on each other in a
            // cycle.
            g = pick (false);
            if (g < 0)
                break;
            exact = true; // a cycle: exact rectangles hold no other group's notes, so g waits for none
        }
        done[(size_t) g] = true;
        if (exact)
            for (const auto& r : exactRectangles (groups, g))
                layout.zones.push_back ({ g, r });
        else
            layout.zones.push_back ({ g, box[(size_t) g] });
        // Dependents are released even after an exact cut, since those rectangles can no longer
        // catch their notes.
        for (int h : after[(size_t) g])
            --waiting[(size_t) h];
    }

    // The player's first-match search over the list gives every note its chosen group.
    for (int k = 0; k < kKeys; ++k)
        for (int v = 1; v < kVelocities; ++v)
        {
            // Mirrors the player: the first zone in list order whose rectangle holds the note.
            int playing = -1;
            for (const auto& z : layout.zones)
                if (z.rect.contains (k, v))
                {
                    playing = z.group;
                    break;
                }
            // Counts notes whose first matching zone belongs to a group other than the one
            // assigned in the grid.
            layout.mismatches += playing != groups.at (k, v) ? 1 : 0;
        }
    return layout;
}
} // namespace quenrith::sf2
