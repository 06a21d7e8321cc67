#pragma once

#include <vector>

// Turns overlapping, gapped SoundFont zones into the sample player's list, where the first zone
// whose key and velocity ranges hold a note plays it alone.
namespace quenrith::sf2
{
struct Rect
{
    int lowKey = 0, highKey = 127, lowVelocity = 1, highVelocity = 127;

    bool contains (int key, int velocity) const noexcept
    {
        return key >= lowKey && key <= highKey && velocity >= lowVelocity && velocity <= highVelocity;
    }
};

struct LayoutSource
{
    Rect rect;
    int group = 0; // sources of one group sound the same and may share one zone
    int rank = 0;  // where several sources hold a note, the lowest rank plays it
};

struct LayoutZone
{
    int group = 0;
    Rect rect;
};

struct Layout
{
    std::vector<LayoutZone> zones;  // in the player's order
    std::vector<bool> sourceUsed;   // per source: plays at least one note
    int filledCells = 0;            // notes no source held, given to the nearest one
    int mismatches = 0;             // notes the zone list plays with another group than chosen (0)
};

// Every key 0..127 at every velocity 1..127 goes to the lowest-ranked source that holds it, or,
// where none does, to the nearest source (by key distance, then velocity distance, then rank).
// Each group then gets the smallest rectangle around its notes, and the zones are ordered so
// that a group comes before every rectangle that would otherwise take its notes; where that
// order has a cycle, a group is cut into exact rectangles instead.
Layout layOutZones (const std::vector<LayoutSource>& sources);
} // namespace quenrith::sf2
