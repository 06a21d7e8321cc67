/*
 * Shows a decibel level as pixel rows. setLevels replaces non-finite input with the floor and
 * repaints only when the lit top or the slow line lands on a different row from the last paint;
 * pushLevel smooths new readings before that. paint draws the sheet's upper cell as the unlit
 * meter, copies the matching rows of the lower cell below the lit top, then draws the slow line.
 */
#include "gui/views/VUMeter.h"

#include <cmath>

namespace
{
float finiteDb (float db) noexcept
{
    // Silence given as minus infinity, or any NaN, reads as the bottom of the scale.
    return std::isfinite (db) ? db : VUMeter::kFloorDb;
}

// Row of a level in a scale of `span` pixels, clamped to the scale.
int rowFor (float db, int span) noexcept
{
    // The floor maps to row span (bottom) and floor plus the range to row 0 (top); halfway lands
    // on row span / 2.
    const float clamped = juce::jlimit (VUMeter::kFloorDb, VUMeter::kFloorDb + VUMeter::kRangeDb, db);
    return juce::jlimit (0, juce::jmax (0, span),
                         juce::roundToInt ((float) span - (clamped - VUMeter::kFloorDb) * (float) span / VUMeter::kRangeDb));
}
} // namespace

VUMeter::VUMeter()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

void VUMeter::setImage (const juce::Image& meterSheet)
{
    sheet = meterSheet;
    repaint();
}

void VUMeter::setLevels (float levelDb, float slowLevelDb)
{
    level = finiteDb (levelDb);
    slowLevel = finiteDb (slowLevelDb);
    repaintIfMoved();
}

void VUMeter::pushLevel (float newDb)
{
    // The fast level keeps 80% of the new reading and 20% of the last; the slow one moves 7% of
    // the way toward it on each push.
    const float newLevel = 0.8f * finiteDb (newDb) + 0.2f * level;
    setLevels (newLevel, 0.07f * newLevel + 0.93f * slowLevel);
}

int VUMeter::getLitTop() const noexcept
{
    return rowFor (level, getHeight());
}

int VUMeter::getSlowLineY() const noexcept
{
    // A scale 7 pixels shorter than the view keeps the slow line clear of the bottom edge.
    return rowFor (slowLevel, getHeight() - 7);
}

void VUMeter::repaintIfMoved()
{
    if (getLitTop() != paintedLitTop || getSlowLineY() != paintedSlowY)
        repaint();
}

void VUMeter::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    paintedLitTop = getLitTop();
    paintedSlowY = getSlowLineY();

    if (sheet.isValid() && h > 0)
    {
        const int cellH = sheet.getHeight() / 2;
        g.drawImage (sheet, 0, 0, w, h, 0, 0, sheet.getWidth(), cellH);

        // The lit rows are the same rows of the lower cell (scaled when the cell and the view
        // differ in height).
        if (paintedLitTop < h)
        {
            // Cell 100 high, view 200 high and lit top 50 give source row 125.
            const int srcTop = cellH + paintedLitTop * cellH / h;
            g.drawImage (sheet, 0, paintedLitTop, w, h - paintedLitTop,
                         0, srcTop, sheet.getWidth(), 2 * cellH - srcTop);
        }
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x7F));
    g.drawHorizontalLine (paintedSlowY, 5.0f, (float) (w - 5));
}

void VUMeter::resized()
{
    // -1 matches no real row, so the next level update repaints.
    paintedLitTop = paintedSlowY = -1;
}
